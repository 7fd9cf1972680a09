/*
 * Checks the catch-up help given to a car by how many centre-line points it lies behind: extra
 * speed, push, grip and an output factor. Most cases call lSetting with a difference directly; the
 * last goes through set_data and set_enemyLineNumber, which work that difference out from laps and
 * points.
 */
#include "race/clRubberBand.h"

#include <gtest/gtest.h>

#include <memory>

#include "race/clPlayerCar.h"
#include "tests/support/race/PlayerCarFixtures.h"

namespace {

class RubberBandTest : public testing::Test {
protected:
    // Declared before the car, because members are built in this order and the car is placed in
    // the scene.
    clPlayerCarScene m_scene{FlatGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 0.0f)};
    std::unique_ptr<clPlayerCar> m_car = MakePlayerCar(0.0f, 0.0f, 0.0f);
    clrb::clRubberBand m_band;
};

TEST_F(RubberBandTest, TheFurtherBehindTheMoreSpeedPushAndGripUpToThreePoints)
{
    struct Case {
        int diff;
        float speed, push, grip, out;
    };
    // The values rise evenly from 1 point to 3 and then stay: 5.3125 is midway between 0.625 and
    // 10. The speeds are 2, 6 and 10 km/h in metres per second.
    for (const Case& c : {Case{1, 0.5555556f, 0.1f, 0.0325f, 0.625f}, Case{2, 1.6666668f, 0.55f, 0.17875f, 5.3125f},
                          Case{3, 2.777778f, 1.0f, 0.325f, 10.0f}, Case{40, 2.777778f, 1.0f, 0.325f, 10.0f}}) {
        float out = 0.0f;
        int hold = 0;
        m_band.lSetting(*m_car, c.diff, &out, hold);
        const clPlayerCar::stMotion& mo = m_car->getMotion();
        EXPECT_FLOAT_EQ(mo.rubberSpeedAdd, c.speed) << c.diff;
        EXPECT_FLOAT_EQ(mo.rubberPushScale, c.push) << c.diff;
        EXPECT_FLOAT_EQ(mo.rubberGripAdd, c.grip) << c.diff;
        EXPECT_FLOAT_EQ(out, c.out) << c.diff;
        EXPECT_EQ(hold, clrb::clRubberBand::HOLD_FRAMES) << c.diff;
    }
}

TEST_F(RubberBandTest, CaughtUpTheLeastSetIsHeldForItsFramesThenTheFactorIsOne)
{
    float out = 0.0f;
    int hold = 2;
    m_car->getMotion().rubberSpeedAdd = 9.0f;
    // A hold of 2 gives the least factor twice.
    for (const float expected : {0.625f, 0.625f, 1.0f, 1.0f}) {
        m_band.lSetting(*m_car, 0, &out, hold);
        EXPECT_FLOAT_EQ(out, expected) << hold;
    }
    EXPECT_EQ(hold, 0);
    EXPECT_FLOAT_EQ(m_car->getMotion().rubberSpeedAdd, 0.5555556f);
}

TEST_F(RubberBandTest, ThePointDifferenceCountsWholeLapsOfThePoints)
{
    const stVector3 points[] = {{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 14.0f}, {0.0f, 0.0f, 18.0f}};
    int lap = 2;
    int ref = 3;
    m_band.set_data(points, 4, &lap, &ref);
    EXPECT_FLOAT_EQ(m_band.getDistance(2), 15.0f);
    EXPECT_EQ(m_band.getDistance(9), 0.0f);
    struct Case {
        int lapPoint, point;
        float out;  // diff = point + 4 × (lapPoint − 2) − 3
    };
    for (const Case& c : {Case{2, 3, 1.0f}, Case{2, 0, 1.0f}, Case{3, 0, 0.625f}, Case{3, 1, 5.3125f}}) {
        // A new band keeps one case's hold from reaching the next.
        m_band = clrb::clRubberBand();
        m_band.set_data(points, 4, &lap, &ref);
        float out = 0.0f;
        m_band.set_enemyLineNumber(*m_car, &out, c.lapPoint, c.point);
        EXPECT_FLOAT_EQ(out, c.out) << c.lapPoint << "/" << c.point;
    }
}

}  // namespace
