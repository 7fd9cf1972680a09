// The built program shows the title in the attract loop through the real frame loop:
// the title flies its track over the course for its time and the flow goes on with its
// next screen; the program still ends through its whole shut-down.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/seq/TitleTrackWriter.h"

namespace {

constexpr const char* TITLE = "[Create Thread : seqTitle]\n";

std::string Output(const ProgramProcess& program)
{
    std::ifstream in(program.folder() / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TitleProgram, TheTitleShowsItsTimeInTheAttractLoopAndTheFlowGoesOn)
{
    ProgramProcess program([](const std::filesystem::path& folder) {
        WriteSeqTimers(folder.string(), {{"title", 2.0}, {"title_coin", 2.0}, {"logo", 1.0}, {"warning", 1.0}});
        WriteTreeTitleTracks(folder, 300);
        WriteTitleAnimations(folder);
    });
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame());
    std::string out;
    std::size_t title = std::string::npos;
    std::size_t next = std::string::npos;
    // However busy the machine, the title's time costs the program the same CPU time.
    program.waitUntil([&] {
        out = Output(program);
        title = out.find(TITLE);
        next = title == std::string::npos ? std::string::npos : out.find("[Create Thread : ", title + 1);
        return next != std::string::npos;
    });
    ASSERT_NE(title, std::string::npos) << out;
    ASSERT_NE(next, std::string::npos) << "the title never ended\n" << out;

    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.describe();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
