/*
 * Runs the game's flow frame by frame with scripted child screens in place of real ones, and
 * checks which children it creates and in what order. A test builds a harness with make(), queues
 * scripts under child names, starts the flow and steps it until a condition holds. It then reads
 * the created list, the work space, the coin and play counters, the shell entries or the rankings.
 * Scripts queued under one name are used up in the order they were queued, so queueing comes
 * before start(). Tests that loop over cases reset the harness before they build the next one.
 */
#include "seq/flow/clSeqMainThread.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/io/clBookKeeping.h"
#include "race/clGhostManager.h"
#include "race/clPlayDemoManager.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/clMenuManager.h"
#include "tests/seq/flow/FlowTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/PlayDemoWriter.h"

namespace {

using tNames = std::vector<std::string>;

// Compared as a whole string with the shell's entries, so a change of spacing or quoting in the
// flow's command makes the count zero.
const char* const DROP_CACHES = "su -c 'sysctl -w vm.drop_caches=2 > /dev/null'";

// A credit through the attract loop and one lost single race, declined at the continue.
void ScriptOneCredit(FlowHarness& flow)
{
    // The first attract scene just runs out, which lets the loop go on to the titles, the demo and
    // the ranking. The second one, a pass later, takes the credit in its frame 2, long before its
    // 200 frames are over.
    flow.script("seqAttract", FlowTest::Frames(3));
    flow.script("seqAttract", FlowTest::Raising(200, {{2, stChildScript::CREDIT}}));
    flow.script("seqModeSelect", FlowTest::Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_SINGLE); }));
    flow.script("seqRaceSingle", FlowTest::Writing([](clWorkSpace& work) {
                    // Ranks count from 0, so rank 1 is a second place: the goal is reached but the
                    // race is lost, and the flow goes to seqContinue.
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
        // rfind with position 0 can match only at the start of the line, so it is a prefix test.
        // An empty line fails it, which keeps back() from being called on an empty string.
        if (line.rfind(prefix, 0) == 0 && line.back() == ']') {
            // Cuts off the prefix and the closing bracket: "[Create Thread : seqLogo]" has 25
            // characters, the prefix 17, so 25 - 17 - 1 = 7 are kept.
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
    // Capturing begins before start() so that the line printed for the first child is caught too.
    testing::internal::CaptureStdout();
    ASSERT_NE(flow.start(), nullptr);
    // One child more than the 20 names below, so the last expected child has been created and the
    // one after it shows that the flow went on.
    flow.runToChildren(21);
    const std::string out = testing::internal::GetCapturedStdout();

    const tNames walk = {"seqMakerLogo",    "seqAttract",        "seqTitle",          "seqTutorial",
                         "seqSyncTitle",    "seqPlayDemoSingle", "seqAttractRanking", "seqLogo",
                         "seqAttract",      "seqModeSelect",     "seqBikeSelect",     "seqTransmissionSelect",
                         "seqCourseSelect", "seqTips",           "seqRaceSingle",     "seqGoalDemoSingle",
                         "seqContinue",     "seqGameOver",       "seqWarning",        "seqLogo"};
    tNames names = flow.createdNames();
    // Drops the extra child. If the flow had stopped early, resize would pad with empty names and
    // the comparison would fail instead of reading past the end.
    names.resize(walk.size());
    EXPECT_EQ(names, walk);
    tNames printed = CreatedLines(out);
    printed.resize(walk.size());
    EXPECT_EQ(printed, walk);

    EXPECT_EQ(flow.book().getCounter(clBookKeeping::PLAY_COUNT), playsBefore + 1);
    EXPECT_EQ(flow.coin().getCoin(0, false), 0);  // the price paid once
    EXPECT_EQ(flow.book().getPlayModeCnt(0), 1);
    // The counters must have reached the save file as well as the memory, so the text of the saved
    // book is searched for both lines.
    const std::string saved = ReadSavePayload(m_dir.path().string(), 0, clBookKeeping::FILE_NAME);
    EXPECT_NE(saved.find("PLAY_COUNT = " + std::to_string(playsBefore + 1) + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MODE_COUNT_0 = 1\n"), std::string::npos) << saved;
    const std::vector<std::string> commands = flow.shell().entries();
    // Measured against the children really created, not against the walk, because the run goes
    // beyond the walk's 20 names.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), DROP_CACHES), static_cast<long>(flow.created().size()));
    EXPECT_EQ(flow.created()[6].argument, 1);  // row 0: course 2's monthly ranking
}

namespace {

// A credit that ends at once: a lost race, declined at the continue.
void ScriptShortCredit(FlowHarness& flow)
{
    // Unlike ScriptOneCredit this sets neither the goal nor the game mode; a rank other than 0 is
    // enough for the lost race.
    flow.script("seqRaceSingle", FlowTest::Writing([](clWorkSpace& work) { work.setRank(1); }));
    flow.script("seqContinue", FlowTest::Writing([](clWorkSpace& work) { work.setContinue(false); }));
}

std::vector<std::pair<int, int>> RankingRows(const FlowHarness& flow)
{
    // One pair of course and argument for each ranking screen, in the order of creation. Argument
    // 1 is the monthly ranking.
    std::vector<std::pair<int, int>> rows;
    for (const FlowHarness::stCreated& entry : flow.created()) {
        if (entry.name == "seqAttractRanking") {
            rows.emplace_back(entry.course, entry.argument);
        }
    }
    return rows;
}

}  // namespace

TEST_F(FlowTest, AttractPassesWalkTheRankingRowsAcrossCredits)
{
    FlowHarness& flow = make(1);
    // Three passes run undisturbed and show the first three rows; the credit then comes in the
    // fourth pass's attract scene, before that pass reaches its ranking.
    for (int pass = 0; pass < 3; ++pass) {
        flow.script("seqAttract", Frames(3));
    }
    flow.script("seqAttract", Raising(200, {{2, stChildScript::CREDIT}}));
    ScriptShortCredit(flow);
    flow.start();
    flow.runUntil([&] { return RankingRows(flow).size() >= 11; });
    // The courses come in the order 2, 0, 3, 1, 4, first with argument 1 and then with 0. The
    // eleventh row is the first again, which shows the wrap after ten. The fourth, {1, 1}, is the
    // first one after the credit, so a play must not restart the walk.
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {0, 1}, {3, 1}, {1, 1}, {4, 1}, {2, 0},
                                                       {0, 0}, {3, 0}, {1, 0}, {4, 0}, {2, 1}};
    EXPECT_EQ(RankingRows(flow), expected);
    const tNames names = flow.createdNames();
    // Proves that the credit was really played between the rows; without it the row order would
    // say nothing about crossing a credit.
    EXPECT_EQ(std::count(names.begin(), names.end(), "seqGameOver"), 1);
}

TEST_F(FlowTest, ACoinShortOfACreditLeadsToTheCreditTitleExceptInATitle)
{
    // The coin falls in frame 2 of a 30-frame screen. The last two rows are the titles, where the
    // loop keeps its usual next screen.
    const struct {
        const char* screen;
        const char* next;
    } cases[] = {
        {"seqMakerLogo", "seqCreditTitle"},      {"seqAttract", "seqCreditTitle"},
        {"seqTutorial", "seqCreditTitle"},       {"seqPlayDemoSingle", "seqCreditTitle"},
        {"seqAttractRanking", "seqCreditTitle"}, {"seqTitle", "seqTutorial"},
        {"seqSyncTitle", "seqPlayDemoSingle"},
    };
    for (const auto& c : cases) {
        FlowHarness& flow = make(2);
        flow.script(c.screen, Raising(30, {{2, stChildScript::COIN}}));
        flow.start();
        flow.runUntil([&] { return !NamesAfter(flow, c.screen, 1).empty(); });
        EXPECT_EQ(NamesAfter(flow, c.screen, 1), tNames{c.next}) << c.screen;
        // Takes the flow down before the next case makes its own, so no coin or script is carried
        // from one case to the next.
        m_harness.reset();
    }
}

TEST_F(FlowTest, AfterTheCreditTitleTheNextPassBegins)
{
    FlowHarness& flow = make(2);
    flow.script("seqAttract", Raising(30, {{2, stChildScript::COIN}}));
    flow.start();
    flow.runUntil([&] { return NamesAfter(flow, "seqCreditTitle", 2).size() == 2; });
    // The new pass opens with seqLogo; seqMakerLogo is seen only as the first child after the
    // flow's start.
    EXPECT_EQ(NamesAfter(flow, "seqCreditTitle", 2), (tNames{"seqLogo", "seqAttract"}));
}

// The demo race plays a single race's record (mode 0) only; a time-attack record goes
// straight on to the ranking.
TEST_F(FlowTest, TheDemoRaceRunsOnlyForASingleRaceRecord)
{
    for (const int mode : {0, 1}) {
        // Each of the five courses gets a record of the same mode, so the outcome does not depend
        // on which course the demo picks.
        for (int course = 0; course < 5; ++course) {
            stPlayDemoFixture record;
            record.mode = mode;
            record.course = course;
            WritePlayDemo(".", course, record);
        }
        FlowHarness& flow = make(1);
        // Local to the loop body, so it is destroyed after m_harness.reset() below and outlives
        // the flow that uses it.
        clPlayDemoManager demos;
        flow.start();
        flow.runUntil([&] { return !NamesAfter(flow, "seqSyncTitle", 1).empty(); });
        EXPECT_EQ(NamesAfter(flow, "seqSyncTitle", 1), tNames{mode == 0 ? "seqPlayDemoSingle" : "seqAttractRanking"})
            << mode;
        m_harness.reset();
    }
}

namespace {

// Attract until a credit is taken in the first attract scene, single race chosen.
void ScriptCreditStart(FlowHarness& flow, std::function<void(clWorkSpace&)> atModeSelect = {})
{
    // Queued as the first seqAttract script, so the credit comes in the very first pass.
    flow.script("seqAttract", FlowTest::Raising(200, {{2, stChildScript::CREDIT}}));
    flow.script("seqModeSelect", FlowTest::Writing([atModeSelect](clWorkSpace& work) {
                    // The mode is set before the caller's hook runs, so a hook can replace it, as
                    // the test of an unplayed mode does. The hook is captured by value because the
                    // script runs after this function has returned.
                    work.setGameMode(GAME_MODE_SINGLE);
                    if (atModeSelect) {
                        atModeSelect(work);
                    }
                }));
}

}  // namespace

TEST_F(FlowTest, WinningTheFifthUnclearedCourseShowsTheEnding)
{
    FlowHarness& flow = make(1);
    // Four courses count as cleared before the race; the win on course 4 makes the fifth and
    // completes the set.
    ScriptCreditStart(flow, [](clWorkSpace& work) {
        for (int course = 0; course < 4; ++course) {
            work.setClear(course, true);
        }
    });
    flow.script("seqRaceSingle", Writing([](clWorkSpace& work) {
                    work.setGoal(true);
                    work.setRank(0);
                    work.setClear(4, true);
                }));
    flow.start();
    flow.runUntil([&] { return NamesAfter(flow, "seqRaceSingle", 4).size() == 4; });
    EXPECT_EQ(NamesAfter(flow, "seqRaceSingle", 4),
              (tNames{"seqGoalDemoSingle", "seqEnding", "seqStaffRoll", "seqCourseSelect"}));
    // The ending moves the play from loop 0 to loop 1 and takes back the five clear marks, so the
    // course select that follows starts with none.
    EXPECT_EQ(flow.work().getSingleLoop(), 1);
    EXPECT_EQ(flow.work().getClearNum(), 0);
}

TEST_F(FlowTest, ALostRaceContinuedAsksForTheBikeAgain)
{
    FlowHarness& flow = make(1);
    ScriptCreditStart(flow, [](clWorkSpace& work) { work.setEnemySpdIndex(3); });
    // Read inside the continue screen, because the index must already have gone down from 3 to 2
    // by then. The -1 would show that the screen never ran.
    int speedAtContinue = -1;
    flow.script("seqRaceSingle", Writing([](clWorkSpace& work) { work.setRank(2); }));
    flow.script("seqContinue", Writing([&](clWorkSpace& work) {
                    speedAtContinue = work.getEnemySpdIndex();
                    work.setContinue(true);
                }));
    flow.start();
    flow.runUntil([&] { return NamesAfter(flow, "seqContinue", 1).size() == 1; });
    EXPECT_EQ(speedAtContinue, 2);
    EXPECT_EQ(NamesAfter(flow, "seqContinue", 1), tNames{"seqBikeSelect"});
}

TEST_F(FlowTest, BothPedalsAtTheCreditStartPlayTheRepeatLap)
{
    // The limit is inclusive: 0.8 on both pedals starts in loop 1, while 0.79 on both stays in
    // loop 0.
    for (const float pedal : {0.8f, 0.79f}) {
        FlowHarness& flow = make(1);
        flow.input().setAccel(pedal);
        flow.input().setBrake(pedal);
        // Stays -1 until the mode select script runs, which is also what ends the wait below. The
        // loop must therefore be decided before that screen ends.
        int loops = -1;
        ScriptCreditStart(flow, [&](clWorkSpace& work) { loops = work.getSingleLoop(); });
        flow.start();
        flow.runUntil([&] { return loops >= 0; });
        EXPECT_EQ(loops, pedal >= 0.8f ? 1 : 0) << pedal;
        m_harness.reset();
    }
}

TEST_F(FlowTest, AModeTheFlowDoesNotPlayEndsTheGame)
{
    FlowHarness& flow = make(1);
    ScriptCreditStart(flow, [](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); });
    testing::internal::CaptureStdout();
    flow.start();
    // The flow is over when the manager has no member left. The wait stays inside the capture,
    // since the message is printed while the flow runs.
    flow.runUntil([&] { return !flow.manager().getMember(); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error Mode!! "), std::string::npos);
    EXPECT_EQ(flow.createdNames().back(), "seqModeSelect");
}

TEST_F(FlowTest, TestInAPlayEndsTheFlow)
{
    FlowHarness& flow = make(1);
    ScriptCreditStart(flow);
    // The test switch comes in frame 3 of 60, so the screen is cut short, and no game over or
    // attract screen may follow it.
    flow.script("seqTips", Raising(60, {{3, stChildScript::TEST}}));
    flow.start();
    flow.runUntil([&] { return !flow.manager().getMember(); });
    EXPECT_EQ(flow.createdNames().back(), "seqTips");
}

TEST_F(FlowTest, AFlowKilledInAPlayLeavesNoMenuManagerBehind)
{
    FlowHarness& flow = make(1);
    ScriptCreditStart(flow);
    // Long enough for the flow to be still waiting on this screen when it is killed.
    flow.script("seqTips", Frames(600));
    flow.start();
    flow.runUntil([] { return clMenuManager::getInstance() != nullptr; });
    // Without this check the last one would also pass for a flow that never made a menu manager.
    ASSERT_NE(clMenuManager::getInstance(), nullptr);
    flow.manager().killAll();
    flow.runUntil([&] { return !flow.manager().getMember(); });
    EXPECT_EQ(clMenuManager::getInstance(), nullptr);
}

TEST_F(FlowTest, TheFrameCountRestartsWithEveryChild)
{
    FlowHarness& flow = make(1);
    unsigned int atLogoEnd = 0;
    unsigned int atAttractEnd = 0;
    // The count is read as the child finishes. The logo lasts 50 frames and the attract scene
    // about 3, so a count that ran on would give more than 50 at the second reading. The ranges
    // leave two frames for the hand-over between flow and child.
    stChildScript logo = Writing([&](clWorkSpace&) { atLogoEnd = GetSeqMainSeqCount(); });
    logo.frames = 50;
    flow.script("seqMakerLogo", logo);
    flow.script("seqAttract", Writing([&](clWorkSpace&) { atAttractEnd = GetSeqMainSeqCount(); }));
    flow.start();
    flow.runToChildren(3);
    EXPECT_GE(atLogoEnd, 50u);
    EXPECT_LE(atLogoEnd, 52u);
    EXPECT_GE(atAttractEnd, 3u);
    EXPECT_LE(atAttractEnd, 5u);
}

namespace {

// The longest run of disk syncs in a row among the shell's entries.
int LongestSyncRun(const std::vector<std::string>& entries)
{
    int longest = 0;
    int run = 0;
    for (const std::string& entry : entries) {
        // Another kind of entry sets the run back to 0: two syncs, a command and one more sync
        // give a longest run of 2.
        run = entry == "sync()" ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

namespace {

// The name entered once for the credit's time attacks, and the flow run to its game over.
void EnterNameAndPlayToGameOver(FlowHarness& flow)
{
    // The name is scripted once for the whole credit. The caller queues its races first, because
    // this function also starts the flow.
    flow.script("seqNameEntryTA", FlowTest::Writing([](clWorkSpace& work) {
                    work.setTimeAttackName(clEntryName(false, {'A', 'B', 'C', 'D', 'E'}));
                }));
    flow.start();
    flow.runUntil([&] {
        const tNames names = flow.createdNames();
        return std::count(names.begin(), names.end(), "seqGameOver") == 1;
    });
}

}  // namespace

// The ranking record stores the transmission as 0 for automatic (or anything below), 1 for
// manual and 2 for any other value: four placing time attacks on course 1 in one credit.
TEST_F(FlowTest, ATimeAttacksRankingRecordKeepsItsTransmissionToZeroOneOrTwo)
{
    FlowHarness& flow = make(1);
    clRankingDataManager::create();
    struct Run {
        int transmission;
        float seconds;
        int stored;
    };
    // The times rise by one second from run to run, so run i lands at place i and the check below
    // can use one index for both. -1 is raised to 0, and 7 is stored as 2.
    const Run runs[] = {{-1, 60.0f, 0}, {1, 61.0f, 1}, {2, 62.0f, 2}, {7, 63.0f, 2}};
    const int last = static_cast<int>(std::size(runs)) - 1;
    flow.script("seqAttract", Raising(200, {{2, stChildScript::CREDIT}}));
    for (int i = 0; i <= last; ++i) {
        // A copy for the script to capture by value, since it is called long after this turn of
        // the loop has ended.
        const Run run = runs[i];
        flow.script("seqModeSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_TIME_ATTACK); }));
        flow.script("seqCourseSelect", Writing([](clWorkSpace& work) { work.setCourse(1); }));
        flow.script("seqRaceTimeAttack", Writing([run](clWorkSpace& work) {
                        work.setTransmission(static_cast<emTransmission>(run.transmission));
                        work.setGoal(true);
                        work.setGoalTime(run.seconds);
                    }));
        // The first three runs are continued and the fourth is declined, which keeps the four
        // attacks in one credit and then ends it.
        flow.script("seqContinueTimeAttack", Writing([i, last](clWorkSpace& work) { work.setContinue(i < last); }));
    }
    EnterNameAndPlayToGameOver(flow);
    for (int place = 0; place <= last; ++place) {
        const tRankingRecordTA record =
            clRankingDataManager::getInstance()->getDataTA(1, place, clRankingDataManager::TYPE_MONTHLY);
        // Goal times are set in seconds but records give milliseconds: 61.0 becomes 61000.
        EXPECT_EQ(record.getTime(), static_cast<int>(runs[place].seconds * 1000.0f)) << place;
        EXPECT_EQ(record.getTransmission(), runs[place].stored) << runs[place].transmission;
    }
    // The flow goes first, so nothing of it is left to ask for the ranking manager once that is
    // destroyed.
    m_harness.reset();
    clRankingDataManager::destroy();
}

// Two time attacks on course 1 in one credit, each placing in the monthly ranking only
// (the all-time ranking holds twenty faster times): the name is asked for once, each
// ranking page shows the monthly ranking alone, and the month's best becomes the
// course's ghost.
TEST_F(FlowTest, AMonthlyOnlyPlacingShowsTheMonthlyPageAndKeepsTheGhost)
{
    FlowHarness& flow = make(1);
    clRankingDataManager::create();
    // Fills the all-time table with 10, 11 and so on up to 29 seconds. The runs of 100 and 90
    // seconds are slower than each of these and cannot place there.
    for (int i = 0; i < clRankingDataManager::RANKING_SIZE; ++i) {
        tRankingRecordTA fast = tRankingRecordTA::makeDefault();
        fast.setCourse(1);
        fast.setTime(10.0f + static_cast<float>(i));
        clRankingDataManager::getInstance()->insertTA(fast, clRankingDataManager::TYPE_ALL_TIME);
    }
    // The races are scripted and record nothing, so the ghost's work file is put into both save
    // folders by hand. An ofstream creates no folders, so these must exist already.
    for (const char* folder : {"save0/ghost/", "save1/ghost/"}) {
        std::ofstream(std::string(folder) + clGhostManager::WORK_FILE) << "ghost";
    }
    flow.script("seqAttract", Raising(200, {{2, stChildScript::CREDIT}}));
    for (int run = 0; run < 2; ++run) {
        flow.script("seqModeSelect", Writing([](clWorkSpace& work) { work.setGameMode(GAME_MODE_TIME_ATTACK); }));
        flow.script("seqCourseSelect", Writing([](clWorkSpace& work) { work.setCourse(1); }));
        flow.script("seqRaceTimeAttack", Writing([run](clWorkSpace& work) {
                        work.setGoal(true);
                        // The second run is the faster one, so it has to take first place from the
                        // first run and not just join the table.
                        work.setGoalTime(run == 0 ? 100.0f : 90.0f);
                    }));
        flow.script("seqContinueTimeAttack", Writing([run](clWorkSpace& work) { work.setContinue(run == 0); }));
    }
    EnterNameAndPlayToGameOver(flow);
    const tNames names = flow.createdNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "seqNameEntryTA"), 1);
    std::vector<int> pages;
    for (const FlowHarness::stCreated& entry : flow.created()) {
        if (entry.name == "seqRankingTA") {
            pages.push_back(entry.argument);
        }
    }
    // One page for each of the two runs, both with argument 1, the monthly ranking alone.
    EXPECT_EQ(pages, (std::vector<int>{1, 1}));
    EXPECT_TRUE(std::filesystem::exists("save0/ghost/gh_yukimichi.bin"));
    // A cache drop or another command between the syncs would break the run, so five in a row
    // means that the two groups follow each other directly.
    EXPECT_GE(LongestSyncRun(flow.shell().entries()), 5) << "the swap's two and the flow's three";
    EXPECT_EQ(clRankingDataManager::getInstance()->getDataTA(1, 0, clRankingDataManager::TYPE_MONTHLY).getTime(),
              90000);
    m_harness.reset();
    clRankingDataManager::destroy();
}
