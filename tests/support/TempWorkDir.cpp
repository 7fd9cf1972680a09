/*
 * Switches the working directory of the whole process, so two of these objects must be nested and
 * not overlap.
 */
#include "tests/support/TempWorkDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TempWorkDir::TempWorkDir() : m_previous(std::filesystem::current_path().string())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "arcade_test_XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = buffer.data();
    std::filesystem::current_path(m_path);
}

TempWorkDir::~TempWorkDir()
{
    // Taking an error code keeps the two calls below from throwing out of the destructor.
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
    std::filesystem::remove_all(m_path, error);
}
