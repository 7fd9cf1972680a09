/*
 * Writes a file by filling a temporary beside the target and renaming it over the path, so the old
 * text stays until the new one is complete. On failure the result is false and a temporary already
 * made is removed. The step hook is shared by the whole process and is called only for steps that
 * succeed.
 */
#include "tools/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

std::function<void(enWholeFileStep, const std::string&)> l_step_hook;

void Step(enWholeFileStep step, const std::string& path)
{
    if (l_step_hook) {
        l_step_hook(step, path);
    }
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    Step(WHOLE_FILE_TEMPORARY_MADE, path);
    // mkstemp makes the file private; the outputs are ordinary data files.
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text);
    // close() stands first so that the descriptor is released even when writing failed; its own
    // failure counts too.
    written = ::close(fd) == 0 && written;
    if (written) {
        Step(WHOLE_FILE_TEXT_WRITTEN, path);
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    Step(WHOLE_FILE_RENAMED, path);
    return true;
}

void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook)
{
    l_step_hook = std::move(hook);
}
