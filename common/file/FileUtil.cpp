/*
 * Wraps POSIX and std::filesystem calls for renaming, listing, reading and writing files. Copy is
 * built from the two whole-file helpers: ReadWholeFile gathers the source in memory, and
 * WriteWholeFile passes it to WriteAll, which deals with partial writes. The helpers share no
 * state. A write goes straight into its target, so one that fails midway leaves an incomplete file
 * there.
 */
#include "common/file/FileUtil.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Version-control folders kept next to the data are never part of a listing.
bool IsVersionControlPath(const std::string& path) { return path.find("/.svn") != std::string::npos; }

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // With no flags set, '*' also matches a leading dot, so "*" takes in hidden files such as
    // ".a".
    return pattern.empty() || fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// Writes all of `size` bytes, going on after partial writes and interruptions.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write that makes no progress counts as a failure; otherwise the loop could spin
        // forever.
        if (written == 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool Mkdir(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    std::error_code error;
    return fs::create_directory(path, error);
}

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t split = slash == std::string::npos ? 0 : slash + 1;
    return {path.substr(0, split), path.substr(split)};
}

std::vector<std::string> GetFileLists(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> result;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        return result;
    }
    // A failed increment ends the walk, and what was found up to then is still returned, sorted.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        // is_regular_file() follows links, so a link to a file needs the second test to be left
        // out.
        if (!it->is_regular_file(error) || it->is_symlink(error)) {
            continue;
        }
        // The iterator joins the folder as given and the names below it, as `find` prints them.
        const std::string path = it->path().generic_string();
        if (!IsVersionControlPath(path) && MatchesPattern(it->path().filename().string(), pattern)) {
            result.push_back(path);
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

bool ReadWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    char buffer[16384];
    bool complete = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Zero means the end of the file; a negative result is an error, and `content` then
            // keeps the bytes read so far.
            complete = got == 0;
            break;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return complete;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, bool sync)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | (sync ? O_SYNC : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, static_cast<const char*>(data), size);
    // The descriptor is closed even after a failed write, and a failing close() counts too, since
    // some write errors show up only there.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool Copy(const std::string& source, const std::string& target, bool overwrite)
{
    if (!overwrite && ::access(target.c_str(), R_OK) == 0) {
        return false;
    }
    // The source is in memory before the target is opened, so an unreadable source leaves the
    // target as it was.
    std::string content;
    if (!ReadWholeFile(source, content)) {
        return false;
    }
    return WriteWholeFile(target, content.data(), content.size(), true);
}
