/*
 * Feeds speed, revolutions, gear and slipstream level to the speed meter and reads back which
 * images, frames and angles it chose. The element picks a meter by bike class: bar meters express
 * revolutions as an animation frame, needle meters as a rotation, and both take a different place
 * or frame in first-person view. Each Step fills the parameter and runs one update, so tests that
 * follow the slipstream overlay depend on the number of calls.
 */
#include "race_console/clConsoleSpeedMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "race/clWorkSpace.h"
#include "race_console/clMeterBase.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The needle keeps its angle in radians, while the expectations below are in degrees.
constexpr float RAD_TO_DEG = 57.29577951308232f;

// A speed meter over the HUD's animation fixtures, with no sprite list (never drawn).
class SpeedMeterTest : public testing::Test {
protected:
    void SetUp() override { WriteRaceConsoleAnimations(m_dir.path()); }

    // One frame of the element at `speed` km/h, `rpm` and `gear` of the parameter.
    static void Step(clConsoleSpeedMeter& meter, float speed, int rpm, int gear = 1, int slipStream = 0)
    {
        meter.m_param.drawSpeed = speed;
        meter.m_param.drawRPM = rpm;
        meter.m_param.gear = gear;
        meter.m_param.slipStreamLevel = slipStream;
        meter.update();
    }

    static int Shown(const clConsoleSpeedMeter& meter, int part)
    {
        // Gives the image that currently stands in for a part; digits are read as an offset from
        // the image of zero.
        return meter.getMeter()->getMeterAnime().getImageReplace(part);
    }

    TempWorkDir m_dir;
};

TEST_F(SpeedMeterTest, TheSpeedShowsThreeDigitsAndTheGearItsNextDigit)
{
    struct stCase {
        float speed;
        int gear;
        int hundreds, tens, units, gearDigit;
    };
    // The speed is cut, not rounded (87.9 gives 087), stops at 0 below zero and keeps its last
    // three digits (1234 gives 234). The gear counts from zero, so its digit is one higher, modulo
    // ten: 8 shows 9, while 9 and -1 both show 0.
    const stCase cases[] = {
        {-12.0f, 0, 0, 0, 0, 1},  {0.0f, 1, 0, 0, 0, 2},   {87.9f, 2, 0, 8, 7, 3},
        {299.99f, 8, 2, 9, 9, 9}, {1234.0f, 9, 2, 3, 4, 0}, {5.0f, -1, 0, 0, 5, 0},
    };
    clConsoleSpeedMeter meter(BIKE_NAKED, nullptr);
    for (const stCase& c : cases) {
        Step(meter, c.speed, 0, c.gear);
        EXPECT_EQ(Shown(meter, 1167), 1165 + c.hundreds) << c.speed;
        EXPECT_EQ(Shown(meter, 1168), 1165 + c.tens) << c.speed;
        EXPECT_EQ(Shown(meter, 1169), 1165 + c.units) << c.speed;
        EXPECT_EQ(Shown(meter, 1170), 1165 + c.gearDigit) << c.gear;
    }
}

TEST_F(SpeedMeterTest, TheTransmissionMarkFollowsTheWorkSpace)
{
    // This fixture has no work space of its own, so the test supplies one; it has to outlive the
    // updates that read the transmission from it.
    clWorkSpace work;
    clConsoleSpeedMeter meter(BIKE_SUPER_SPORTS, nullptr);
    work.setTransmission(TRANSMISSION_AUTOMATIC);
    Step(meter, 0.0f, 0);
    EXPECT_EQ(Shown(meter, 1532), 1531);
    work.setTransmission(TRANSMISSION_MANUAL);
    Step(meter, 0.0f, 0);
    EXPECT_EQ(Shown(meter, 1532), 1532);
}

TEST_F(SpeedMeterTest, BarMetersHoldTheFrameOfTheRevolutions)
{
    struct stCase {
        emBikeID bike;
        int rpm;
        bool firstView;
        int frame;
    };
    // The frame is proportional to the revolutions and held between its ends: 28 frames for 13500
    // rpm on the super sports, so 6750 gives 14, and 12 frames for 9000 rpm on the motard.
    // First-person view adds 100, so 4500 there gives 6 + 100 = 106.
    const stCase cases[] = {
        {BIKE_SUPER_SPORTS, 13500, false, 28}, {BIKE_SUPER_SPORTS, 20000, false, 28},
        {BIKE_SUPER_SPORTS, 13500, true, 128}, {BIKE_SUPER_SPORTS, -50, false, 0},
        {BIKE_SUPER_SPORTS, 0, true, 100},     {BIKE_SUPER_SPORTS, 6750, false, 14},
        {BIKE_MOTARD, 9000, false, 12},        {BIKE_MOTARD, 4500, true, 106},
        {BIKE_MOTARD, -1, false, 0},
    };
    for (const stCase& c : cases) {
        clConsoleSpeedMeter meter(c.bike, nullptr);
        meter.m_first_view = c.firstView;
        Step(meter, 0.0f, c.rpm);
        EXPECT_EQ(meter.getMeter()->getMeterAnime().getFrame(), c.frame) << c.bike << " " << c.rpm;
    }
}

TEST_F(SpeedMeterTest, TheMotardShowsTheRevolutionsInFourDigits)
{
    struct stCase {
        int rpm;
        int digits[4];
    };
    // Unlike the speed, which drops its higher digits, the revolutions stop at 9999: 45000 shows
    // 9999 rather than 5000. Negative values show zeros.
    const stCase cases[] = {{-20, {0, 0, 0, 0}}, {0, {0, 0, 0, 0}}, {8765, {8, 7, 6, 5}}, {45000, {9, 9, 9, 9}}};
    clConsoleSpeedMeter meter(BIKE_MOTARD, nullptr);
    for (const stCase& c : cases) {
        Step(meter, 0.0f, c.rpm);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Shown(meter, 736 + i), 730 + c.digits[i]) << c.rpm << " digit " << i;
        }
    }
}

TEST_F(SpeedMeterTest, NeedleMetersTurnTheNeedleAndMoveItWithTheView)
{
    struct stCase {
        emBikeID bike;
        int rpm;
        bool firstView;
        float x, y, degrees;
        int heldFrame;
    };
    // The angle runs linearly from the rest position. The naked bike turns 225 degrees over 12000
    // rpm, so 6000 gives -180 + 112.5 = -67.5. The held frame depends on the view alone, 0 or 100,
    // because the needle carries the revolutions.
    const stCase cases[] = {
        {BIKE_NAKED, 0, false, 1019, 559, -180, 0},      {BIKE_NAKED, 12000, false, 1019, 559, 45, 0},
        {BIKE_NAKED, 6000, true, 683, 559, -67.5f, 100}, {BIKE_AMERICAN, 0, false, 988, 570, -135, 0},
        {BIKE_AMERICAN, 6000, true, 683, 560, 135, 100}, {BIKE_BIG_SCOOTER, 0, false, 999, 584, -120, 0},
        {BIKE_BIG_SCOOTER, 10000, true, 669, 564, 30, 100},
    };
    for (const stCase& c : cases) {
        clConsoleSpeedMeter meter(c.bike, nullptr);
        meter.m_first_view = c.firstView;
        Step(meter, 0.0f, c.rpm);
        // The cast confirms that this bike class got a needle meter; the assertion keeps the lines
        // below from using a null pointer.
        const auto* needle = dynamic_cast<const clMeterNeedleBase*>(meter.getMeter());
        ASSERT_NE(needle, nullptr) << c.bike;
        EXPECT_FLOAT_EQ(needle->getNeedle().m_x, c.x) << c.bike;
        EXPECT_FLOAT_EQ(needle->getNeedle().m_y, c.y) << c.bike;
        EXPECT_NEAR(needle->getNeedle().m_angle * RAD_TO_DEG, c.degrees, 1e-3) << c.bike << " " << c.rpm;
        EXPECT_FLOAT_EQ(needle->getNeedle().m_pivot_x, 0.5f);
        EXPECT_EQ(meter.getMeter()->getMeterAnime().getFrame(), c.heldFrame) << c.bike;
    }
}

TEST_F(SpeedMeterTest, TheSlipstreamOverlayCyclesAndRunsToTheWrapOnceItEnds)
{
    clConsoleSpeedMeter meter(BIKE_NAKED, nullptr);
    std::vector<int> offsets;
    for (int i = 0; i < 13; ++i) {
        Step(meter, 200.0f, 8000, 3, 3);
        offsets.push_back(meter.getMeter()->getStreamFrame());
    }
    // Level 3 moves the overlay 5 frames per update. After 55 the cycle begins again at 1, not 0,
    // so the thirteenth update stands at 6.
    EXPECT_EQ(offsets, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 1, 6}));
    // The animation's frame is the offset plus one. It is held because the meter sets the frame
    // itself on each update.
    EXPECT_EQ(meter.getMeter()->getStreamAnime().getFrame(), 1 + 6);
    EXPECT_EQ(meter.getMeter()->getStreamAnime().getMode(), ANM_HOLD);
    // Ended: runs on at level 3's rate to the wrap (6 → 56 in ten updates, then wraps).
    for (int i = 0; i < 10; ++i) {
        Step(meter, 200.0f, 8000, 3, 0);
        EXPECT_EQ(meter.getMeter()->getStreamLevel(), 3) << i;
    }
    EXPECT_EQ(meter.getMeter()->getStreamFrame(), 56);
    // The step beyond 56 reaches the wrap: only now do the level and the offset fall to 0. The
    // hidden mode is checked one update later.
    Step(meter, 200.0f, 8000, 3, 0);
    EXPECT_EQ(meter.getMeter()->getStreamLevel(), 0);
    EXPECT_EQ(meter.getMeter()->getStreamFrame(), 0);
    Step(meter, 200.0f, 8000, 3, 0);
    EXPECT_EQ(meter.getMeter()->getStreamAnime().getMode(), ANM_HIDE_AT_END);
}

TEST_F(SpeedMeterTest, ABikeOutsideTheFiveClassesHasNoMeter)
{
    // 5 is the first value after the five bike classes. Without a meter, both the update and the
    // draw must simply do nothing, and the test passes by getting through them.
    clConsoleSpeedMeter meter(static_cast<emBikeID>(5), nullptr);
    EXPECT_EQ(meter.getMeter(), nullptr);
    meter.m_visible = true;
    Step(meter, 100.0f, 5000);
    meter.draw();
}

}  // namespace
