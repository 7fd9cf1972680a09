#include "common/file/WholeFile.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/file/FileUtil.h"
#include "common/system/clAppSystem.h"

namespace {

// A temporary's name is the output's, this mark, the writer's process id, '-', the
// letters or digits that make it unique, and the end.
constexpr std::string_view TEMPORARY_MARK = ".wholefile-";
constexpr std::string_view TEMPORARY_END = ".tmp";
// mkstemps's "XXXXXX".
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

// The id of the process that made `entry` when it is a temporary of the output `name`;
// 0 for any other name.
pid_t TemporaryWriter(std::string_view entry, const std::string& name)
{
    const std::string head = name + std::string(TEMPORARY_MARK);
    if (entry.size() < head.size() + 2 + UNIQUE_PART + TEMPORARY_END.size() || !entry.starts_with(head) ||
        !entry.ends_with(TEMPORARY_END)) {
        return 0;
    }
    const std::string_view rest = entry.substr(head.size(), entry.size() - head.size() - TEMPORARY_END.size());
    const std::string_view unique = rest.substr(rest.size() - UNIQUE_PART);
    const std::string_view id = rest.substr(0, rest.size() - UNIQUE_PART - 1);
    pid_t pid = 0;
    const auto [stop, error] = std::from_chars(id.data(), id.data() + id.size(), pid);
    const bool named = error == std::errc() && stop == id.data() + id.size() && rest[id.size()] == '-' &&
                       std::all_of(unique.begin(), unique.end(), IsLetterOrDigit);
    return named && pid > 0 ? pid : 0;
}

// Whether the process still exists (another user's included); its temporary may then
// still be written.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The temporaries of `path` that writers killed before their rename left beside it.
void RemoveLeftTemporaries(const std::string& path)
{
    const std::string name = SplitPath(path).second;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) {
            continue;
        }
        const pid_t writer = TemporaryWriter(entry.path().filename().string(), name);
        if (writer > 0 && !IsRunning(writer)) {
            Remove(entry.path().string());
        }
    }
}

// The links followed in a row before they count as a loop, as the system counts them.
constexpr int LINKS_MAX = 40;

// The file a write of `path` replaces: `path` itself, or the file the symbolic links it
// names lead to (a relative target counts from its link's folder), which need not exist
// yet. Nothing when the links loop or one cannot be read.
std::optional<std::string> WrittenFile(const std::string& path)
{
    std::filesystem::path file = path;
    for (int links = 0;; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
            return file.string();
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (links == LINKS_MAX || error) {
            return std::nullopt;
        }
        file = file.parent_path() / target;
    }
}

// The permission bits the written file has, for its replacement; a new file is readable
// by all, as the outputs are.
mode_t ModeFor(const std::string& file)
{
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0644;
}

// A fresh, empty file beside `file` that nobody else writes (only its owner may read or
// write it until its text is in); its path, or empty when it cannot be made.
std::string MakeTemporary(const std::string& file)
{
    std::string temporary = file + std::string(TEMPORARY_MARK) + std::to_string(::getpid()) + "-" +
                            std::string(UNIQUE_PART, 'X') + std::string(TEMPORARY_END);
    const int fd = ::mkstemps(temporary.data(), static_cast<int>(TEMPORARY_END.size()));
    if (fd < 0) {
        return "";
    }
    if (::close(fd) != 0) {
        Remove(temporary);
        return "";
    }
    return temporary;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    const std::optional<std::string> file = WrittenFile(path);
    if (!file) {
        return false;
    }
    RemoveLeftTemporaries(*file);
    const std::string temporary = MakeTemporary(*file);
    if (temporary.empty()) {
        return false;
    }
    Step(WHOLE_FILE_TEMPORARY_MADE, path);
    // The mode once the text is in: a file no one may write still takes its new text.
    if (!WriteWholeFile(temporary, text.data(), text.size(), false) ||
        ::chmod(temporary.c_str(), ModeFor(*file)) != 0 || !clAppSystem::syncPath(temporary)) {
        Remove(temporary);
        return false;
    }
    Step(WHOLE_FILE_TEXT_WRITTEN, path);
    if (!Rename(temporary, *file)) {
        Remove(temporary);
        return false;
    }
    // The new name is on the disk only once its folder is.
    const bool folderFlushed = clAppSystem::syncPath(FolderOf(*file));
    Step(WHOLE_FILE_RENAMED, path);
    return folderFlushed;
}

void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook)
{
    l_step_hook = std::move(hook);
}
