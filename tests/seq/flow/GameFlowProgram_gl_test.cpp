// The built program runs the boot screen and then the game flow through the real frame
// loop: its attract loop's screens (the maker logo, the film, the title) follow each
// other in order, and the program still ends through its whole shut-down.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SeqTimerWriter.h"

namespace {

std::string Output(const ProgramProcess& program)
{
    std::ifstream in(program.folder() / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameFlowProgram, TheAttractLoopRunsInOrderAndTheProgramEndsCleanly)
{
    // The logos' own time cut short: their fades alone take five seconds.
    ProgramProcess program([](const std::filesystem::path& folder) {
        WriteSeqTimers(folder.string(), {{"logo", 0.1}});
    });
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame());
    const std::string third = "[Create Thread : seqTitle]";
    program.waitUntil([&] { return program.outputHas(third); });
    const std::string out = Output(program);
    const std::size_t logo = out.find("[Create Thread : seqMakerLogo]\n");
    const std::size_t attract = out.find("[Create Thread : seqAttract]\n");
    const std::size_t title = out.find(third + "\n");
    ASSERT_NE(logo, std::string::npos) << out;
    ASSERT_NE(attract, std::string::npos) << out;
    ASSERT_NE(title, std::string::npos) << out;
    EXPECT_LT(logo, attract);
    EXPECT_LT(attract, title);

    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.describe();
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
