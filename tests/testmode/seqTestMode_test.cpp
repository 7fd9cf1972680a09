/*
 * Runs the test mode as a sequence on a fiber manager and checks what entering and leaving it do
 * to the sounds, coins, settings, link and battle state. enter() starts the sequence, each frame()
 * then gives it one frame of input, and the results are read from the fakes and from the sequence,
 * which the tests still query after its fiber has ended. A test that needs a second run replaces
 * the manager and calls enter() again.
 */
#include "testmode/seqTestMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>

#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/seq/clFiberManager.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeScreen.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeFlowService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace nsSystemJ8 {
// Declared here so that a test can raise the error itself; the type must stay that of the
// definition.
extern std::atomic<bool> l_jvs_error;
}

namespace {

// The test mode's entry on a fiber manager of its own, with the coins, the flow's seam
// and a sound recorder; the harness gives the settings store, the input and the clock.
class TestModeEntryTest : public testing::Test {
protected:
    TestModeEntryTest() { m_coin = clCoin::create(); }
    ~TestModeEntryTest() override
    {
        // Members are destroyed only after this body, so without the reset the manager would
        // outlive the coins.
        m_manager.reset();
        clCoin::destroy();
    }

    clSeqTestMode* enter()
    {
        // Updated before the entry, so that an input held beforehand is already down when the
        // sequence starts.
        m_harness.input().update();
        m_sequence = seqTestMode(*m_manager);
        return m_sequence;
    }
    // One frame of the fiber; false once it has ended.
    bool frame()
    {
        m_harness.input().update();
        m_manager->run();
        return m_manager->isAlive(m_sequence);
    }

    TestModeHarness m_harness;
    clCoin* m_coin;
    FakeFlowService m_flow;
    SndCallRecorder m_sounds;
    std::unique_ptr<clFiberManager> m_manager = std::make_unique<clFiberManager>();
    clSeqTestMode* m_sequence = nullptr;
};

}  // namespace

TEST_F(TestModeEntryTest, EntryStopsEveryOneShotAndTheMusicAndClearsTheBootErrors)
{
    ASSERT_NE(enter(), nullptr);
    // No frame has run yet, so seqTestMode() itself must have stopped the 271 ids, each exactly
    // once.
    for (int id = 0; id <= 270; ++id) {
        EXPECT_EQ(m_sounds.stops(id), 1) << id;
    }
    EXPECT_EQ(m_sounds.of(SndCallRecorder::stSndCall::MUSIC_STOP).size(), 1u);
    EXPECT_EQ(m_flow.bootErrorsCleared, 1);
    EXPECT_TRUE(m_coin->getTestMode());
}

TEST_F(TestModeEntryTest, ServiceHeldOpensTheInterfaceInitialisationAfterOneFrameOfTheMenu)
{
    m_harness.hold(nsInputBit::SERVICE);
    enter();
    frame();
    clTestMode& testMode = *m_sequence->getTestMode();
    EXPECT_EQ(testMode.getScreen(), nullptr);
    EXPECT_EQ(testMode.m_request_id, TEST_MODE_INITIALIZE);
    EXPECT_EQ(testMode.m_previous_id, TEST_MODE_TOP);
    // The first frame only left a request for the screen; two more run before it is looked for.
    frame();
    frame();
    ASSERT_NE(testMode.getScreen(), nullptr);
    EXPECT_EQ(testMode.getScreen()->getId(), TEST_MODE_INITIALIZE);
}

TEST_F(TestModeEntryTest, TheCreditsInTheMachineAreShownAsDeletedOnTheMenu)
{
    struct Case {
        bool freePlay;
        const char* line;
    };
    for (const Case& c : {Case{false, "DELETED COIN(S): 3 SERVICE(S): 1 "}, Case{true, nullptr}}) {
        m_coin->setFreePlay(c.freePlay);
        m_coin->addCoin(0, 3);
        m_coin->addService(0, 1);
        enter();
        frame();
        const clTestMode& testMode = *m_sequence->getTestMode();
        const clTestMode::stDrawData* deleted = nullptr;
        for (int i = 0; i < testMode.getLineCount(); ++i) {
            // Searching back from position 0 can match only at the start of the text.
            if (std::string(testMode.getLine(i).text).rfind("DELETED", 0) == 0) {
                deleted = &testMode.getLine(i);
            }
        }
        if (c.line == nullptr) {
            EXPECT_EQ(deleted, nullptr);
        } else {
            ASSERT_NE(deleted, nullptr);
            EXPECT_STREQ(deleted->text, c.line);
            // Row 13 at 30 pixels a row from 40, so y is 430.
            EXPECT_FLOAT_EQ(deleted->y, 40.0f + 30.0f * 13);
            EXPECT_EQ(deleted->just, clTestMode::JUST_CENTER);
        }
        // The next case must start outside the test mode and without this one's 3 coins and 1
        // service.
        m_manager = std::make_unique<clFiberManager>();
        m_coin->setTestMode(false, 0);
        m_coin->clear();
        m_coin->update();
    }
}

TEST_F(TestModeEntryTest, LeavingSavesTheSettingsAndGoesBackToTheGame)
{
    enter();
    frame();
    m_harness.settings().m_game_cost = 7;
    m_harness.hold(nsInputBit::TEST);
    // TEST was up in the frame before, so this is a new press and ends the mode in the same frame.
    EXPECT_FALSE(frame());
    EXPECT_EQ(m_sequence->getNextSeq(), SEQ_ID_MAIN);
    EXPECT_FALSE(m_coin->getTestMode());
    // Another value in memory, so that the 7 can come only from what leaving saved.
    m_harness.settings().m_game_cost = 2;
    m_harness.settings().dataLoad(clTestModeManager::SCREEN_COIN);
    EXPECT_EQ(m_harness.settings().m_game_cost, 7);
}

TEST_F(TestModeEntryTest, OnlyABoardErrorFirstReportedAfterTheFrameLoopStartedEndsItForTheBoardErrorScreen)
{
    struct Case {
        bool errorAtLoopStart;
        enSeqId next;
    };
    for (const Case& c : {Case{false, SEQ_ID_JV_ERROR}, Case{true, SEQ_ID_MAIN}}) {
        enter();
        m_sequence->setBoardErrorAtLoopStart(c.errorAtLoopStart);
        frame();
        nsSystemJ8::l_jvs_error = true;
        bool alive = frame();
        // Only the case with the error already there at the loop's start is still alive here; the
        // other has ended for SEQ_ID_JV_ERROR.
        if (alive) {
            // The operator's TEST press then ends it, as without an error.
            frame();
            m_harness.hold(nsInputBit::TEST);
            alive = frame();
            m_harness.release(nsInputBit::TEST);
        }
        // The flag is global: left set, it would reach the next case and the tests after it.
        nsSystemJ8::l_jvs_error = false;
        EXPECT_FALSE(alive) << c.errorAtLoopStart;
        EXPECT_EQ(m_sequence->getNextSeq(), c.next) << c.errorAtLoopStart;
        EXPECT_FALSE(m_coin->getTestMode()) << c.errorAtLoopStart;
        m_manager = std::make_unique<clFiberManager>();
    }
}

// With the link (the program runs with -netuse) the cabinet leaves the other cabinets'
// battles while its operator works: the link and the battle state go into their test
// state on the seat of the cabinet number, the link up or down as linked operation is set.
TEST_F(TestModeEntryTest, EntryPutsTheLinkAndTheBattleStateIntoTheirTestStateOnTheCabinetsSeat)
{
    const std::array<std::string, 4> seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
    const std::filesystem::path root = m_harness.root();
    for (const char* folder : {"save0/tmp", "save1/tmp"}) {
        std::filesystem::create_directories(root / folder);
    }
    m_harness.settings().m_pcb_id = 4;
    m_harness.settings().m_is_battle = true;
    FakeShell shell;
    LinkConfigScope config(root / "link", seats);
    FakeUdpNet net(seats[3]);
    FakeClock clock;
    clNetwork link(net, clock, false);
    clBattle battle;
    // A scene other than 0, so that the 0 expected after the entry shows a reset.
    battle.setScene(5);
    // Drops what was recorded while the link was set up, so that the commands found below are the
    // entry's.
    shell.clear();
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(battle.isTestMode());
    // Cabinet numbers count from 1 and seats from 0, so m_pcb_id 4 is seat 3.
    EXPECT_EQ(battle.getPCBID(), 3);
    EXPECT_EQ(battle.getScene(), 0) << "the battle state started over";
    const std::vector<std::string> commands = shell.entries();
    const auto at = std::find(commands.begin(), commands.end(), "su -c 'ifconfig eth0 10.0.0.4'");
    ASSERT_NE(at, commands.end());
    // Ends the test before at + 1 could be read past the list. The address command must be
    // followed directly by the one for the link's state, which is up because m_is_battle is true.
    ASSERT_NE(at + 1, commands.end());
    EXPECT_EQ(*(at + 1), "su -c 'ifconfig eth0 up'");
}
