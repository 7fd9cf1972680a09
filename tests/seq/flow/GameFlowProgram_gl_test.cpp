// The built program runs the boot screen and then the game flow through the real frame
// loop: its attract loop's screens (placeholders that end by themselves) follow each
// other in order, and the program still ends through its whole shut-down.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/common/ProgramProcess.h"

namespace {

std::string Output(const ProgramProcess& program)
{
    std::ifstream in(program.folder() / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameFlowProgram, TheAttractLoopRunsInOrderAndTheProgramEndsCleanly)
{
    ProgramProcess program;
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame());
    const std::string third = "[Create Thread : seqTitle]";
    for (int i = 0; i < 600 && !program.outputHas(third); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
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
