// What the README, STYLE.md and the pages of docs/ tell a reader to open or run is in the
// tree: every path they name in code, every page they link, every program their commands
// start, and every developer scene id they give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/seq/enSeqId.h"
#include "tests/support/common/ProgramData.h"

namespace {

namespace fs = std::filesystem;

// The build's folders: what is named below them is made by the build.
const std::set<std::string> BuildFolders = {"build", "build-game", "build-asan", "build-tsan", "build-fuzz"};
// Folders the run command and the program make at run time, and the machine's own.
const std::set<std::string> RunTimeFolders = {"run", "save0", "save1", "var", "tmp", "screen_shot"};
// The labels of the test executables (tests/CMakeLists.txt: <folder>[_<label>]_tests).
const std::vector<std::string> TestLabels = {"", "_gl", "_al", "_pty", "_net"};

struct stDocument {
    fs::path path;
    std::string text;
};

std::vector<stDocument> Documents()
{
    const fs::path root = SourceRoot();
    std::vector<fs::path> paths = {root / "README.md", root / "STYLE.md"};
    for (const auto& entry : fs::directory_iterator(root / "docs")) {
        if (entry.path().extension() == ".md") {
            paths.push_back(entry.path());
        }
    }
    std::vector<stDocument> documents;
    for (const fs::path& path : paths) {
        std::ifstream in(path);
        documents.push_back({path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    return documents;
}

// The code of a document: its inline code spans and the lines of its code blocks.
std::vector<std::string> CodeOf(const std::string& text)
{
    std::vector<std::string> code;
    std::istringstream lines(text);
    bool block = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            block = !block;
            continue;
        }
        if (block || line.rfind("    ", 0) == 0) {
            code.push_back(line);
            continue;
        }
        static const std::regex Span("`([^`]+)`");
        for (std::sregex_iterator it(line.begin(), line.end(), Span), end; it != end; ++it) {
            code.push_back((*it)[1]);
        }
    }
    return code;
}

// The words of code that name a path: they hold a slash and are no pattern, placeholder
// or option value.
std::vector<std::string> PathWords(const std::string& code)
{
    std::vector<std::string> words;
    std::istringstream in(code);
    for (std::string word; in >> word;) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            word = word.substr(equals + 1);
        }
        while (!word.empty() && std::string(",;:)'\"").find(word.back()) != std::string::npos) {
            word.pop_back();
        }
        while (!word.empty() && std::string("('\"").find(word.front()) != std::string::npos) {
            word.erase(0, 1);
        }
        if (word.find('/') == std::string::npos || word.find_first_of("<>*{}$%…|") != std::string::npos ||
            word.rfind("-", 0) == 0 || word.find("://") != std::string::npos) {
            continue;
        }
        words.push_back(word);
    }
    return words;
}

bool IsTestExecutable(const std::string& name)
{
    const fs::path tests = fs::path(SourceRoot()) / "tests";
    for (const auto& entry : fs::directory_iterator(tests)) {
        for (const std::string& label : TestLabels) {
            if (entry.is_directory() && name == entry.path().filename().string() + label + "_tests") {
                return true;
            }
        }
    }
    return name == "app_gl_tests";
}

// A name the build makes: an executable of a source of that name, a test executable, or
// a name the build files and scripts give.
bool IsBuilt(const std::string& name)
{
    const fs::path root = SourceRoot();
    if (name == "a.elf" || IsTestExecutable(name)) {
        return true;
    }
    for (const char* folder : {"tests/support", "bench", "fuzz"}) {
        if (fs::exists(root / folder / (name + ".cpp"))) {
            return true;
        }
    }
    for (const char* file : {"scripts/run-tests.sh", "scripts/suites.sh", "scripts/fuzz.sh", "tests/CMakeLists.txt"}) {
        std::ifstream in(root / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether `path` (from the tree's root) is a file or folder of the tree, or a class's
// pair of files named without their endings.
bool InTree(const fs::path& path)
{
    const fs::path root = SourceRoot();
    return fs::exists(root / path) || fs::exists(root / (path.string() + ".h")) ||
           fs::exists(root / (path.string() + ".cpp"));
}

// Empty when `word` names what is in the tree (or what the build or a run makes there),
// else why not.
std::string Missing(const std::string& word, const fs::path& document)
{
    const fs::path path = fs::path(word.rfind("./", 0) == 0 ? word.substr(2) : word).lexically_normal();
    const std::string first = path.begin()->string();
    const std::string name = (path.filename().empty() ? path.parent_path() : path).filename().string();
    if (word.front() == '/' || RunTimeFolders.count(first) != 0) {
        return "";
    }
    if (BuildFolders.count(first) != 0) {
        // The build folder itself, a folder that mirrors the tree's, or what it builds.
        const fs::path inside = path.lexically_relative(first);
        return inside == "." || InTree(inside) || IsBuilt(name) ? "" : "nothing the build makes is called " + name;
    }
    if (InTree(path) || (first == "tests" && IsTestExecutable(name))) {
        return "";
    }
    // A page's own neighbour, named as its links name it.
    return fs::exists(document.parent_path() / path) ? "" : "no such file or folder";
}

}  // namespace

TEST(DocumentedPaths, EveryPathNamedInCodeIsInTheTree)
{
    int named = 0;
    for (const stDocument& document : Documents()) {
        for (const std::string& code : CodeOf(document.text)) {
            for (const std::string& word : PathWords(code)) {
                ++named;
                const std::string missing = Missing(word, document.path);
                EXPECT_TRUE(missing.empty()) << document.path.filename() << " names " << word << ": " << missing;
            }
        }
    }
    EXPECT_GT(named, 100) << "the documents name the tree's paths in code";
}

TEST(DocumentedPaths, EveryLinkedPageIsThere)
{
    static const std::regex Link(R"(\]\(([^)#]+)[^)]*\))");
    for (const stDocument& document : Documents()) {
        for (std::sregex_iterator it(document.text.begin(), document.text.end(), Link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            if (target.find("://") != std::string::npos) {
                continue;
            }
            EXPECT_TRUE(fs::exists(document.path.parent_path() / target))
                << document.path.filename() << " links " << target;
        }
    }
}

// A command the reader is told to run starts a program of the tree that may be run.
TEST(DocumentedPaths, EveryCommandsProgramCanBeRun)
{
    const fs::path root = SourceRoot();
    static const std::regex Program(R"((^|[\s(])\./([A-Za-z0-9_./-]+))");
    for (const stDocument& document : Documents()) {
        for (const std::string& code : CodeOf(document.text)) {
            for (std::sregex_iterator it(code.begin(), code.end(), Program), end; it != end; ++it) {
                const fs::path program = root / (*it)[2].str();
                EXPECT_EQ(access(program.c_str(), X_OK), 0) << document.path.filename() << " runs ./" << (*it)[2];
            }
        }
    }
}

TEST(DocumentedPaths, EveryDeveloperSceneIdIsOneTheProgramTakes)
{
    static const std::regex Seq(R"(-seq (\d+))");
    for (const stDocument& document : Documents()) {
        for (std::sregex_iterator it(document.text.begin(), document.text.end(), Seq), end; it != end; ++it) {
            EXPECT_LT(std::stoi((*it)[1]), SEQ_ID_MAX) << document.path.filename() << " gives -seq " << (*it)[1];
        }
    }
    // The README's table of scenes (the one headed "| id |") names every id once, in order.
    std::istringstream readme(Documents().front().text);
    std::vector<int> rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| id |", 0) == 0) {
            inTable = true;
        } else if (inTable && line.rfind("| ", 0) == 0) {
            rows.push_back(std::atoi(line.c_str() + 2));
        } else if (inTable && line.rfind("|---", 0) != 0) {
            break;
        }
    }
    std::vector<int> ids(SEQ_ID_MAX);
    for (int id = 0; id < SEQ_ID_MAX; ++id) {
        ids[static_cast<std::size_t>(id)] = id;
    }
    EXPECT_EQ(rows, ids) << "the README's table of the developers' scenes";
}
