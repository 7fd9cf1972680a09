// The goal scenes' timelines by variant, bike and outcome, and the start frame they
// build on the centre line.
#include "seq/goal/GoalDemoVariant.h"

#include <gtest/gtest.h>

#include "race/coll/clGroundColl.h"
#include "race/setup/stCPULine.h"
#include "seq/goal/clGoalDemoScene.h"

namespace {

// Marks a step that a variant leaves out: the guest's release everywhere but in INTRUDE, and the
// end of the sway in PLAIN.
constexpr int N = stGoalDemoVariant::NONE;

TEST(GoalDemoTimelineTest, EachVariantPlacesItsStepsFromTheBikesAccelerationFrame)
{
    struct Case {
        const char* name;
        const stGoalDemoVariant& variant;
        int bike;
        bool won;
        // The rows fill this in the order accel, swayOff, release, burning, guestRelease, resist,
        // gaze, end.
        stGoalDemoTimeline expected;
    };
    // For SINGLE with accel 140 the steps are 140 - 20 = 120, 140 + 40 = 180, 140 + 55 = 195, 140
    // + 145 = 285 and 140 + 195 = 335. The end hangs on the outcome: 140 + 185 = 325 after a win,
    // 220 + 145 = 365 after a loss. It may fall before the gaze step.
    const Case cases[] = {
        {"single win naked", nsGoalDemo::SINGLE, 0, true, {140, 120, 180, 195, N, 285, 335, 325}},
        {"single loss super sports", nsGoalDemo::SINGLE, 1, false, {220, 200, 260, 275, N, 365, 415, 365}},
        {"single loss american", nsGoalDemo::SINGLE, 3, false, {150, 130, 190, 205, N, 295, 345, 295}},
        {"join-in win naked", nsGoalDemo::INTRUDE, 0, true, {140, 120, 180, 195, 215, 305, 355, 325}},
        {"battle big scooter", nsGoalDemo::BATTLE, 2, false, {200, 180, 240, 255, N, 345, 395, 400}},
        {"battle motard won", nsGoalDemo::BATTLE, 4, true, {180, 160, 220, 235, N, 325, 375, 380}},
        {"plain loss super sports", nsGoalDemo::PLAIN, 1, false, {220, N, 280, 295, N, 385, 435, 455}},
        // A bike type from outside the five is held to them.
        {"single win type 9", nsGoalDemo::SINGLE, 9, true, {180, 160, 220, 235, N, 325, 375, 365}},
    };
    for (const Case& c : cases) {
        const stGoalDemoTimeline t = MakeGoalDemoTimeline(c.variant, c.bike, c.won);
        const stGoalDemoTimeline& e = c.expected;
        EXPECT_EQ(t.accel, e.accel) << c.name;
        EXPECT_EQ(t.swayOff, e.swayOff) << c.name;
        EXPECT_EQ(t.release, e.release) << c.name;
        EXPECT_EQ(t.burning, e.burning) << c.name;
        EXPECT_EQ(t.guestRelease, e.guestRelease) << c.name;
        EXPECT_EQ(t.resist, e.resist) << c.name;
        EXPECT_EQ(t.gaze, e.gaze) << c.name;
        EXPECT_EQ(t.end, e.end) << c.name;
    }
}

TEST(GoalDemoStartFrameTest, TheFrameFacesTheNextCentreLinePoint)
{
    clGroundColl::setGround(nullptr, nullptr);
    stCenterLine centre;
    // Point 0 looks along +z and point 1 along +x. Points 2 and 3 coincide, so point 2 has no
    // direction; from point 3 back to point 0 is (-10, 0, -10), which normalises to -0.7071 on
    // both axes.
    centre.point = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}};
    struct Case {
        int index;
        stVector3 at;
        stVector3 forward;
    };
    // The last point looks back at point 0; past the end is the last point; a point on
    // the next one has no axes.
    for (const Case& c : {Case{0, {0, 0, 0}, {0, 0, 1}}, Case{1, {0, 0, 10}, {1, 0, 0}},
                          Case{2, {10, 0, 10}, {0, 0, 0}}, Case{3, {10, 0, 10}, {-0.70710677f, 0, -0.70710677f}},
                          Case{125, {10, 0, 10}, {-0.70710677f, 0, -0.70710677f}}}) {
        // Elements 12 to 14 hold the position and 8 to 10 the forward axis; index 125 must give
        // the same frame as index 3.
        const clMatrix m = clGoalDemoScene::StartFrame(centre, c.index);
        EXPECT_FLOAT_EQ(m.m[12], c.at.x) << c.index;
        EXPECT_FLOAT_EQ(m.m[14], c.at.z) << c.index;
        EXPECT_NEAR(m.m[8], c.forward.x, 1e-6f) << c.index;
        EXPECT_NEAR(m.m[10], c.forward.z, 1e-6f) << c.index;
        // The side axis is up × forward.
        EXPECT_NEAR(m.m[0], c.forward.z, 1e-6f) << c.index;
        EXPECT_NEAR(m.m[2], -c.forward.x, 1e-6f) << c.index;
        // The up axis stays whole even at point 2, where side and forward are zero.
        EXPECT_FLOAT_EQ(m.m[5], 1.0f) << c.index;
        EXPECT_FLOAT_EQ(m.m[15], 1.0f) << c.index;
    }
    // An empty line has no last point to fall back on, yet the side axis is 1 here, not 0 as at
    // point 2.
    EXPECT_FLOAT_EQ(clGoalDemoScene::StartFrame(stCenterLine{}, 5).m[0], 1.0f);
}

}  // namespace
