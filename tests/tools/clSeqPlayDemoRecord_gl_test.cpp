// The play demo recorder through its factory on the tool scenes' data tree, ridden with
// scripted keys frame by frame as the frame loop runs it: the recording window, the
// files it leaves, and the files it leaves alone.
#include "tools/clSeqPlayDemoRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/seq/clFiberManager.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/race/RaceDrawTrace.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqRaceSingleProbe.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/ToolSceneFolder.h"

namespace {

constexpr int RECORD = 0x400;
constexpr int LEAVE = 0x100;
constexpr int VIEW = 0x2;
constexpr int WINDOW = clPlayDemoManager::WINDOW_FRAMES;
constexpr const char* GHOST = "gh_playdemo_sy.bin";
constexpr int FRAME_LIMIT = 4000;
const std::vector<std::string> KEPT = {"data/playdemo/playdemo_sy.bin", std::string("save0/ghost/") + GHOST,
                                       std::string("save1/ghost/") + GHOST};

class SeqPlayDemoRecordTest : public GLTestContext {
protected:
    void TearDown() override
    {
        nsRaceDrawTrace::SetListener({});
        m_harness.reset();
        m_demo.reset();
    }

    // The harness on course 0 with `rivals` rivals, the course's earlier record and ghost
    // in place, the work space as the race test menu's row leaves it for a normal or a
    // `bonus` race; the folder is written once a test (the costly part of a short ride).
    ScreenHarness& open(int rivals, bool bonus = false)
    {
        m_harness.reset();
        m_demo.reset();
        if (!m_prepared) {
            PrepareToolSceneFolder(m_dir.path(), rivals);
            WritePlayDemo(m_dir.path().string(), 0, {0, 0, 120, 120 + WINDOW, GHOST});
            WriteSavedGhost(m_dir.path().string(), GHOST, SampleGhost(5, 1));
            m_prepared = true;
        }
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        // A few pictures a ride: the drawing is the costly part of a frame.
        m_harness->setDrawEvery(400);
        m_harness->work().setCourse(0);
        m_harness->work().setBikeType(0);
        m_harness->work().setBikeColor(1);
        m_harness->work().setSingleLoop(bonus ? 1 : 0);
        m_demo = std::make_unique<clPlayDemoManager>();
        m_demo->writeDataInit();
        return *m_harness;
    }

    // The recorder from its factory to the fiber's end, the harness frame it had ended in;
    // `keys(frame)` answers the bits tapped on harness frame `frame`, after which
    // `after(frame)` looks on. The frame in which the race reached its goal or time-up is
    // kept (0: none).
    int ride(const std::function<int(int)>& keys, const std::function<void(int)>& after = {})
    {
        m_last = 0;
        ScreenHarness& h = *m_harness;
        m_scene = seqPlayDemoRecord(h.manager());
        EXPECT_NE(m_scene, nullptr);
        while (h.manager().getMember() && h.frameNumber() < FRAME_LIMIT) {
            const int frame = h.frameNumber() + 1;
            h.input().setAccel(0.8f);
            if (const int bits = keys(frame); bits != 0) {
                h.tap(static_cast<uint32_t>(bits));
            }
            h.frame();
            if (m_last == 0 && (h.work().isGoal() || h.work().isTimeUp())) {
                m_last = frame;
            }
            if (after) {
                after(frame);
            }
        }
        return h.frameNumber();
    }

    TempWorkDir m_dir;
    bool m_prepared = false;
    int m_last = 0;
    // The scene while it runs.
    clFiber* m_scene = nullptr;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<clPlayDemoManager> m_demo;
};

// The notice's kind: its text without the count at its end.
std::string Kind(const std::string& notice) { return notice.substr(0, notice.find_last_not_of("0123456789") + 1); }

}  // namespace

// More rivals than the lap table holds: none moves before the rolling start's 40th frame.
// The key on frame 5 opens the window at demo frame 4; a second press and the leave key
// inside the window are ignored; the leave key after it ends the race, and the ride
// leaves the ghost and the record naming it, which the demo race then selects and
// replays. The view button steps through three views. Every drawn frame binds the
// traffic models' pool 12 times.
TEST_F(SeqPlayDemoRecordTest, ARideWhoseWindowWasRiddenLeavesTheGhostAndTheRecordTheDemoRaceReplays)
{
    constexpr int KEY_FRAME = 5;
    constexpr int START = KEY_FRAME - 1;
    ScreenHarness& h = open(9);
    int binds = 0, pictures = 0;
    nsRaceDrawTrace::SetListener([&](nsRaceDrawTrace::enStep step, int, int, int) {
        binds += step == nsRaceDrawTrace::STEP_TRAFFIC_BIND ? 1 : 0;
        pictures += step == nsRaceDrawTrace::STEP_CUT_IN ? 1 : 0;
    });
    std::vector<std::string> kinds;
    std::vector<int> movable;
    int restAfterSecond = 0;
    int innerLeave = 0, leave = 0;
    // The view after each of three presses of the view button early in the race.
    int raced = 0;
    std::vector<int> views;
    std::unique_ptr<clSeqRaceSingleProbe> probe;
    const int end = ride(
        [&](int frame) {
            if (frame == KEY_FRAME || frame == KEY_FRAME + 50) {
                return RECORD;
            }
            const bool racing = h.work().isStart();
            if (raced == 2 || raced == 4 || raced == 6) {
                return VIEW;
            }
            if (innerLeave == 0 && racing && m_demo->isRecording()) {
                innerLeave = frame;
                return LEAVE;
            }
            if (leave == 0 && racing && !m_demo->isRecording()) {
                leave = frame;
                return LEAVE;
            }
            return 0;
        },
        [&](int frame) {
            if (probe == nullptr) {
                probe = std::make_unique<clSeqRaceSingleProbe>(*m_scene);
            }
            if (h.work().isStart() && ++raced > 2 && raced <= 7 && raced % 2 == 1) {
                views.push_back(probe->view());
            }
            const std::string text = m_demo->getAnnounceText();
            if (kinds.empty() || kinds.back() != Kind(text)) {
                kinds.push_back(Kind(text));
            }
            if (frame <= 41) {
                movable.push_back(clCPUSetUp::getInstance()->getEnemyMovable());
            }
            if (frame == KEY_FRAME + 50) {
                restAfterSecond = std::stoi(text.substr(Kind(text).size()));
            }
        });
    probe.reset();
    EXPECT_EQ(views, (std::vector<int>{1, 2, 0}));
    // The notices in turn.
    EXPECT_EQ(kinds, (std::vector<std::string>{"PLEACE PUSH L3 AND START RECORDING",
                                               "RECORDING.... REST TIME : ", "ALREADY RECORD."}));
    ASSERT_EQ(movable.size(), 41u);
    EXPECT_EQ(movable[39], -1);
    EXPECT_EQ(movable[40], 0);
    // The second press left the window where the first put it.
    EXPECT_EQ(restAfterSecond, START + WINDOW - (KEY_FRAME + 50));
    // The leave key inside the window went unheard; the one after it ended the race at
    // once, without a result.
    ASSERT_GT(innerLeave, 0);
    ASSERT_GT(leave, innerLeave);
    // The frame its run returns in and the one its slot is freed in.
    EXPECT_EQ(end, leave + 2);
    EXPECT_EQ(m_last, 0);
    EXPECT_GE(pictures, 3);
    EXPECT_EQ(binds, 12 * pictures);
    EXPECT_EQ(clGhostManager::getInstance(), nullptr);

    clPlayDemoManager::stPlayDemoData record;
    ASSERT_TRUE(clPlayDemoManager::decode(FileText(KEPT[0]), record));
    EXPECT_EQ(record.mode, 0);
    EXPECT_EQ(record.course, 0);
    EXPECT_EQ(record.startFrame, START);
    EXPECT_EQ(record.endFrame, START + WINDOW);
    EXPECT_EQ(std::string(record.ghostName.data()), GHOST);

    // The demo race's selection reads the record, and the ghost recorder the ridden keys
    // from the ghost it names: the bike at rest on frame 0, then the rolling start's
    // throttle of bike type 0.
    m_demo = std::make_unique<clPlayDemoManager>();
    m_demo->setDataNumber(0);
    EXPECT_EQ(m_demo->getMode(), 0);
    EXPECT_EQ(m_demo->getStartFrame(), START);
    EXPECT_EQ(m_demo->getEndFrame(), START + WINDOW);
    EXPECT_EQ(m_demo->getGhostName(), GHOST);
    clGhostManager replay(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_NONE);
    ASSERT_TRUE(replay.loadBestGhost(m_demo->getGhostName().c_str(), false, 1));
    EXPECT_EQ(replay.getBikeType(1), 0);
    stKeyData key;
    for (int frame = 0, index = 0; frame <= 10; ++frame) {
        index = replay.getKeyData(index, frame, 1, &key);
        ASSERT_GE(index, 0);
        EXPECT_FLOAT_EQ(key.accel, frame == 0 ? 0.0f : 0.9f) << frame;
    }
}

// A ride that does not end by itself after riding its whole window leaves the course's
// record and ghost as they were: killed inside the window, left before the key (after
// the rolling start or the bonus race's standing one), or
// ended by the goal or time-up before the window was over, after the result's hold of
// 170 frames (won), 270 (lost) or 320 slow frames (time-up), the picture black at once.
// The holds alone take 760 frames.
TEST_F(SeqPlayDemoRecordTest, ARideNotEndedAfterItsWholeWindowLeavesTheFilesAsTheyWere)
{
    enum emEnd { KILL, LEAVE_EARLY, WON, LOST, TIME_UP };
    struct Case {
        emEnd how;
        int hold;
        bool bonus;
    };
    for (const Case& c : {Case{KILL, 0, false}, Case{LEAVE_EARLY, 0, false}, Case{LEAVE_EARLY, 0, true},
                          Case{WON, 170, false}, Case{LOST, 270, false}, Case{TIME_UP, 320, false}}) {
        SCOPED_TRACE(testing::Message() << c.how << (c.bonus ? " bonus" : ""));
        ScreenHarness& h = open(0, c.bonus);
        std::map<std::string, std::string> before;
        for (const std::string& path : KEPT) {
            before[path] = FileText(path);
            ASSERT_FALSE(before[path].empty()) << path;
        }
        int raced = 0;
        const int end = ride(
            [&](int frame) {
                if (frame == 2 && c.how != LEAVE_EARLY) {
                    return RECORD;
                }
                return c.how == LEAVE_EARLY && raced == 3 ? LEAVE : 0;
            },
            [&](int frame) {
                raced += h.work().isStart() ? 1 : 0;
                if (c.how == KILL && frame == 100) {
                    h.manager().killAll();
                }
                if (raced != 2) {
                    return;
                }
                if (c.how == TIME_UP) {
                    h.work().setRestTime(0.05f);
                } else if (c.how == WON || c.how == LOST) {
                    clLap::_stlap* lap = clLap::getStLap(0);
                    ASSERT_NE(lap, nullptr);
                    lap->lap = h.work().getMaxLap() + 1;
                    lap->rank = c.how == WON ? 0 : 3;
                }
            });
        EXPECT_EQ(m_last > 0, c.hold > 0);
        if (c.hold > 0) {
            // The hold's frames, the one its run returns in and the one its slot is freed in.
            if (c.how == TIME_UP) {
                EXPECT_GE(end - m_last, c.hold + 2);
            } else {
                EXPECT_EQ(end - m_last, c.hold + 2);
            }
        }
        for (const std::string& path : KEPT) {
            EXPECT_EQ(FileText(path), before[path]) << path;
        }
    }
}

// A player who never falls to last place keeps the rolling start from ending by the
// ranks: it ends after 1800 frames, and the count-down's 150 follow.
TEST_F(SeqPlayDemoRecordTest, ARollingStartThePlayerNeverFallsLastInEndsAfterItsLimit)
{
    ScreenHarness& h = open(2);
    int started = 0;
    ride([&](int) { return started > 0 ? LEAVE : 0; },
         [&](int frame) {
             if (started == 0 && h.work().isStart()) {
                 started = frame;
             }
             if (clLap::_stlap* lap = clLap::getStLap(0); lap != nullptr && started == 0) {
                 lap->rank = 0;
             }
         });
    EXPECT_EQ(started, clSeqPlayDemoRecord::ROLLING_START_LIMIT + clSeqPlayDemoRecord::COUNT_DOWN_FRAMES + 1);
}
