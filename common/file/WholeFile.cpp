#include "common/file/WholeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/file/FileUtil.h"
#include "common/system/clAppSystem.h"

namespace {

// mkstemp's "XXXXXX": the letters and digits that make a temporary's name unique.
constexpr std::size_t UNIQUE_PART = 6;

std::function<void(enWholeFileStep, const std::string&)> l_step_hook;

void Step(enWholeFileStep step, const std::string& path)
{
    if (l_step_hook) {
        l_step_hook(step, path);
    }
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = SplitPath(path).first;
    return folder.empty() ? "." : folder;
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether `entry` is a name mkstemp makes for `name`: the name, '.' and six letters or
// digits.
bool IsTemporaryName(const std::string& entry, const std::string& name)
{
    return entry.size() == name.size() + 1 + UNIQUE_PART && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '.' && std::all_of(entry.end() - UNIQUE_PART, entry.end(), IsLetterOrDigit);
}

// The temporaries of `path` that writers killed before their rename left beside it.
void RemoveLeftTemporaries(const std::string& path)
{
    const std::string name = SplitPath(path).second;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
        if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
            IsTemporaryName(entry.path().filename().string(), name)) {
            Remove(entry.path().string());
        }
    }
}

// A fresh, empty file beside `path` that nobody else writes, readable by all as the
// outputs are; its path, or empty when it cannot be made.
std::string MakeTemporary(const std::string& path)
{
    std::string temporary = path + "." + std::string(UNIQUE_PART, 'X');
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return "";
    }
    const bool readable = ::fchmod(fd, 0644) == 0;
    if (::close(fd) != 0 || !readable) {
        Remove(temporary);
        return "";
    }
    return temporary;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    RemoveLeftTemporaries(path);
    const std::string temporary = MakeTemporary(path);
    if (temporary.empty()) {
        return false;
    }
    Step(WHOLE_FILE_TEMPORARY_MADE, path);
    if (!WriteWholeFile(temporary, text.data(), text.size(), false)) {
        Remove(temporary);
        return false;
    }
    clAppSystem::syncPath(temporary);
    Step(WHOLE_FILE_TEXT_WRITTEN, path);
    if (!Rename(temporary, path)) {
        Remove(temporary);
        return false;
    }
    // The new name is on the disk only once its folder is.
    clAppSystem::syncPath(FolderOf(path));
    Step(WHOLE_FILE_RENAMED, path);
    return true;
}

void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook)
{
    l_step_hook = std::move(hook);
}
