/*
 * Exercises the process-wide clAppSystem: its creation and removal, the path of shell commands and
 * disk syncs, and the filter on commands that would change the host. In the ordering test a
 * FakeShell takes the executor's place, recording what it is given and answering commands with a
 * chosen status. The filter is checked first on strings alone, then through runCommand itself in
 * the desktop build.
 */
#include "common/system/clAppSystem.h"

#include <gtest/gtest.h>

#include "tests/support/common/FakeShell.h"

namespace {

TEST(clAppSystem, CreateKeepsTheFirstInstanceAndDestroyClearsIt)
{
    clAppSystem* first = clAppSystem::create();
    EXPECT_EQ(clAppSystem::create(), first);
    EXPECT_TRUE(first->isMainThread());
    // The instance is static state that outlives a test, so a test that creates it also destroys
    // it.
    clAppSystem::destroy();
    EXPECT_EQ(clAppSystem::getInstance(), nullptr);
}

TEST(clAppSystem, CommandsAndSyncsGoThroughTheReplaceableExecutorInOrder)
{
    FakeShell recorder(7);
    clAppSystem* app = clAppSystem::create();
    EXPECT_EQ(app->system("echo one"), 7);
    clAppSystem::syncDisks();
    EXPECT_EQ(clAppSystem::runCommand("echo two"), 7);
    EXPECT_EQ(recorder.entries(), (std::vector<std::string>{"echo one", "sync()", "echo two"}));
    clAppSystem::syncPath("save0/a.lua");
    clAppSystem::syncPath("");
    EXPECT_EQ(recorder.flushedPaths(), std::vector<std::string>{"save0/a.lua"}) << "an empty path flushes nothing";
    EXPECT_EQ(recorder.entries().size(), 3u) << "a path's flush is not a sync of the whole disks";
    clAppSystem::destroy();
}

TEST(clAppSystem, TellsHostChangingCommandsFromHarmlessOnes)
{
    struct Case {
        const char* command;
        bool changesHost;
    };
    const Case cases[] = {
        {"su -c 'hwclock --hctosys'", true},
        {"su -c 'sysctl -w vm.drop_caches=3 > /dev/null'", true},
        {"su -c 'date 021217102009'", true},
        {"su -c 'ifconfig eth0 192.168.0.1'", true},
        {"ps ax | grep x | awk '{print $1}' | xargs --no-run-if-empty sudo kill", true},
        {"su -c 'sh ./data/other/arping.sh ./save0/tmp/arping.txt ./save1/tmp/arping.txt&'", true},
        {"echo hello", false},
        {"true", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clAppSystem::isHostChangingCommand(c.command), c.changesHost) << c.command;
    }
}

#ifndef CABINET_BUILD
TEST(clAppSystem, TheDesktopBuildSkipsHostChangingCommandsAndReportsFailure)
{
    testing::internal::CaptureStdout();
    const int status = clAppSystem::runCommand("su -c 'sysctl -w vm.swappiness=5 > /dev/null'");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, clAppSystem::SKIPPED_STATUS);
    EXPECT_NE(out.find("skipped"), std::string::npos);
    // A harmless command does run here, and the result is a raw wait status: exit code 3 sits in
    // the second byte, 3 << 8 = 768.
    EXPECT_EQ(clAppSystem::runCommand("exit 3"), 3 << 8);
}
#endif

}  // namespace
