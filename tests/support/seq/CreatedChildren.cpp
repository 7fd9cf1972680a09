/*
 * Picks the names out of captured output by matching whole lines and skipping the rest.
 */
#include "tests/support/seq/CreatedChildren.h"

#include <sstream>

std::vector<std::string> CreatedChildren(const std::string& output)
{
    const std::string mark = "[Create Thread : ";
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // An empty line fails the prefix test first, so back() is not called on it.
        if (line.rfind(mark, 0) == 0 && line.back() == ']') {
            names.push_back(line.substr(mark.size(), line.size() - mark.size() - 1));
        }
    }
    return names;
}
