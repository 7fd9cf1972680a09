#include "seq/flow/clSeqMainThread.h"

#include <sstream>

#include "common/io/clBookKeeping.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/common/FakeShell.h"

namespace {

using tNames = std::vector<std::string>;

const char* const DROP_CACHES = "su -c 'sysctl -w vm.drop_caches=2 > /dev/null'";

// A credit through the attract loop and one lost single race, declined at the continue.
void ScriptOneCredit(FlowHarness& flow)
{
    flow.script("seqAttract", FlowTest::Frames(3));
    flow.script("seqAttract", FlowTest::Raising(200, {{2, stChildScript::CREDIT}}));
    flow.script("seqModeSelect", FlowTest::Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_SINGLE); }));
    flow.script("seqRaceSingle", FlowTest::Writing([](clWorkSpace& work) {
                    work.setGoal(true);
                    work.setRank(1);
                }));
    flow.script("seqContinue", FlowTest::Writing([](clWorkSpace& work) { work.setContinue(false); }));
}

// The names of the "[Create Thread : <name>]" lines of `out`, in order.
tNames CreatedLines(const std::string& out)
{
    static const std::string prefix = "[Create Thread : ";
    tNames names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0 && line.back() == ']') {
            names.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        }
    }
    return names;
}

}  // namespace

TEST_F(FlowTest, OneCreditWalksTheAttractLoopAndASingleRace)
{
    FlowHarness& flow = make(2);
    ScriptOneCredit(flow);
    const int playsBefore = flow.book().getCounter(clBookKeeping::PLAY_COUNT);
    testing::internal::CaptureStdout();
    ASSERT_NE(flow.start(), nullptr);
    flow.runToChildren(21);
    const std::string out = testing::internal::GetCapturedStdout();

    const tNames walk = {"seqMakerLogo",   "seqAttract",     "seqTitle",       "seqTutorial",
                         "seqSyncTitle",   "seqPlayDemoSingle", "seqAttractRanking", "seqLogo",
                         "seqAttract",     "seqModeSelect",  "seqBikeSelect",  "seqTransmissionSelect",
                         "seqCourseSelect", "seqTips",       "seqRaceSingle",  "seqGoalDemoSingle",
                         "seqContinue",    "seqGameOver",    "seqWarning",     "seqLogo"};
    tNames names = flow.createdNames();
    names.resize(walk.size());
    EXPECT_EQ(names, walk);
    tNames printed = CreatedLines(out);
    printed.resize(walk.size());
    EXPECT_EQ(printed, walk);

    EXPECT_EQ(flow.book().getCounter(clBookKeeping::PLAY_COUNT), playsBefore + 1);
    EXPECT_EQ(flow.coin().getCoin(0, false), 0);  // the price paid once
    EXPECT_EQ(flow.book().getPlayModeCnt(0), 1);
    const std::vector<std::string> commands = flow.shell().entries();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), DROP_CACHES),
              static_cast<long>(flow.created().size()));
    EXPECT_EQ(flow.created()[6].argument, 1);  // row 0: course 2's monthly ranking
}
