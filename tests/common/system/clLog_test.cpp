// The log's lines reach a file at once, however they were written: the program's output
// often goes to one (the run command's log, a test's pipe), and a line left in the buffer
// says nothing to whoever reads it while the program runs.
#include "common/system/clLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/common/FreshProcess.h"

namespace {

const char* const LINE = "JV I/O ERROR : the I/O board did not start\n";

// In a process of its own: standard output goes to a file, `write` puts LINE through the
// log, and the process ends without flushing anything: with 0 when the file already held
// the line, with 1 when not.
[[noreturn]] void WriteALineToAFile(const std::function<void()>& write)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("log-line-" + std::to_string(getpid()) + ".txt");
    if (std::freopen(file.c_str(), "w", stdout) == nullptr) {
        _exit(2);
    }
    write();
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    _exit(written == LINE ? 0 : 1);
}

TEST(Log, ALineReachesAFileAtOnceHoweverItWasWritten)
{
    const ScopedFreshDeathTests fresh;
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"one text, before the log exists", [] { Log() << LINE; }},
        {"one text, through the log",
         [] {
             clLog::create();
             Log() << LINE;
         }},
        {"the text and its line's end apart",
         [] {
             clLog::create();
             const std::string text(LINE, std::strlen(LINE) - 1);
             Log() << text.c_str() << '\n';
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(WriteALineToAFile(c.write), testing::ExitedWithCode(0), "") << c.what;
    }
}

}  // namespace
