/*
 * Checks the slipstream: how the distance to a leader and the cone ahead of the follower give a
 * level, how the level sets acceleration targets, and how the current values ease towards them.
 * The tests write the state through getState, make one call and read it back. Detection also
 * starts a hold count and a refresh count, and get_state uses up the latter. The level texts are
 * read from the developers' console.
 */
#include "race/clSripStream.h"

#include <gtest/gtest.h>

#include <string>

#include "common/draw/clConsole.h"
#include "race/clWorkSpace.h"

namespace {

using srps::clSripStream;

// A follower away from the origin (the cone test measures around it), heading along +z.
constexpr float X = 100.0f;
constexpr float Z = 50.0f;
constexpr int STRAIGHT_POINT = 0;  // HIGHWAY's first curve starts at point 16
constexpr int CURVE_POINT = 20;

// The developers' console with page 4 shown, for the test's length.
class ConsolePage {
public:
    // Init has to come before the page is chosen, and Quit in the destructor ends the console with
    // the scope. Copying is ruled out because a copy would call Quit a second time.
    ConsolePage()
    {
        clConsole::Init();
        clConsole::SetTarget(4);
    }
    ~ConsolePage() { clConsole::Quit(); }
    ConsolePage(const ConsolePage&) = delete;
    ConsolePage& operator=(const ConsolePage&) = delete;

    static std::string line() { return clConsole::GetLine(7); }
};

}  // namespace

TEST(SripStreamTest, TheDistanceGivesTheLevel)
{
    struct stCase {
        float distance;
        int level;
        const char* text;
    };
    // The limits 380, 480 and 600 belong to the nearer level, so 380 is still level 3 and 380.5 is
    // level 2. Beyond 600 there is no level and no text.
    const stCase cases[] = {{0.0f, 3, "SRIPSTREAM LV3 LEN:0.00000"},
                            {380.0f, 3, "SRIPSTREAM LV3 LEN:380.00000"},
                            {380.5f, 2, "SRIPSTREAM LV2 LEN:380.50000"},
                            {480.0f, 2, "SRIPSTREAM LV2 LEN:480.00000"},
                            {480.5f, 1, "SRIPSTREAM LV1 LEN:480.50000"},
                            {600.0f, 1, "SRIPSTREAM LV1 LEN:600.00000"},
                            {600.5f, 0, ""}};
    for (const stCase& c : cases) {
        // A new console for each case, so that the empty line expected at 600.5 cannot be hidden
        // by the text of the case before.
        const ConsolePage console;
        clSripStream s;
        s.set_Range(c.distance);
        EXPECT_EQ(s.getState().level, c.level) << c.distance;
        EXPECT_EQ(ConsolePage::line(), c.text) << c.distance;
    }
}

TEST(SripStreamTest, EachLevelSetsItsAccelerationTarget)
{
    struct stCase {
        int level;
        int keptLevel;
        float accelTarget;
    };
    // Levels outside 1 to 3 are put back to 0 and their target to 0.
    const stCase cases[] = {{1, 1, 2.0f}, {2, 2, 3.0f}, {3, 3, 5.0f}, {0, 0, 0.0f}, {4, 0, 0.0f}, {-1, 0, 0.0f}};
    for (const stCase& c : cases) {
        clSripStream s;
        s.getState().accelTarget = 9.0f;
        // Kept at 0.5 unless there is a real level, which sets it to 1.
        s.getState().factorTarget = 0.5f;
        s.getState().level = c.level;
        s.set_Accelerate();
        EXPECT_EQ(s.getState().level, c.keptLevel) << c.level;
        EXPECT_EQ(s.getState().accelTarget, c.accelTarget) << c.level;
        EXPECT_EQ(s.getState().factorTarget, c.keptLevel > 0 ? 1.0f : 0.5f) << c.level;
    }
}

TEST(SripStreamTest, AccelAndFactorEaseTowardTheirTargets)
{
    struct stCase {
        float accel, accelTarget, factor, factorTarget;
        float nextAccel, nextFactor;
    };
    // One call raises accel by 2 or lowers it by 1, and raises factor by 0.1 or lowers it by 0.05.
    // Neither passes its target: 4 + 2 stops at 5, and 0.52 - 0.05 stops at 0.5.
    const stCase cases[] = {{0.0f, 5.0f, 1.0f, 1.0f, 2.0f, 1.0f},
                            {4.0f, 5.0f, 0.5f, 1.0f, 5.0f, 0.6f},
                            {5.0f, 0.0f, 1.0f, 0.5f, 4.0f, 0.95f},
                            {0.5f, 0.0f, 0.52f, 0.5f, 0.0f, 0.5f},
                            {3.0f, 3.0f, 1.0f, 1.0f, 3.0f, 1.0f}};
    for (const stCase& c : cases) {
        clSripStream s;
        clSripStream::stState& st = s.getState();
        st.accel = c.accel;
        st.accelTarget = c.accelTarget;
        st.factor = c.factor;
        st.factorTarget = c.factorTarget;
        s.checkSripStream();
        EXPECT_FLOAT_EQ(st.accel, c.nextAccel) << c.accel << " to " << c.accelTarget;
        EXPECT_FLOAT_EQ(st.factor, c.nextFactor) << c.factor << " to " << c.factorTarget;
    }
}

TEST(SripStreamTest, ALeaderInsideTheNarrowConeAheadIsDetected)
{
    struct stCase {
        const char* name;
        float leaderX;
        float distance;
        int point;
        int level;
        int hold;
    };
    // The sideways offset is the distance times the tangent of the angle: 300 * 0.0087 is about
    // 2.6, half a degree, and is accepted; 300 * 0.17 = 51 is not. A curve point refuses even a
    // leader straight ahead.
    const stCase cases[] = {
        {"straight ahead, near", X, 300.0f, STRAIGHT_POINT, 3, 30},
        {"straight ahead, far", X, 550.0f, STRAIGHT_POINT, 1, 30},
        {"half a degree off", X + 300.0f * 0.0087f, 300.0f, STRAIGHT_POINT, 3, 30},
        {"ten degrees off", X + 300.0f * 0.17f, 300.0f, STRAIGHT_POINT, 0, 0},
        {"in a curve", X, 300.0f, CURVE_POINT, 0, 0},
    };
    for (const stCase& c : cases) {
        clSripStream s;
        s.getState().accelTarget = 1.0f;
        s.set_Range(c.point, c.distance, 0.0f, X, Z, c.leaderX, Z + c.distance);
        EXPECT_EQ(s.getState().level, c.level) << c.name;
        EXPECT_EQ(s.getState().holdCount, c.hold) << c.name;
        // A detection starts the refresh count at 20 beside the hold of 30; a refusal leaves both
        // at 0.
        EXPECT_EQ(s.getState().refreshCount, c.hold == 0 ? 0 : 20) << c.name;
    }
    // Refused in a curve: the level and its target drop.
    clSripStream s;
    s.getState().level = 2;
    s.getState().accelTarget = 3.0f;
    s.set_Range(CURVE_POINT, 300.0f, 0.0f, X, Z, X, Z + 300.0f);
    EXPECT_EQ(s.getState().level, 0);
    EXPECT_EQ(s.getState().accelTarget, 0.0f);
}

TEST(SripStreamTest, ADisabledSlipstreamDetectsNothing)
{
    clSripStream s;
    s.getState().enabled = 0;
    s.getState().level = 2;
    // When enabled, this call would drop level 2 to 0 and the next would raise it to 3 with a hold
    // of 30, so an unchanged state shows that both returned early.
    s.set_Range(CURVE_POINT, 300.0f, 0.0f, X, Z, X, Z + 300.0f);
    s.set_Range(STRAIGHT_POINT, 300.0f, 0.0f, X, Z, X, Z + 300.0f);
    EXPECT_EQ(s.getState().level, 2);
    EXPECT_EQ(s.getState().holdCount, 0);
}

TEST(SripStreamTest, TheRefreshCountRunsDownOnce)
{
    clSripStream s;
    s.set_Range(STRAIGHT_POINT, 300.0f, 0.0f, X, Z, X, Z + 300.0f);
    int trues = 0;
    // Each true answer uses up one of the 20 counts set by the detection. At 0 the answer is false
    // and stays so until another detection.
    while (s.get_state()) {
        trues += 1;
    }
    EXPECT_EQ(trues, 20);
    EXPECT_FALSE(s.get_state());
}

TEST(SripStreamTest, ConstructionTakesTheCourse)
{
    // With no work space the course is 0. The one made next is not passed to the slipstream, so it
    // has to exist before s is built.
    EXPECT_EQ(clSripStream().getState().course, 0);
    clWorkSpace ws;
    ws.setCourse(3);
    const clSripStream s;
    EXPECT_EQ(s.getState().course, 3);
    EXPECT_EQ(s.getState().factor, 1.0f);
    EXPECT_EQ(s.getState().factorTarget, 1.0f);
    EXPECT_EQ(s.getState().enabled, 1);
}
