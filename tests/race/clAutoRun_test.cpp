#include "race/clAutoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

// A bike at (x, z) heading `degrees` from +z towards +x.
clMatrix Bike(double x, double z, double degrees)
{
    const double rad = degrees * std::numbers::pi / 180.0;
    clMatrix m = clMatrix::identity();
    m.m[0] = static_cast<float>(std::cos(rad));
    m.m[2] = static_cast<float>(-std::sin(rad));
    m.m[8] = static_cast<float>(std::sin(rad));
    m.m[10] = static_cast<float>(std::cos(rad));
    m.m[12] = static_cast<float>(x);
    m.m[14] = static_cast<float>(z);
    return m;
}

double HeadingTo(double fromX, double fromZ, double toX, double toZ)
{
    return std::atan2(toX - fromX, toZ - fromZ) * 180.0 / std::numbers::pi;
}

// A race set-up on course 0 whose two centre lines are the ones given; neither crosses
// the course's goal line, so both stay as written.
class AutoRunTest : public testing::Test {
protected:
    void makeSetUp(const tLineFileLine& center, const tLineFileLine& demo)
    {
        WriteSetUpScripts(m_dir.path());
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_CENTER, {center});
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_DEMO_PLAYER, {demo});
        m_set_up = std::make_unique<clCPUSetUp>(0, clCPUSetUp::MODE_NORMAL, false);
    }

    // The player demo line runs up the z axis, a point every 130 units from z = 0.
    void makeStraightSetUp()
    {
        makeSetUp(StraightLine(5000, 0, 5000, 2470, 20, 0), StraightLine(0, 0, 0, 2470, 20, 0));
    }

    TempWorkDir m_dir;
    std::unique_ptr<clCPUSetUp> m_set_up;
};

}  // namespace

TEST_F(AutoRunTest, AFreshOneAimedAheadGivesSteering0AndThrottle018AfterOneFrame)
{
    makeStraightSetUp();
    clAutoRun run(clAutoRun::LINE_DEMO_PLAYER);
    run.update(1.0f, Bike(0, 200, 0));
    EXPECT_EQ(run.getPoint(), 2);
    EXPECT_EQ(run.getSteer(), 0.0f);
    EXPECT_FLOAT_EQ(run.getThrottle(), 0.18f);
}

TEST_F(AutoRunTest, AnAimRightBehindAsksFor07And06ApproachedBy3And20PerCentAFrame)
{
    makeStraightSetUp();
    clAutoRun run(clAutoRun::LINE_DEMO_PLAYER);
    float steer = 0.0f;
    float throttle = 0.0f;
    for (int frame = 1; frame <= 3; ++frame) {
        run.update(1.0f, Bike(0, 200, 180));
        steer += (0.7f - steer) * 0.03f;
        throttle += (0.6f - throttle) * 0.2f;
        EXPECT_FLOAT_EQ(run.getSteer(), steer) << frame;
        EXPECT_FLOAT_EQ(run.getThrottle(), throttle) << frame;
    }
}

TEST_F(AutoRunTest, TheAimAngleChoosesSteeringAndThrottle)
{
    struct Case {
        double angle;  // of the aim, clockwise from the bike's heading
        float steer;
        float throttle;
    };
    const Case cases[] = {
        {0.0, 0.0f, 0.9f},     {4.0, 0.0f, 0.9f},    {6.0, -1.0f, 0.35f}, {90.0, -1.0f, 0.35f},
        {174.0, -1.0f, 0.35f}, {176.0, -0.7f, 0.6f}, {184.0, 0.7f, 0.6f}, {186.0, 1.0f, 0.35f},
        {270.0, 1.0f, 0.35f},  {354.0, 1.0f, 0.35f}, {356.0, 0.0f, 0.9f},
    };
    makeStraightSetUp();
    for (const Case& c : cases) {
        // The aim lies straight up the line (heading 0).
        clAutoRun run(clAutoRun::LINE_DEMO_PLAYER);
        run.update(1.0f, Bike(0, 200, -c.angle));
        EXPECT_FLOAT_EQ(run.getSteer(), c.steer * 0.03f) << c.angle;
        EXPECT_FLOAT_EQ(run.getThrottle(), c.throttle * 0.2f) << c.angle;
    }
}

TEST_F(AutoRunTest, ItAimsAbout600UnitsOnAlongTheLine)
{
    // Heading for point 2 (z = 260), the aim is measured from point 4 (z = 520): on
    // along the line when that is nearer than 600, back towards point 3 when further.
    struct Case {
        double x;     // of the bike, at z = 200
        double aimZ;  // the aim, on the line (x = 0)
    };
    makeStraightSetUp();
    for (const Case& c : {Case{-40.0, 520.0 + 600.0 - std::hypot(40.0, 320.0)},
                          Case{-700.0, 520.0 - (std::hypot(700.0, 320.0) - 600.0)}}) {
        // Turned 3 degrees from the aim, away from point 4: the aim lies ahead, where
        // point 4 itself would lie more than 5 degrees off.
        const double aim = HeadingTo(c.x, 200, 0, c.aimZ);
        const double atPoint4 = HeadingTo(c.x, 200, 0, 520);
        const double heading = aim + (aim > atPoint4 ? 3.0 : -3.0);
        ASSERT_GT(std::abs(atPoint4 - heading), 5.0);
        clAutoRun run(clAutoRun::LINE_DEMO_PLAYER);
        run.update(1.0f, Bike(c.x, 200, heading));
        EXPECT_EQ(run.getPoint(), 2) << c.x;
        EXPECT_EQ(run.getSteer(), 0.0f) << c.x;
        EXPECT_FLOAT_EQ(run.getThrottle(), 0.18f) << c.x;
    }
}

TEST_F(AutoRunTest, OnThePlayerDemoLineItStartsAtTheSegmentItIsPlacedAlongside)
{
    makeStraightSetUp();
    struct Case {
        clLine::LINE_TYPE type;
        float x, z;
        int point;
    };
    const Case cases[] = {
        {clAutoRun::LINE_DEMO_PLAYER, 10.0f, 400.0f, 4},     // alongside 3 - 4
        {clAutoRun::LINE_DEMO_PLAYER, -480.0f, 1000.0f, 8},  // 482 units from point 8
        {clAutoRun::LINE_DEMO_PLAYER, -499.0f, 1000.0f, 0},  // further than 500 from any
        {clAutoRun::LINE_DEMO_PLAYER, -10.0f, -50.0f, 0},    // before the line, alongside none
        {clLine::LINE_DIRECT_LAP, 10.0f, 400.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clAutoRun(c.type, c.x, c.z).getPoint(), c.point) << c.type << ' ' << c.x << ',' << c.z;
    }
}

TEST_F(AutoRunTest, Type7AndChangesToTypesOtherThan0And5TakeThePlayerDemoLine)
{
    // Both lines are circles round the origin; the demo line starts at angle 0, the centre
    // line at 90 degrees. A place at 136 degrees lies before point 19 of the one and point
    // 7 of the other.
    const int count = 48;
    makeSetUp(CircleLine(0, 0, 1000, count, static_cast<float>(std::numbers::pi / 2), 0),
              CircleLine(0, 0, 1000, count, 0.0f, 0));
    const double at = 136.0 * std::numbers::pi / 180.0;
    const auto x = static_cast<float>(1000 * std::cos(at));
    const auto z = static_cast<float>(1000 * std::sin(at));
    struct Case {
        clLine::LINE_TYPE made;
        int changedTo;  // -1: no change
        int point;
    };
    const Case cases[] = {
        {clAutoRun::LINE_DEMO_PLAYER, -1, 19}, {clLine::LINE_DIRECT_0, -1, 7},      {clLine::LINE_DIRECT_1, -1, 7},
        {clLine::LINE_DIRECT_LAP, -1, 7},      {clLine::LINE_DIRECT_0, 1, 19},      {clLine::LINE_DIRECT_0, 7, 19},
        {clAutoRun::LINE_DEMO_PLAYER, 5, 7},   {clAutoRun::LINE_DEMO_PLAYER, 0, 7},
    };
    for (const Case& c : cases) {
        clAutoRun run(c.made);
        if (c.changedTo >= 0) {
            run.changeLine(static_cast<clLine::LINE_TYPE>(c.changedTo));
        }
        run.research(x, 0.0f, z);
        EXPECT_EQ(run.getPoint(), c.point) << c.made << " -> " << c.changedTo;
    }
}

TEST(AutoRunWithoutLineTest, WithoutASetUpOrOnAnEmptyLineNothingChanges)
{
    {
        clAutoRun run(clAutoRun::LINE_DEMO_PLAYER, 0.0f, 0.0f);
        run.update(1.0f, clMatrix::identity());
        run.research(0.0f, 0.0f, 100.0f);
        EXPECT_EQ(run.changeLine(clLine::LINE_DIRECT_0), 0);
        EXPECT_EQ(run.getSteer(), 0.0f);
        EXPECT_EQ(run.getThrottle(), 0.0f);
    }
    // A set-up whose line files are missing.
    const TempWorkDir empty;
    testing::internal::CaptureStdout();
    const clCPUSetUp setUp(0, clCPUSetUp::MODE_NORMAL, false);
    testing::internal::GetCapturedStdout();
    clAutoRun run(clLine::LINE_DIRECT_0);
    run.update(1.0f, clMatrix::identity());
    run.research(0.0f, 0.0f, 100.0f);
    EXPECT_EQ(run.changeLine(clAutoRun::LINE_DEMO_PLAYER), 0);
    run.update(1.0f, clMatrix::identity());
    EXPECT_EQ(run.getSteer(), 0.0f);
    EXPECT_EQ(run.getThrottle(), 0.0f);
    EXPECT_EQ(run.getPoint(), 0);
}
