/*
 * Drives the engine model through GoogleTest cases, one simulated frame at a time: a test places
 * drive inputs or a hit, calls exec, then reads the resulting state block. Engines come either
 * from the compiled-in records, whose real figures are the expected values, or from a builder
 * record shaped for one edge case. State the public setters do not reach is planted by copying the
 * block, editing it and handing it back. Road speeds go into exec and setGear in km/h while
 * driveSpeed comes back in m/s, hence the 3.6 factors. Inputs must be set before the exec they are
 * meant for.
 */
#include "race/clEngine1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "race/clWorkSpace.h"
#include "tests/support/race/CarStatusBuilder.h"

namespace {

using nsCarData::CarStatusCarDataList;
using nsCarData::CarStatusCarDataListDemo;
using nsCarData::CarStatusCarDataListTimeAttack;
using nsCarData::CarStatusCarDataListTutorial;

// Both constants index the four record arrays. BIG_SCOOTER is also passed as the engine's kind, a
// separate argument that need not match the record, as the tests combining NAKED with other kinds
// show.
constexpr int NAKED = 0;
constexpr int BIG_SCOOTER = 2;

// The compiled-in records of a bike on HIGHWAY.
std::unique_ptr<clEngine1> BikeEngine(int bike, int kind)
{
    // The order of the records matters: course, demo, tutorial, time attack. The index is not
    // range-checked here, so a caller must pass one that exists in all four arrays.
    return std::make_unique<clEngine1>(CarStatusCarDataList[bike], CarStatusCarDataListDemo[bike],
                                       CarStatusCarDataListTutorial[bike], CarStatusCarDataListTimeAttack[bike], kind);
}

// An engine over one built record in all four places.
std::unique_ptr<clEngine1> BuiltEngine(clCarStatusBuilder& builder, int kind = 0)
{
    // With one record in all four places, the limits and curves a test sets apply whichever data
    // set is selected. The tests declare the builder before the engine, so it outlives the engine
    // that was given its pointer.
    const _st_car_status_* r = builder.get();
    return std::make_unique<clEngine1>(r, r, r, r, kind);
}

// The engine with its state block changed by `change`.
template <class F>
void Change(clEngine1& engine, F change)
{
    // The change is made on a copy and goes back through setEgData, so it passes the same checks
    // as a received block: an out-of-range gear, kind or jitter planted this way does not arrive
    // as written.
    egData block = engine.getEgData();
    change(block);
    engine.setEgData(block);
}

}  // namespace

TEST(EngineTest, TheStateBlockKeepsItsLayout)
{
    // The size alone would miss two fields of equal size trading places, so offsets spread across
    // the block are pinned as well. The last one, 96, leaves four bytes for dataSet before the end
    // at 100.
    EXPECT_EQ(sizeof(egData), 100u);
    EXPECT_EQ(offsetof(egData, maxSpeed), 8u);
    EXPECT_EQ(offsetof(egData, hitResist), 28u);
    EXPECT_EQ(offsetof(egData, revRate), 40u);
    EXPECT_EQ(offsetof(egData, drawRpmUp), 56u);
    EXPECT_EQ(offsetof(egData, boostForce), 76u);
    EXPECT_EQ(offsetof(egData, gear), 80u);
    EXPECT_EQ(offsetof(egData, dataSet), 96u);
}

TEST(EngineTest, ConstructionSelectsTheCourseTable)
{
    const auto engine = BikeEngine(NAKED, 0);
    const egData& d = engine->getEgData();
    EXPECT_TRUE(d.engineDrive);
    EXPECT_EQ(d.hitResist, 1.0f);
    EXPECT_EQ(d.revRate, 1.0f);
    EXPECT_EQ(d.maxSpeed, 290.0f);
    EXPECT_EQ(d.drawRpmUp, 380.0f);
    EXPECT_EQ(d.minDrawRpm, 500.0f);
    EXPECT_EQ(d.gear, 0);
    EXPECT_EQ(d.gearCount, 6);
    EXPECT_EQ(d.dataSet, 1);
    EXPECT_EQ(d.rpm, 0.0f);
    EXPECT_EQ(engine->getTable(), nsCarData::nk_highway_engine_status.data());
    // A kind outside the known range falls back to 0, while 3 is kept, so the fallback does not
    // swallow valid kinds.
    EXPECT_EQ(BikeEngine(NAKED, 9)->getEgData().kind, 0);
    EXPECT_EQ(BikeEngine(NAKED, 3)->getEgData().kind, 3);
}

TEST(EngineTest, TheFirstGearCurveGivesTheRpmOfASpeed)
{
    const auto engine = BikeEngine(NAKED, 0);
    struct stCase {
        float speed;
        float rpm;
    };
    // The curve's points themselves, the ends, and beyond them.
    const stCase cases[] = {{-1.0f, 0.0f},       {0.0f, 0.0f},        {3.111f, 1000.0f},
                            {18.722f, 6000.0f},  {34.333f, 11000.0f}, {37.389f, 12000.0f},
                            {39.861f, 13000.0f}, {39.87f, 13000.0f},  {100.0f, 13000.0f}};
    // Speeds here are in m/s. Below the first point the result stays at 0 and past 39.861 it stays
    // at 13000, so the lookup does not extrapolate on this curve.
    for (const stCase& c : cases) {
        EXPECT_NEAR(engine->calcRPMFromSpeed(c.speed), c.rpm, 0.05f) << c.speed;
    }
    // Between points the curve rises with the speed.
    float last = 0.0f;
    // The last speed tried is 39.5, still under the final point at 39.861. Going further would
    // reach the flat 13000 part, where the strict comparison fails.
    for (float v = 0.5f; v < 40.0f; v += 0.5f) {
        const float rpm = engine->calcRPMFromSpeed(v);
        EXPECT_GT(rpm, last) << v;
        last = rpm;
    }
    // The inverse lookup is checked at one of the curve's own points, 6000 rpm, which must lead
    // back to the 18.722 m/s used above.
    EXPECT_NEAR(engine->calcSpeedFromRPM(6000.0f), 18.722f, 0.001f);
}

TEST(EngineTest, AZeroSpeedStepIsTakenAsOneHundredth)
{
    // The first two points share their speed: below it the first piece divides by 0.01.
    clCarStatusBuilder b;
    // Each point is rpm, speed, force. Two equal speeds at the start make the first step 0, which
    // would otherwise be a division by zero.
    b.curve(0, {{0, 5, 10}, {1000, 5, 10}, {2000, 6, 10}, {3000, 7, 10}, {4000, 8, 10}});
    const auto engine = BuiltEngine(b);
    // With the step replaced by 0.01, a speed of 3 lies about 200 steps below the first point, so
    // u is about -200.
    const float u = (3.0f - 5.0f) / 0.01f;
    // This is the parabola through the first three points, taken at u = 0, 1 and 2. At u = -200
    // the weights are 20301, -40400 and 20100, which add up to 1, and the rpm comes to about
    // -200000. The terms are written out in float because the comparison is exact, so regrouping
    // them could change the rounding and fail the test.
    const float expected =
        (u * u / 2.0f - 1.5f * u + 1.0f) * 0.0f + (2.0f * u - u * u) * 1000.0f + (u * u / 2.0f - u / 2.0f) * 2000.0f;
    EXPECT_EQ(engine->calcRPMFromSpeed(3.0f), expected);
}

// The bounds of what the engine sends rest on this: on a curve starting at 0, a lookup
// lies within an eighth of the curve's span past its highest and lowest points, and
// reaches that far between two equal highest points.
TEST(EngineTest, ACurveStartingAtZeroIsLookedUpWithinAnEighthOfItsSpanPastItsPoints)
{
    constexpr float TOP = 16000.0f;
    clCarStatusBuilder b;
    std::vector<stCurve> points;
    for (int k = 0; k < 12; ++k) {
        // The rpm runs 0, TOP, TOP, 0 and repeats, which gives pairs of equal peaks and pairs of
        // equal lows. Through TOP, TOP, 0 the parabola is TOP * (1 + u/2 - u*u/2), highest at u =
        // 0.5 with 1.125 * TOP, or 18000. Between two lows the mirror image dips to -2000.
        points.push_back({k % 4 == 1 || k % 4 == 2 ? TOP : 0.0f, 10.0f * static_cast<float>(k), 10.0f});
    }
    b.curve(0, points);
    const auto engine = BuiltEngine(b);
    const float reach = (clEngine1::CURVE_OVERSHOOT - 1.0f) * TOP;
    float highest = 0.0f;
    // Steps of 0.125 are exact in float and land on the midpoints, such as 15 between the peaks at
    // 10 and 20, so the extreme itself is sampled. The range also runs past the last point at 110.
    for (float v = 0.0f; v < 120.0f; v += 0.125f) {
        const float rpm = engine->calcRPMFromSpeed(v);
        EXPECT_LE(rpm, TOP + reach + 0.01f) << v;
        EXPECT_GE(rpm, -reach - 0.01f) << v;
        highest = std::max(highest, rpm);
    }
    EXPECT_NEAR(highest, TOP + reach, 0.01f);
}

TEST(EngineTest, AGearChangeOutsideTheTableOrToTheSameGearIsRefused)
{
    const auto engine = BikeEngine(NAKED, 0);
    // With six gears, indexed from 0, the list holds the current gear, one below the range, the
    // first index past it and one further. A refusal must leave both the gear and the shift flag
    // as they were.
    for (int gear : {0, -1, 6, 7}) {
        EXPECT_FALSE(engine->setGear(gear, 50.0f)) << gear;
        EXPECT_EQ(engine->getEgData().gear, 0) << gear;
        EXPECT_FALSE(engine->getEgData().shiftedUp) << gear;
    }
    // Index 5 is the last valid gear, and the jump from 0 shows that a change need not go one gear
    // at a time.
    EXPECT_TRUE(engine->setGear(5, 50.0f));
    EXPECT_EQ(engine->getEgData().gear, 5);
}

TEST(EngineTest, AnUpShiftDropsTheRpmOfTheGearLeft)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The drop belongs to the gear being left: gear 0 takes 2500, giving 6500. The second shift
    // leaves gear 1, whose drop of 2200 exceeds the 1000 rpm set, so the result stops at 0 instead
    // of going negative.
    engine->setRPM(9000.0f);
    ASSERT_TRUE(engine->setGear(1, 100.0f));
    EXPECT_EQ(engine->getEgData().rpm, 9000.0f - 2500.0f);
    EXPECT_TRUE(engine->getEgData().shiftedUp);
    engine->setRPM(1000.0f);
    ASSERT_TRUE(engine->setGear(2, 100.0f));
    EXPECT_EQ(engine->getEgData().rpm, 0.0f);
}

TEST(EngineTest, ADownShiftWhileMovingRaisesTheRpmByAShareOfTheNewGears)
{
    struct stCase {
        int kind;
        float speedKmh;
        float rise;
    };
    // The naked table's gear 2 (index 1) drops 2200 rpm on its up-shift.
    const stCase cases[] = {{0, 50.0f, 2200.0f / 3.333f},
                            {1, 50.0f, 2200.0f / 3.333f},
                            {3, 50.0f, 2200.0f / 4.5f},
                            {4, 50.0f, 2200.0f / 5.0f},
                            {0, 1.0f, 0.0f},
                            {3, 0.0f, 0.0f}};
    for (const stCase& c : cases) {
        const auto engine = BikeEngine(NAKED, c.kind);
        ASSERT_TRUE(engine->setGear(2, 100.0f));
        // The rpm is set after the up-shift into gear 2, since that shift would itself lower it.
        engine->setRPM(5000.0f);
        ASSERT_TRUE(engine->setGear(1, c.speedKmh));
        EXPECT_FLOAT_EQ(engine->getEgData().rpm, 5000.0f + c.rise) << c.kind << " at " << c.speedKmh;
        EXPECT_TRUE(engine->getEgData().shiftedDown) << c.kind << " at " << c.speedKmh;
        EXPECT_EQ(engine->getEgData().gear, 1) << c.kind << " at " << c.speedKmh;
    }
}

TEST(EngineTest, TheTimeAttackTableKeepsTheFirstGear)
{
    const auto engine = BikeEngine(4, 4);  // the motard: five gears in time attack too
    // Starting from gear 3 shows that the switch itself puts the engine back into gear 0, although
    // the new table has five gears and gear 3 would fit.
    ASSERT_TRUE(engine->setGear(3, 100.0f));
    ASSERT_TRUE(engine->selectDataSet(clEngine1::DATA_SET_TIME_ATTACK));
    EXPECT_EQ(engine->getEgData().gear, 0);
    EXPECT_EQ(engine->getEgData().gearCount, 5);
    engine->setRPM(6000.0f);
    // setGear reports success here although neither gear nor rpm moves, so with this table a true
    // result does not mean that a shift took place.
    EXPECT_TRUE(engine->setGear(2, 100.0f));
    EXPECT_EQ(engine->getEgData().gear, 0);
    EXPECT_EQ(engine->getEgData().rpm, 6000.0f);
}

TEST(EngineTest, InTheLimiterTheRpmFallsFortyAFrameUntilBelowTheTop)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The limiter is planted as already active at 12100, above the gear's top of 12000, so the
    // test follows the way out of it and not the way in.
    Change(*engine, [](egData& d) {
        d.revLimit = true;
        d.rpm = 12100.0f;
    });
    std::vector<float> rpms;
    std::vector<bool> limited;
    for (int frame = 0; frame < 4; ++frame) {
        engine->setDriveInput(1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        engine->exec(130.0f, 1.0f, 0.0f, 1000.0f, false, false);
        rpms.push_back(engine->getEgData().rpm);
        limited.push_back(engine->getEgData().revLimit);
    }
    // Full throttle does not stop the fall: 12100 loses 40 three times, and the limiter lets go at
    // 11980, the first value under 12000. In the fourth frame the throttle pulls the rpm up again,
    // but it is held at 12000 and that alone does not bring the limiter back.
    EXPECT_EQ(rpms, (std::vector<float>{12060.0f, 12020.0f, 11980.0f, 12000.0f}));
    EXPECT_EQ(limited, (std::vector<bool>{true, true, false, false}));
}

TEST(EngineTest, ALimiterAtTheTopOfTheRangeGetsAWindowOfTwoHundred)
{
    struct stCase {
        float rpm;
        bool limited;
    };
    const stCase cases[] = {{12100.0f, false}, {12199.0f, false}, {12200.0f, true}, {12500.0f, true}};
    for (const stCase& c : cases) {
        clCarStatusBuilder b;
        // Making the limiter's threshold equal to the top rpm would leave no room between them.
        // The threshold then counts as 200 higher, so 12199 passes and 12200 trips it.
        b.gear(0).rev_rpm = b.gear(0).max_rpm;
        const auto engine = BuiltEngine(b);
        Change(*engine, [&c](egData& d) { d.rpm = c.rpm; });
        // No force: the rpm stays where it is and only the limiter decides.
        engine->setDriveInput(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        engine->exec(100.0f, 1.0f, 0.0f, 1000.0f, false, false);
        EXPECT_EQ(engine->getEgData().revLimit, c.limited) << c.rpm;
    }
}

TEST(EngineTest, RubberBandedBattlesUseTheBattleLimits)
{
    clCarStatusBuilder b;
    b.gear(0).max_rpm_battle = 5000.0f;
    b.gear(0).rev_rpm_battle = 5500.0f;
    // The work space is not handed to the engine, yet its settings decide which limits apply, so
    // they reach it through shared state. They are set before each engine is built and run.
    clWorkSpace ws;
    ws.setGameMode(GAME_MODE_BATTLE);
    struct stCase {
        bool rubber;
        bool limited;
    };
    // The game mode is battle in both rounds and the rpm is 6000, above the lowered battle limits
    // of 5000 and 5500. The limiter trips only with rubber banding on, so battle mode alone does
    // not select those limits.
    for (const stCase& c : {stCase{false, false}, stCase{true, true}}) {
        ws.setUseRubber(c.rubber);
        const auto engine = BuiltEngine(b);
        Change(*engine, [](egData& d) { d.rpm = 6000.0f; });
        engine->setDriveInput(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        engine->exec(100.0f, 1.0f, 0.0f, 1000.0f, false, false);
        EXPECT_EQ(engine->getEgData().revLimit, c.limited) << c.rubber;
    }
}

TEST(EngineTest, InTheAirTheDisplayedRpmRevsUpToTheThrottlesShareOfTheEngine)
{
    struct stCase {
        int kind;
        float accel;
        bool airborne;
        bool drift;
        float step;
        float cap;
    };
    // The record is the same throughout; the kind and the cause of the revving differ. The last
    // row revs through a drift on the ground at 10 a frame, against 120 in the air.
    const stCase cases[] = {{0, 0.5f, true, false, 120.0f, 6000.0f},
                            {3, 1.0f, true, false, 120.0f, 6000.0f},
                            {1, 0.25f, false, true, 10.0f, 3250.0f}};
    for (const stCase& c : cases) {
        const auto engine = BikeEngine(NAKED, c.kind);
        float last = 0.0f;
        // The slowest row needs 325 frames to reach 3250 and the others 50 to reach 6000, so 800
        // frames also show that the value stays at the cap. Steps and caps are whole numbers,
        // which makes the exact comparison valid.
        for (int frame = 1; frame <= 800; ++frame) {
            engine->setDriveInput(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            engine->exec(0.0f, c.accel, 0.0f, 1000.0f, c.drift, c.airborne);
            const float revUp = engine->getEgData().revUp;
            ASSERT_EQ(revUp, std::fmin(last + c.step, c.cap)) << c.kind << " frame " << frame;
            last = revUp;
        }
        EXPECT_EQ(last, c.cap) << c.kind;
        // With neither drift nor air the value is not cleared at once but falls by 100 a frame, so
        // 6000 becomes 5900.
        engine->exec(0.0f, c.accel, 0.0f, 1000.0f, false, false);
        EXPECT_EQ(engine->getEgData().revUp, c.cap - 100.0f) << c.kind;
    }
}

TEST(EngineTest, TheJitterRunsFromZeroToNine)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The counter moves once per exec, so the first frame gives 1, the ninth 9 and the tenth 0.
    // Twenty-five frames cover two wraps.
    for (int frame = 1; frame <= 25; ++frame) {
        engine->exec(50.0f, 0.0f, 0.0f, 1000.0f, false, false);
        EXPECT_EQ(engine->getEgData().jitter, frame % 10) << frame;
    }
}

TEST(EngineTest, OpenThrottleDrivesTheBikeUpTheGearsCurve)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The resulting speed is fed back as the next frame's road speed, which closes the loop the
    // engine works in. Each frame the drive speed must match the curve at the current rpm, so the
    // two cannot drift apart.
    float speed = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        engine->setDriveInput(1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        engine->exec(speed, 1.0f, 0.0f, 1000.0f, false, false);
        const egData& d = engine->getEgData();
        ASSERT_GE(d.rpm, 0.0f);
        ASSERT_LE(d.rpm, 12000.0f);
        EXPECT_NEAR(d.driveSpeed, engine->calcSpeedFromRPM(d.rpm), 1e-4f);
        speed = d.driveSpeed * 3.6f;
        EXPECT_TRUE(d.engineDrive);
    }
    EXPECT_GT(speed, 80.0f);  // two seconds from standstill in first gear
    EXPECT_LT(engine->getEgData().load, 0.5f);
    // Throttle closed: the engine follows the road and brakes it a little.
    engine->setDriveInput(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    engine->exec(speed, 0.0f, 0.0f, 1000.0f, false, false);
    EXPECT_FALSE(engine->getEgData().engineDrive);
    EXPECT_LT(engine->getEgData().driveSpeed, speed / 3.6f);
    // Standing still the engine is off.
    engine->exec(0.0f, 0.0f, 0.0f, 1000.0f, false, false);
    EXPECT_EQ(engine->getEgData().rpm, 0.0f);
}

TEST(EngineTest, AHitTakesSpeedForOneFrame)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The undisturbed coasting speed is measured first and serves as the reference for the hit at
    // the same road speed.
    engine->exec(100.0f, 0.2f, 0.0f, 1000.0f, false, false);
    const float free = engine->getEgData().driveSpeed;
    engine->setDriveInput(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f);
    engine->exec(100.0f, 0.2f, 0.0f, 1000.0f, false, false);
    // A factor of 0.5 leaves 0.6 of the speed, not half. It is back at 1 after the frame, so a hit
    // that should last longer has to be set again.
    EXPECT_FLOAT_EQ(engine->getEgData().driveSpeed, free * 0.6f);
    EXPECT_EQ(engine->getEgData().hitResist, 1.0f);
}

// A hit from behind raises a coasting bike's drive speed by its factor up to the speed of
// the vehicle that struck it, and no further: not past a striker slower than the bike, not
// without a striker's speed (a factor set as an input or taken in a block), and not past
// the 700 km/h a record's speeds stay within whatever the factor. A factor that is no
// number changes nothing.
TEST(EngineTest, AHitRaisesACoastingBikeAtMostToTheSpeedOfTheVehicleThatStruckIt)
{
    const float free = 100.0f / 3.6f;
    struct stCase {
        float resist;
        float strikerKmh;  // NaN: the factor set through setDriveInput
        float driveSpeed;  // m/s
    };
    // From 100 km/h, a factor of 1.5 gives 140 when the striker does 200, stops at 110 when it
    // does 110, and changes nothing when it does 50. The 1.4 is not an upper limit on the factor,
    // since 1e30 goes on to the 700 km/h bound. A factor below 1 slows the bike to 60 even though
    // the striker is faster.
    const stCase cases[] = {{1.5f, 200.0f, free * 1.4f},  {1.5f, 110.0f, 110.0f / 3.6f},   {1.5f, 50.0f, free},
                            {1.5f, std::nanf(""), free},  {1e30f, 5000.0f, 700.0f / 3.6f}, {0.5f, 200.0f, free * 0.6f},
                            {std::nanf(""), 200.0f, free}};
    for (const stCase& c : cases) {
        const auto engine = BikeEngine(NAKED, 0);
        // NaN marks the rows without a striker. It compares unequal even to itself, so it has to
        // be found with isnan.
        if (std::isnan(c.strikerKmh)) {
            engine->setDriveInput(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, c.resist);
        } else {
            // No setDriveInput follows before exec on this path, because its last argument is a
            // hit factor too and would take the place of this one.
            engine->setHit(c.resist, c.strikerKmh);
        }
        engine->exec(100.0f, 0.2f, 0.0f, 1000.0f, false, false);
        EXPECT_FLOAT_EQ(engine->getEgData().driveSpeed, c.driveSpeed) << c.resist << " " << c.strikerKmh;
        // Once: the next frame's factor has no striker's speed.
        engine->setDriveInput(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, c.resist);
        engine->exec(100.0f, 0.2f, 0.0f, 1000.0f, false, false);
        // At most, and not equal, because the 0.5 row slows the bike again in this frame while the
        // rows above 1 must give no gain.
        EXPECT_LE(engine->getEgData().driveSpeed, free) << c.resist << " " << c.strikerKmh;
    }
}

TEST(EngineTest, TheRecoveryTorqueMatchesTheCurve)
{
    const auto engine = BikeEngine(NAKED, 0);
    // The argument is in m/s, unlike the road speed given to exec. The speed is taken over
    // unchanged and the rpm is looked up from it, so both agree straight away without a frame
    // being run.
    engine->setWipeTorque(18.722f);
    EXPECT_EQ(engine->getEgData().driveSpeed, 18.722f);
    EXPECT_NEAR(engine->getEgData().rpm, 6000.0f, 0.05f);
}

TEST(EngineTest, TheMovePowerIsTheForceOfTheLastPointAtOrBelowTheDisplayedRpm)
{
    struct stCase {
        float drawRpm;
        float topGearExtra;
        float force;
    };
    // The force steps from point to point and is not interpolated: 999 rpm still gives 45 and 1000
    // gives 55. Below the first point the first force holds, and far above the curve the last one,
    // 10, does.
    const stCase cases[] = {{-500.0f, 0.0f, 45.0f}, {0.0f, 0.0f, 45.0f},    {999.0f, 0.0f, 45.0f},
                            {1000.0f, 0.0f, 55.0f}, {4900.0f, 1.0f, 90.0f}, {20000.0f, 0.0f, 10.0f}};
    for (const stCase& c : cases) {
        const auto engine = BikeEngine(NAKED, 0);
        Change(*engine, [&c](egData& d) {
            d.drawRpm = c.drawRpm;
            d.topGearExtra = c.topGearExtra;
        });
        EXPECT_EQ(engine->getMovePower(), c.force) << c.drawRpm;
    }
}

// Every switch of the table takes its gear count: the big scooter in its second gear
// switched to its one-gear demo record drives on in that record's only gear.
TEST(EngineTest, ATableSwitchKeepsTheGearWithinTheNewTable)
{
    const auto engine = BikeEngine(BIG_SCOOTER, BIG_SCOOTER);
    ASSERT_TRUE(engine->setGear(1, 100.0f));
    struct stCase {
        int dataSet;
        int gearCount;
        int gear;
    };
    const stCase cases[] = {{clEngine1::DATA_SET_DEMO, 1, 0},
                            {clEngine1::DATA_SET_COURSE, 2, 0},
                            {clEngine1::DATA_SET_TUTORIAL, 1, 0},
                            {clEngine1::DATA_SET_TIME_ATTACK, 1, 0}};
    // The rows run on one engine, so each switch starts from the state the previous row left. Demo
    // forces gear 1 down to 0, and the return to the two-gear course table raises the count again
    // but does not bring the old gear back.
    for (const stCase& c : cases) {
        ASSERT_TRUE(engine->selectDataSet(c.dataSet));
        EXPECT_EQ(engine->getEgData().gearCount, c.gearCount) << c.dataSet;
        EXPECT_EQ(engine->getEgData().gear, c.gear) << c.dataSet;
        float speed = 60.0f;
        for (int frame = 0; frame < 30; ++frame) {
            engine->setDriveInput(1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
            // Alternating between air and ground takes the new table through both paths. Speed and
            // load are checked for being finite because the speed is fed back, so one bad value
            // would carry into the following frames.
            engine->exec(speed, 1.0f, 0.0f, 1500.0f, false, frame % 2 == 0);
            speed = engine->getEgData().driveSpeed * 3.6f;
            ASSERT_TRUE(std::isfinite(speed)) << c.dataSet;
            ASSERT_TRUE(std::isfinite(engine->getEgData().load)) << c.dataSet;
        }
    }
    // 0 and 5 lie just outside the valid ids 1 to 4. A refused switch keeps the data set chosen by
    // the last row.
    EXPECT_FALSE(engine->selectDataSet(0));
    EXPECT_FALSE(engine->selectDataSet(5));
    EXPECT_EQ(engine->getEgData().dataSet, clEngine1::DATA_SET_TIME_ATTACK);
}

TEST(EngineTest, AReceivedBlockNeverSelectsBeyondTheTables)
{
    struct stCase {
        const char* name;
        int dataSet;
        int gear;
        int kind;
        int jitter;
        int wantDataSet;
        int wantGearCount;
        int wantGear;
        int wantKind;
        int wantJitter;
    };
    // The engine stands in gear 1 of the big scooter's course table, kind 2, jitter 0.
    const stCase cases[] = {
        {"valid", 1, 0, 4, 7, 1, 2, 0, 4, 7},
        {"gear past the table", 1, 2, 2, 0, 1, 2, 1, 2, 0},
        {"negative gear", 1, -1, 2, 0, 1, 2, 1, 2, 0},
        {"gear 1 of the one-gear demo", 2, 1, 2, 0, 2, 1, 0, 2, 0},
        {"kind past the table", 1, 1, 5, 0, 1, 2, 1, 2, 0},
        {"negative kind", 1, 1, -1, 0, 1, 2, 1, 2, 0},
        {"jitter out of range", 1, 1, 2, 10, 1, 2, 1, 2, 0},
        {"unknown data set", 9, 1, 2, 0, 1, 2, 1, 2, 0},
        {"time attack", 4, 0, 2, 0, 4, 1, 0, 2, 0},
    };
    for (const stCase& c : cases) {
        const auto engine = BikeEngine(BIG_SCOOTER, BIG_SCOOTER);
        // Gear 1 differs from the gear 0 of a new engine, so the cases can tell a kept value from
        // a reset one.
        ASSERT_TRUE(engine->setGear(1, 100.0f));
        Change(*engine, [&c](egData& d) {
            d.dataSet = c.dataSet;
            d.gear = c.gear;
            d.kind = c.kind;
            d.jitter = c.jitter;
            // A count of 40 is sent in every case and is not adopted in any of them: the count
            // comes from the selected table. Trusting it would let a gear index run past the
            // table's end.
            d.gearCount = 40;
            d.rpm = 3000.0f;
        });
        const egData& d = engine->getEgData();
        EXPECT_EQ(d.dataSet, c.wantDataSet) << c.name;
        EXPECT_EQ(d.gearCount, c.wantGearCount) << c.name;
        // The gear is judged against the table the block selects. If it does not fit, the engine's
        // own gear stays, and if that does not fit either, as with gear 1 in the one-gear demo,
        // the result is 0.
        EXPECT_EQ(d.gear, c.wantGear) << c.name;
        EXPECT_EQ(d.kind, c.wantKind) << c.name;
        EXPECT_EQ(d.jitter, c.wantJitter) << c.name;
        // The rpm arrives in every case, so one unusable field is replaced on its own and does not
        // cause the whole block to be rejected.
        EXPECT_EQ(d.rpm, 3000.0f) << c.name;
        engine->exec(100.0f, 1.0f, 0.0f, 1500.0f, true, true);
        EXPECT_TRUE(std::isfinite(engine->getEgData().revUp)) << c.name;
    }
}

TEST(EngineTest, PopRestoresThePushedStateWithItsTable)
{
    const auto engine = BikeEngine(BIG_SCOOTER, BIG_SCOOTER);
    ASSERT_TRUE(engine->setGear(1, 100.0f));
    engine->setRPM(4000.0f);
    // The push comes after both the shift and setRPM, since the up-shift lowers the rpm and 4000
    // is the value expected back.
    engine->push();
    ASSERT_TRUE(engine->selectDataSet(clEngine1::DATA_SET_DEMO));
    engine->setRPM(100.0f);
    engine->pop();
    EXPECT_EQ(engine->getEgData().dataSet, clEngine1::DATA_SET_COURSE);
    EXPECT_EQ(engine->getEgData().gear, 1);
    EXPECT_EQ(engine->getEgData().gearCount, 2);
    EXPECT_EQ(engine->getEgData().rpm, 4000.0f);
    // The table has to return together with the state. Gear 1 restored while the one-gear demo
    // table was still selected would point past that table's only gear.
    EXPECT_EQ(engine->getTable(), CarStatusCarDataList[BIG_SCOOTER]->engine_status);
}
