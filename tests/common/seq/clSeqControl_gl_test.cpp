#include "common/seq/clSeqControl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clConsole.h"
#include "common/io/clCoin.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clMenuInput.h"
#include "common/io/clTestDrive.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "common/system/clAppSystem.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clTerminationSignal.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeLinkService.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/FakeSequenceSetUpService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/OperatorSettingsWriter.h"
#include "tests/support/common/PendingInput.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// What the probe sequence does: its drawn frames take `drawSeconds[draw index]` (default
// 0.001 s) of the fake clock, `onTurn` runs at each turn with the turn's number.
struct stScenario {
    FakeClock* clock = nullptr;
    std::map<int, double> drawSeconds;
    std::function<void(int turn)> onTurn;
    std::vector<int> drawsAtTurn;  // drawn frames finished before each turn
    int draws = 0;
    int creations = 0;
    std::vector<int> creationFrames;  // the input update count when an entry ran
    std::vector<std::vector<std::string>> commandsAtCreation;
    FakeShell* recorder = nullptr;
    FakeInputDevice* input = nullptr;
};

stScenario* g_scenario = nullptr;

class ProbeFiber : public clFiber {
public:
    void draw() override
    {
        auto found = g_scenario->drawSeconds.find(g_scenario->draws);
        g_scenario->clock->advance(found == g_scenario->drawSeconds.end() ? 0.001 : found->second);
        g_scenario->draws += 1;
    }
    void run(void*)
    {
        for (int turn = 1;; ++turn) {
            g_scenario->drawsAtTurn.push_back(g_scenario->draws);
            if (g_scenario->onTurn) {
                g_scenario->onTurn(turn);
            }
            yield();
        }
    }
};

void ProbeEntry(clFiberManager& manager)
{
    g_scenario->creations += 1;
    g_scenario->creationFrames.push_back(g_scenario->input->updates());
    g_scenario->commandsAtCreation.push_back(g_scenario->recorder->entries());
    ProbeFiber* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

stSeqCreatorTable ProbeTable()
{
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &ProbeEntry;
    }
    return table;
}

class FrameLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestWindow());
        DropPendingInput();
        {
            TempWorkDir empty;
            clConfig::init();  // the defaults: a catch-up holds for 30 drawn frames
        }
        clAppSystem::create();
        scenario.clock = &clock;
        scenario.recorder = &recorder;
        scenario.input = input.get();
        g_scenario = &scenario;
    }
    void TearDown() override
    {
        g_scenario = nullptr;
        // The controller makes the settings store when none exists and leaves it to
        // start-up to delete.
        clTestModeManager::destroy();
        clAppSystem::destroy();
        SDL_Quit();
    }

    // Runs the loop until the probe ends it at `lastTurn`.
    void runUntilTurn(int lastTurn, clSeqControl& control)
    {
        auto onTurn = scenario.onTurn;
        scenario.onTurn = [&, onTurn, lastTurn](int turn) {
            if (onTurn) {
                onTurn(turn);
            }
            if (turn == lastTurn) {
                control.change(SEQ_ID_MAX);
            }
        };
        control.run();
    }

    // Update-only frames that followed drawn frame `k` (1-based).
    int updateOnlyAfterDraw(int k) const
    {
        int turnsSeeing = 0;
        for (int draws : scenario.drawsAtTurn) {
            turnsSeeing += draws == k ? 1 : 0;
        }
        return turnsSeeing - 1;
    }

    TempWorkDir work;
    FakeClock clock;
    FakeShell recorder;
    std::unique_ptr<FakeInputDevice> input = std::make_unique<FakeInputDevice>();
    stScenario scenario;
    stSeqCreatorTable table = ProbeTable();
};

TEST_F(FrameLoopTest, ASlowDrawnFrameSetsTheCatchUpCount)
{
    struct Case {
        double seconds;
        int updateOnly;
    };
    const Case cases[] = {{0.02, 1}, {0.04, 2}, {0.0167, 0}};
    for (const Case& c : cases) {
        scenario = stScenario{&clock, {{2, c.seconds}}, nullptr, {}, 0, 0, {}, {}, &recorder, input.get()};
        clSeqControl control(table, clock);
        control.setFrameSkip(true);
        int skipCountSeen = -1;
        scenario.onTurn = [&](int) {
            if (scenario.draws == 3 && skipCountSeen < 0) {
                skipCountSeen = control.getSkipCount();
            }
        };
        runUntilTurn(12, control);
        EXPECT_EQ(updateOnlyAfterDraw(1), 0) << c.seconds;
        EXPECT_EQ(updateOnlyAfterDraw(3), c.updateOnly) << c.seconds;
        if (c.updateOnly > 0) {
            EXPECT_EQ(skipCountSeen, c.updateOnly) << c.seconds;
        }
    }
}

TEST_F(FrameLoopTest, AFastFrameIsPaddedToOneSixtiethOfASecond)
{
    clSeqControl control(table, clock);
    runUntilTurn(4, control);
    const std::vector<int64_t> sleeps = clock.sleeps();
    ASSERT_FALSE(sleeps.empty());
    // A drawn frame of 0.001 s sleeps the rest of 0.016666668 s, rounded to single precision.
    EXPECT_NEAR(static_cast<double>(sleeps.front()), 15666668.0, 2.0);
}

// The developers' console's statistics line shows what the frame loop measured on its
// clock, each as a share of a 1/60 s frame averaged over 30 drawn frames: the sequences'
// work (2 ms a turn), the drawing (1 ms a frame), the console and the swap (no time on
// this clock). The drawing counts are the model draws', none here.
TEST_F(FrameLoopTest, TheConsolesStatisticsLineShowsTheFramesMeasuredTimes)
{
    clPerformanceMonitor monitor;
    clConsole::Init();
    clSeqControl control(table, clock);
    scenario.onTurn = [&](int) { clock.advance(0.002); };
    std::string line;
    control.setDrawnFrameHook([&] {
        const char* text = clConsole::GetLine(0);
        line.assign(text, strnlen(text, static_cast<std::size_t>(clConsole::width)));
    });
    runUntilTurn(40, control);
    clConsole::Quit();
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1),
              "JOB:0.1200 DRAW:0.0600(0000/0000) CONS:0.0000 SWAP:0.0000");
}

TEST_F(FrameLoopTest, TheCatchUpCountHoldsForFrameSkipCountDrawnFrames)
{
    clSeqControl control(table, clock);
    control.setFrameSkip(true);
    scenario.drawSeconds = {{0, 0.02}};  // the first drawn frame is slow
    runUntilTurn(90, control);
    // The slow frame and the next 29 drawn frames are each followed by one update-only frame.
    for (int k = 1; k <= 30; ++k) {
        EXPECT_EQ(updateOnlyAfterDraw(k), 1) << k;
    }
    EXPECT_EQ(updateOnlyAfterDraw(31), 0);
    EXPECT_EQ(updateOnlyAfterDraw(32), 0);
}

TEST_F(FrameLoopTest, SwitchingFrameSkipOffEndsACatchUpAtOnce)
{
    clSeqControl control(table, clock);
    control.setFrameSkip(true);
    scenario.drawSeconds = {{0, 0.06}};  // three update-only frames would follow
    scenario.onTurn = [&](int turn) {
        if (turn == 2) {  // the first update-only frame
            control.setFrameSkip(false);
        }
    };
    const std::size_t sleepsBefore = clock.sleeps().size();
    runUntilTurn(6, control);
    EXPECT_EQ(updateOnlyAfterDraw(1), 1);
    EXPECT_EQ(updateOnlyAfterDraw(2), 0);
    EXPECT_EQ(control.getSkipCount(), 0);
    EXPECT_EQ(control.getSkipHold(), 0);
    EXPECT_GT(clock.sleeps().size(), sleepsBefore);
}

TEST_F(FrameLoopTest, ChangingToTheRunningIdRecreatesItInTheThirdFrameAfterSyncAndTheCacheDrop)
{
    clSeqControl control(table, clock);
    int changeFrame = 0;
    scenario.onTurn = [&](int turn) {
        if (turn == 3 && scenario.creations == 1) {
            changeFrame = scenario.input->updates();
            control.change(SEQ_ID_MAIN);
        }
        if (scenario.creations == 2 && turn == 2) {
            control.change(SEQ_ID_MAX);
        }
    };
    control.run();
    ASSERT_EQ(scenario.creations, 2);
    EXPECT_EQ(scenario.creationFrames[1], changeFrame + 3);
    const std::vector<std::string>& commands = scenario.commandsAtCreation[1];
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], "sync()");
    EXPECT_EQ(commands.back(), "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'");
}

TEST_F(FrameLoopTest, AnIdAboveThirteenEndsRunOnceTheLastSequenceIsGone)
{
    clSeqControl control(table, clock);
    int changeFrame = 0;
    scenario.onTurn = [&](int turn) {
        if (turn == 2) {
            changeFrame = scenario.input->updates();
            control.change(static_cast<enSeqId>(14));
        }
    };
    control.run();
    EXPECT_EQ(scenario.input->updates(), changeFrame + 3);
    EXPECT_FALSE(control.getMember());
    EXPECT_EQ(scenario.creations, 1);
}

void PushWindowEvent(Uint8 type, SDLKey key = SDLK_UNKNOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The exit request, however it comes (the input device's own flag, Q released, the
// window closed, SIGTERM), ends run in an orderly way: raised while a sequence plays, and
// raised before the first frame, during start-up, when the first sequence is still
// waiting for its first turn in the frame that sees the request.
TEST_F(FrameLoopTest, TheExitRequestEndsRunInAnOrderlyWay)
{
    clTerminationSignal termination;
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"the device's flag", [&] { scenario.input->raiseExit(); }},
        {"Q", [] { PushWindowEvent(SDL_KEYUP, SDLK_q); }},
        {"window closed", [] { PushWindowEvent(SDL_QUIT); }},
        {"SIGTERM", [] { raise(SIGTERM); }},
    };
    for (const auto& [what, request] : requests) {
        for (const int requestTurn : {0, 5}) {  // 0: before the first frame
            input.reset();
            input = std::make_unique<FakeInputDevice>();
            scenario = stScenario{};
            scenario.clock = &clock;
            scenario.recorder = &recorder;
            scenario.input = input.get();
            clSeqControl control(table, clock);
            int lastTurn = 0;
            bool stoppedByTheTest = false;
            scenario.onTurn = [&, request = request](int turn) {
                lastTurn = turn;
                if (turn == requestTurn) {
                    request();
                }
                if (turn == 100) {  // the request was lost
                    stoppedByTheTest = true;
                    control.change(SEQ_ID_MAX);
                }
            };
            if (requestTurn == 0) {
                request();
            }
            control.run();
            EXPECT_FALSE(stoppedByTheTest) << what << " at turn " << requestTurn;
            EXPECT_LE(lastTurn, std::max(requestTurn, 1)) << what << " at turn " << requestTurn;
            EXPECT_FALSE(control.getMember()) << what << " at turn " << requestTurn;
            EXPECT_GE(control.getSeqId(), SEQ_ID_MAX) << what << " at turn " << requestTurn;
            clTerminationSignal::clear();
        }
    }
}

TEST_F(FrameLoopTest, TheControllerMakesTheCabinetObjectsWithTheFactoryPricesAndDeletesThem)
{
    {
        clSeqControl control(table, clock);
        clCoin* coin = teSingleton<clCoin>::getInstance();
        ASSERT_NE(coin, nullptr);
        EXPECT_NE(clLampSwitch::getInstance(), nullptr);
        EXPECT_FALSE(coin->isFreePlay());
        EXPECT_EQ(coin->getCost(clCoin::COST_START), 2);
        EXPECT_EQ(coin->getCost(clCoin::COST_CONTINUE), 2);
        EXPECT_FALSE(coin->getTestMode());
        EXPECT_FALSE(control.getCreditDisplay()->freePlay);
    }
    EXPECT_EQ(teSingleton<clCoin>::getInstance(), nullptr);
    EXPECT_EQ(clLampSwitch::getInstance(), nullptr);
    // The input device was the test's own, not the controller's to delete.
    EXPECT_EQ(clInputDevice::getInstance(), input.get());
}

TEST_F(FrameLoopTest, TheRankingDataLivesFromTheControllersConstructionToItsDeletion)
{
    FakeRaceService race;
    std::vector<std::string> lifecycle;
    std::vector<bool> heldAtTurn;
    nsLifecycle::setRecorder(&lifecycle);
    {
        clSeqControl control(table, clock);
        EXPECT_TRUE(race.hasRankingData());
        scenario.onTurn = [&](int) { heldAtTurn.push_back(race.hasRankingData()); };
        runUntilTurn(3, control);
    }
    nsLifecycle::setRecorder(nullptr);
    EXPECT_FALSE(race.hasRankingData());
    EXPECT_EQ(heldAtTurn, (std::vector<bool>{true, true, true}));
    // Made after the GL lights and before the coin counter, deleted in the mirror order.
    const std::vector<std::string> order = {"+clLightControl", "+clRankingDataManager", "+clCoin",
                                            "-clCoin",         "-clRankingDataManager", "-clLightControl"};
    std::vector<std::string> seen;
    for (const std::string& entry : lifecycle) {
        if (std::find(order.begin(), order.end(), entry) != order.end()) {
            seen.push_back(entry);
        }
    }
    EXPECT_EQ(seen, order);
}

TEST_F(FrameLoopTest, TheOperatorSettingsSetThePricesFreePlayAndTheScreenTimeLimits)
{
    stOperatorSettings settings;
    settings.gameCost = 3;
    settings.continueCost = 1;
    settings.freePlay = true;
    settings.selectTime = 0;
    MakeSaveArea(work.path().string());
    WriteOperatorSettings(work.path().string(), settings);
    ASSERT_EQ(clTestModeManager::getInstance(), nullptr);
    clSeqControl control(table, clock);
    clTestModeManager* store = clTestModeManager::getInstance();
    ASSERT_NE(store, nullptr);
    clCoin* coin = clCoin::getInstance();
    EXPECT_EQ(coin->getCost(clCoin::COST_START), 3);
    EXPECT_EQ(coin->getCost(clCoin::COST_CONTINUE), 1);
    EXPECT_TRUE(coin->isFreePlay());
    EXPECT_TRUE(control.getCreditDisplay()->freePlay);
    EXPECT_EQ(&clConfig::getSeqTimer(), &clConfig::getSeqTimer(clConfig::SELECT_TIMER_SHORT));

    std::map<int, int> rows;
    scenario.onTurn = [&](int turn) {
        rows[turn] = control.getCreditDisplay()->animIndex;
        if (turn == 2) {
            scenario.input->press(0x20000, clInputDevice::BACKEND_JOYPAD);
        } else if (turn == 6) {
            store->m_free_play = false;  // as the test mode would change it
        }
    };
    runUntilTurn(8, control);
    EXPECT_EQ(coin->getCoin(0, true), 0) << "SERVICE adds no credit in free play";
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[6], 1);
    EXPECT_EQ(rows[7], 0) << "the credit display follows the stored setting";
}

// The sequences read their shared settings once the cabinet objects exist and before the
// coin takes the operator's prices.
TEST_F(FrameLoopTest, TheSequencesSetUpOnceBetweenTheCabinetObjectsAndTheCoinPrices)
{
    stOperatorSettings settings;
    settings.gameCost = 3;
    MakeSaveArea(work.path().string());
    WriteOperatorSettings(work.path().string(), settings);
    FakeSequenceSetUpService sequences;
    bool cabinetObjectsMade = false;
    int startCost = -1;
    sequences.onSetUp = [&] {
        cabinetObjectsMade = clLampSwitch::getInstance() != nullptr && clCoin::getInstance() != nullptr;
        startCost = cabinetObjectsMade ? clCoin::getInstance()->getCost(clCoin::COST_START) : -1;
    };
    clSeqControl control(table, clock);
    EXPECT_EQ(sequences.calls, 1);
    EXPECT_TRUE(cabinetObjectsMade);
    EXPECT_EQ(startCost, 2) << "the coin's own price: the operator's comes after";
    EXPECT_EQ(clCoin::getInstance()->getCost(clCoin::COST_START), 3);
    runUntilTurn(3, control);
    EXPECT_EQ(sequences.calls, 1) << "the frames do not set the sequences up again";
}

TEST_F(FrameLoopTest, TheControllerLeavesTheSettingsStoreItMadeToStartUp)
{
    {
        clSeqControl control(table, clock);
        EXPECT_NE(clTestModeManager::getInstance(), nullptr);
    }
    EXPECT_NE(clTestModeManager::getInstance(), nullptr);
}

TEST_F(FrameLoopTest, EveryFrameUpdatesTheSoundServiceAndACoinPlaysTheCreditSoundThroughIt)
{
    FakeSoundService sound;
    std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
    clSystemJ8::sm_jamma_flag = true;
    clSeqControl control(table, clock);
    scenario.onTurn = [&](int turn) {
        if (turn == 2) {
            j8jvio[1].coin[0].coin = 1;
        }
    };
    runUntilTurn(5, control);
    clSystemJ8::sm_jamma_flag = false;
    EXPECT_EQ(sound.updates, scenario.input->updates());
    EXPECT_GE(sound.updates, 5);
    EXPECT_EQ(sound.oneshots, (std::vector<int>{clCoin::CREDIT_SOUND}));
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 1);
}

TEST_F(FrameLoopTest, AJoystickServicePressIsACreditOnTheCreditDisplay)
{
    clSeqControl control(table, clock);
    std::map<int, int> shown;
    scenario.onTurn = [&](int turn) {
        shown[turn] = control.getCreditDisplay()->coin;
        if (turn == 2) {
            scenario.input->press(0x20000, clInputDevice::BACKEND_BOARD);  // the board's comes through its counter
        } else if (turn == 4) {
            scenario.input->release(0x20000);
            scenario.input->press(0x20000, clInputDevice::BACKEND_JOYPAD);
        }
    };
    runUntilTurn(8, control);
    EXPECT_EQ(shown[4], 0);
    // Pressed during turn 4, read by frame 5's input update, credited by frame 6's system update.
    EXPECT_EQ(shown[6], 0);
    EXPECT_EQ(shown[7], 1);
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 1);
}

TEST_F(FrameLoopTest, TheSystemUpdateStepsTheMenuInputAndTheSoakTestInput)
{
    clTestDrive drive;
    clSeqControl control(table, clock);
    clMenuInput* menu = clMenuInput::create();
    menu->setEnable(true);
    scenario.input->setHandle(-1.0f);
    std::vector<int> moves;
    std::vector<float> throttle;
    scenario.onTurn = [&](int) {
        moves.push_back(menu->getMoveCursor());
        throttle.push_back(clInputDevice::getInstance()->getAccel());
    };
    runUntilTurn(3, control);
    clMenuInput::destroy();
    // The soak test adds full throttle from its first update on; the system update
    // steps it after the menu input, so the first turn sees the lean move alone.
    EXPECT_EQ(moves, (std::vector<int>{-1, 0, 0}));
    EXPECT_EQ(throttle, (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(FrameLoopTest, TheLinkIsUpdatedOnceAFrameAndFlushedAtTheEndOfEveryFrameDrawnOrNot)
{
    FakeLinkService link;
    clSeqControl control(table, clock);
    control.setFrameSkip(true);
    scenario.drawSeconds = {{1, 0.04}};  // a slow drawn frame: update-only frames follow it
    std::vector<std::size_t> callsAtTurn;
    scenario.onTurn = [&](int) { callsAtTurn.push_back(link.calls.size()); };
    runUntilTurn(8, control);
    ASSERT_GE(link.calls.size(), 16u);
    for (std::size_t i = 0; i + 1 < link.calls.size(); i += 2) {
        EXPECT_EQ(link.calls[i], "update") << i;
        EXPECT_EQ(link.calls[i + 1], "flush") << i;
    }
    // Each sequence turn runs between its frame's update and its flush.
    for (std::size_t turn = 0; turn < callsAtTurn.size(); ++turn) {
        EXPECT_EQ(callsAtTurn[turn] % 2, 1u) << turn;
    }
    EXPECT_EQ(static_cast<int>(link.calls.size()) / 2, scenario.input->updates());
    EXPECT_GT(updateOnlyAfterDraw(2), 0);
}

TEST_F(FrameLoopTest, TheBattleDelayRunsOutAfterSixtySystemUpdates)
{
    clSeqControl control(table, clock);
    std::vector<int> delays;
    scenario.onTurn = [&](int) { delays.push_back(control.getBattleDelay()); };
    runUntilTurn(62, control);
    // The turn of frame n sees the delay after n system updates.
    EXPECT_EQ(delays[58], 1);  // 59 updates
    EXPECT_EQ(delays[59], 0);  // 60 updates: the 61st is the first to update the battle state
    EXPECT_EQ(delays[61], 0);
}

TEST_F(FrameLoopTest, TheSoundStopKeyStopsTheBikeSoundsOncePerPressOnEitherBackEnd)
{
    struct Case {
        unsigned char backend;
    };
    for (const Case& c : {Case{clInputDevice::BACKEND_BOARD}, Case{clInputDevice::BACKEND_JOYPAD}}) {
        FakeRaceService race;
        clSeqControl control(table, clock);
        std::map<int, int> stops;
        scenario = stScenario{&clock, {}, nullptr, {}, 0, 0, {}, {}, &recorder, input.get()};
        scenario.onTurn = [&](int turn) {
            stops[turn] = race.bikeSoundStops;
            if (turn == 2) {
                scenario.input->press(0x10, c.backend);
            }
        };
        runUntilTurn(6, control);
        scenario.input->release(0x10);
        // Pressed during turn 2, read and acted on by frame 3's system update; held
        // after that, it is not newly pressed again.
        EXPECT_EQ(stops[2], 0) << int(c.backend);
        EXPECT_EQ(stops[3], 1) << int(c.backend);
        EXPECT_EQ(race.bikeSoundStops, 1) << int(c.backend);
    }
}

TEST_F(FrameLoopTest, TheSoundStopKeyWithoutARaceServiceIsIgnoredAndTheLoopGoesOn)
{
    clSeqControl control(table, clock);
    int turns = 0;
    scenario.onTurn = [&](int turn) {
        turns = turn;
        if (turn == 2) {
            scenario.input->press(0x10, clInputDevice::BACKEND_ALL);
        }
    };
    runUntilTurn(5, control);
    scenario.input->release(0x10);
    EXPECT_EQ(turns, 5);
}

}  // namespace
