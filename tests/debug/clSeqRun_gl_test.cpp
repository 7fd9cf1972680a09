/*
 * Plays the free run, the test run and the obstacle row under a fake clock, with presses and stick
 * values given by frame number. The entry functions keep the running scene in l_scene; after each
 * drawn frame run() first records the scene, camera and console state in m_seen and then sets the
 * input for the next frame. A press given for frame 3 therefore shows at the earliest one frame
 * later, and the tests pick their m_seen entries accordingly. The camera tables are shared by all
 * tests, so the fixture saves and restores them.
 */
#include "debug/clSeqRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/math/clVector3d.h"
#include "common/seq/clSeqControl.h"
#include "debug/clChaseCameraPanel.h"
#include "debug/clSeqDebugRun.h"
#include "debug/clSeqObstacleHitTest.h"
#include "race/clBikeCamera.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

constexpr int PANEL = 0x8;
constexpr int CAMERA = 0x2;
constexpr int CRASH = 0x800;
constexpr int LEAVE = 0x100;
constexpr int STICK_UP = 0x10000000;
constexpr int STICK_DOWN = 0x20000000;
constexpr int CAMERA_PAGE = 2;

clSeqRun* l_scene = nullptr;

void RunEntry(clFiberManager& manager) { l_scene = static_cast<clSeqRun*>(seqRun(manager)); }
void TestRunEntry(clFiberManager& manager) { l_scene = static_cast<clSeqRun*>(seqOrbistenRun(manager)); }
void ObstacleRowEntry(clFiberManager& manager) { l_scene = static_cast<clSeqRun*>(seqObstacleHitTest(manager)); }

// What the test sees after each drawn frame of the free run.
struct stSeen {
    int row = -1;
    int camera = -1;
    bool panel = false;
    float projection = 0.0f;
    int viewMode = -1;
    float eyeDistance = 0.0f;
    std::vector<std::string> lines;
    std::string position;  // the last two rows from column 1 on
    std::string lap;
    std::string height;  // row 14 from column 1 on
    std::vector<stVector3> obstacles;
};

class FreeRunTest : public RaceTreeTest {
protected:
    void SetUp() override
    {
        RaceTreeTest::SetUp();
        l_scene = nullptr;
        // The panel edits these tables in place, so a copy of each bike's views is kept for
        // TearDown; otherwise one test's edits would be the next one's starting values.
        for (int bike = 0; bike < clEffBikeType::NUM; ++bike) {
            for (int view = 0; view < clBikeCamera::VIEW_NUM; ++view) {
                m_tables[bike][view] = clBikeCamera::getCameraData(bike)[view];
            }
        }
    }
    void TearDown() override
    {
        for (int bike = 0; bike < clEffBikeType::NUM; ++bike) {
            for (int view = 0; view < clBikeCamera::VIEW_NUM; ++view) {
                clBikeCamera::getEditableCameraData(bike)[view] = m_tables[bike][view];
            }
        }
        RaceTreeTest::TearDown();
    }

    // Runs the free run: `keys` are the bits pressed on a frame, `axis0` the stick's x
    // from a frame on; the loop ends `frames` frames in.
    void run(const std::map<int, int>& keys, const std::map<int, float>& axis0, int frames,
             tSeqCreator entry = &RunEntry, int page = CAMERA_PAGE)
    {
        m_seen.clear();
        FakeClock clock;
        // Selects the console page for the length of the run; the rows that see_ reads are those
        // of this page.
        ConsolePage shown(page);
        const stSeqCreatorTable creators = table(SEQ_ID_RUN, entry);
        clSeqControl control(creators, clock);
        control.selectFirst(SEQ_ID_RUN);
        FakeInputDevice& input = m_harness->input();
        int frame = 0;
        control.setDrawnFrameHook([&] {
            // The scene can end before the loop does, as after a leave press, and its pointer is
            // then stale. Recording stops there, so m_seen.back() is the scene's last living
            // frame.
            if (l_scene != nullptr && control.isAlive(l_scene)) {
                see_();
            }
            // Buttons last one frame, so two entries for the same key two frames apart count as
            // two presses. The stick is not released here: an axis value holds until a later entry
            // replaces it.
            input.release(~0);
            if (const auto key = keys.find(frame); key != keys.end()) {
                input.press(key->second);
            }
            if (const auto x = axis0.find(frame); x != axis0.end()) {
                input.setAxis(0, x->second);
            }
            // Asks for the end on every frame from the limit on, whichever sequence is running by
            // then.
            if (frame >= frames) {
                control.change(SEQ_ID_MAX);
            }
            frame += 1;
        });
        control.run();
        // The device belongs to the harness and outlives the run, so a stick left over would steer
        // the next one. The accelerator is set and cleared by the caller.
        input.setAxis(0, 0.0f);
    }

    // The panel's, the camera entry's and the console's state now.
    void see_()
    {
        stSeen seen;
        seen.row = l_scene->getPanel().getRow();
        seen.panel = l_scene->getPanel().isOn();
        seen.camera = l_scene->getCameraNo();
        // Read from the camera table of the ridden bike and not from the panel, so an edit counts
        // only if it reached the table.
        const stBikeCameraData& entry = clBikeCamera::getCameraData(m_harness->work().getBikeType())[seen.camera];
        seen.projection = entry.angle;
        seen.viewMode = entry.viewMode;
        // Without a player bike the eye distance stays 0.
        if (const clPlayerBike* bike = m_harness->work().getPlayer()) {
            clVector3d eye, gaze, up;
            bike->getLookAt(&eye, &gaze, &up);
            // Elements 12 to 14 of the posture matrix are the bike's position.
            const clMatrix& at = bike->getPostureMatrix();
            seen.eyeDistance = std::hypot(eye.x - at.m[12], eye.y - at.m[13], eye.z - at.m[14]);
        }
        for (int row = 0; row < clConsole::height; ++row) {
            seen.lines.push_back(ConsolePage::line(row, 0));
        }
        seen.position = ConsolePage::line(clConsole::height - 2, 1);
        seen.lap = ConsolePage::line(clConsole::height - 1, 1);
        seen.height = ConsolePage::line(14, 1);
        seen.obstacles = l_scene->getObstaclePlaces();
        m_seen.push_back(seen);
    }

    std::array<std::array<stBikeCameraData, clBikeCamera::VIEW_NUM>, clEffBikeType::NUM> m_tables{};
    std::vector<stSeen> m_seen;
};

TEST_F(FreeRunTest, TheReadOutsShowTheBikeCameraTwoPullsBackInAWipeOutAndButtonEightLeaves)
{
    // Camera No. 2 at frame 3, the crash test at 8, leaving at 16.
    m_harness->input().setAccel(1.0f);
    run({{3, CAMERA}, {8, CRASH}, {16, LEAVE}}, {}, 40);
    m_harness->input().setAccel(0.0f);
    EXPECT_EQ(l_switched, SEQ_ID_TOP);
    ASSERT_GE(m_seen.size(), 14u);
    // rfind with start position 0 can match only at the beginning, so comparing with 0 means
    // "starts with".
    EXPECT_EQ(m_seen[2].lines[26].rfind("CAMERA No1", 0), 0u) << m_seen[2].lines[26];
    EXPECT_EQ(m_seen[6].camera, 1);
    EXPECT_EQ(m_seen[6].lines[26].rfind("CAMERA No2", 0), 0u) << m_seen[6].lines[26];
    // Entry 6 comes before the crash press of frame 8 and entry 13 after it, both with camera No.
    // 2, so the added distance is due to the wipe-out.
    EXPECT_GT(m_seen[13].eyeDistance, m_seen[6].eyeDistance + 5.0f)
        << m_seen[6].eyeDistance << " " << m_seen[13].eyeDistance;
    const stSeen& seen = m_seen.back();
    EXPECT_EQ(seen.position.rfind("player pos info[x:", 0), 0u) << seen.position;
    EXPECT_EQ(seen.lap.rfind("player lap info[lap:0, point:", 0), 0u) << seen.lap;
}

TEST_F(FreeRunTest, ThePanelCursorCyclesOverItsEightRowsAndTheStickEditsTheRow)
{
    // Panel on; up from row 0 to the view mode, half a stick, then a full one towards the
    // other mode; down back to row 0 and the stick fully right for ten frames.
    const float towardsOther =
        clBikeCamera::getCameraData(m_harness->work().getBikeType())[0].viewMode != 0 ? -1.0f : 1.0f;
    run({{3, PANEL}, {5, STICK_UP}, {13, STICK_DOWN}},
        {{6, 0.5f}, {9, towardsOther}, {11, 0.0f}, {15, 1.0f}, {25, 0.0f}}, 30);
    ASSERT_GE(m_seen.size(), 28u);
    EXPECT_TRUE(m_seen[4].panel);
    // Up from row 0 wraps to the last row, and the press down on frame 13 wraps back to 0.
    EXPECT_EQ(m_seen[6].row, clChaseCameraPanel::VIEW_MODE_ROW);
    EXPECT_EQ(m_seen[9].viewMode, m_seen[5].viewMode) << "half a stick changes nothing";
    EXPECT_NE(m_seen[12].viewMode, m_seen[5].viewMode);
    EXPECT_EQ(m_seen[14].row, 0);
    // The stick is set after frame 15 and centred after frame 25, so ten frames read it at full:
    // 10 * 0.25 = 2.5.
    EXPECT_NEAR(m_seen[27].projection - m_seen[14].projection, 10 * 0.25f, 1e-3f);
    const std::vector<std::string>& lines = m_seen.back().lines;
    EXPECT_EQ(lines[27].rfind("AJUST!", 0), 0u);
    EXPECT_EQ(lines[28].rfind(">> projection    : ", 0), 0u) << lines[28];
    EXPECT_EQ(lines[35].rfind("   view mode     : ", 0), 0u) << lines[35];
}

TEST_F(FreeRunTest, TheTestRunCyclesThreeCamerasAndShowsTheBikesHeight)
{
    // Three presses with a released frame between them step the camera 0, 1, 2 and back to 0. The
    // height is printed on page 8, not on the camera page.
    run({{3, CAMERA}, {5, CAMERA}, {7, CAMERA}}, {}, 10, &TestRunEntry, 8);
    ASSERT_GE(m_seen.size(), 9u);
    EXPECT_EQ(m_seen[4].camera, 1);
    EXPECT_EQ(m_seen[6].camera, 2);
    EXPECT_EQ(m_seen[8].camera, 0);
    EXPECT_EQ(m_seen[8].height.rfind("player height[", 0), 0u) << m_seen[8].height;
}

TEST_F(FreeRunTest, TheObstacleRowStandsSixtyApartAheadOfTheStart)
{
    run({}, {}, 3, &ObstacleRowEntry);
    ASSERT_GE(m_seen.size(), 2u);
    const std::vector<stVector3>& row = m_seen[0].obstacles;
    ASSERT_EQ(row.size(), 27u);
    const stVector3 start = {clEffCourseType(0).getX(), 0.0f, clEffCourseType(0).getZ()};
    const auto along = [&](const stVector3& p) { return std::hypot(p.x - start.x, p.z - start.z); };
    EXPECT_NEAR(along(row[0]), 60.0f, 0.5f);
    // Obstacle i stands 60 * (i + 1) from the start, so the last is at 27 * 60 = 1620. Together
    // with the gaps of 60 checked below, this leaves hardly any room for a bend in the row.
    EXPECT_NEAR(along(row[26]), 1620.0f, 1.0f);
    for (std::size_t i = 1; i < row.size(); ++i) {
        EXPECT_NEAR(std::hypot(row[i].x - row[i - 1].x, row[i].z - row[i - 1].z), 60.0f, 0.05f) << i;
    }
}

}  // namespace
