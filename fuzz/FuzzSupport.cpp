/*
 * Gives the process a temporary working folder, fills it with files and cuts one input into
 * several pieces. EnterWorkFolder has to run before WriteFile gets relative paths, or they resolve
 * against the folder the process started in.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace nsFuzz {

namespace {

// Empty until the folder exists, which is how a second EnterWorkFolder knows to do nothing.
std::filesystem::path l_folder;

void RemoveWorkFolder()
{
    std::error_code error;
    // Steps out first, so the process isn't left standing in a deleted folder.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
    std::filesystem::remove_all(l_folder, error);
}

}  // namespace

void EnterWorkFolder()
{
    if (!l_folder.empty()) {
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "cabinet-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be writable and afterwards
    // holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    l_folder = pattern;
    std::filesystem::current_path(l_folder);
    std::atexit(RemoveWorkFolder);
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The pieces are views into `data`, which must outlive them. With a count of 3 and separator "|",
// "a|b|c|d" gives "a", "b" and "c|d", while "a" gives "a" and two empty pieces.
std::vector<std::string_view> Split(const std::uint8_t* data, std::size_t size, std::string_view separator,
                                    std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at + separator.size());
    }
    pieces.push_back(rest);
    pieces.resize(count);
    return pieces;
}

}  // namespace nsFuzz
