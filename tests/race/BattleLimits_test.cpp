#include "race/BattleLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "race/BikeReadouts.h"
#include "race/clEnemy.h"
#include "race/clPlayerCar.h"
#include "race/hit/clCar_HitCheck.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RecordedBattlePlay.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficScriptWriter.h"

namespace {

// Frames of the recorded play: past its first lap, a minute.
constexpr int PLAY_FRAMES = 3000;

// Every record the game's own producers made in a race of rivals changing lines to pass
// traffic, boosting out of the bends, and a rider shifting through its gears, boosting and
// hitting what it meets (RecordedBattlePlay): what a master sends of its rivals and
// traffic, and what the rider's cabinet sends of its bike, lies within what a cabinet
// takes from its peers. A rival's line change lasts dozens of frames and counts far above
// 1 before it ends.
TEST(BattleLimits, EveryRecordOfARaceThroughLineChangesAvoidsAndBoostsIsTaken)
{
    const TempWorkDir dir;
    const stRecordedBattlePlay play = RecordBattlePlay(PLAY_FRAMES);
    const stRecordEvents& events = play.events;
    EXPECT_GT(events.lineChanges, 5);
    EXPECT_GT(events.changeLineCountMax, 20);
    EXPECT_GT(events.avoidFrames, 0);
    EXPECT_GT(events.rivalBoosts, 0);
    EXPECT_GT(events.riderBoosts, 0);
    EXPECT_GT(events.gearChanges, 3);
    EXPECT_GE(events.lapMax, 1);
    EXPECT_GT(events.hitFrames, 0);
    for (std::size_t k = 0; k < play.masters.size(); ++k) {
        const _battlemaster& master = play.masters[k];
        ASSERT_TRUE(nsBattleLimits::IsPlausible(master, nsBattleLimits::WORLD_BOX))
            << "master record " << k << ": rivals' line-change counts " << master.enemy[0].changeLineCount << " "
            << master.enemy[1].changeLineCount << ", states " << int{master.enemy[0].state} << " "
            << int{master.enemy[1].state};
    }
    for (std::size_t frame = 0; frame < play.riders.size(); ++frame) {
        ASSERT_TRUE(nsBattleLimits::IsPlausible(play.riders[frame].player, nsBattleLimits::WORLD_BOX))
            << "rider record " << frame;
    }
}

// Flat ground along +z, long enough for a bike to run up to 700 km/h on: its records,
// frame by frame, as its cabinet sends them. The bike has its hit check, as a player's
// bike has.
class clStraightRide {
public:
    explicit clStraightRide(const _st_car_status_* record, bool automatic = true)
        : m_scene(Ground()), m_body(MakePlayerCar(record, 0.0f, START_Z, 0.0f)), m_automatic(automatic)
    {
        m_body->setHitCheck(&m_hitCheck);
        m_hitCheck.setMatrix(&m_body->getMotion().postureMatrix);
        m_hitCheck.setHitData(m_body->getHitData());
        m_hitCheck.getState().playerOwned = true;
    }

    clPlayerCar& body() { return *m_body; }
    // One frame of the bike with these controls, the catch-up input given, the automatic
    // gearbox turned on in the first frame (or the gearbox left in its first gear), and
    // its record.
    _battleplayer ride(float accel, float brake, float rubber = 0.0f)
    {
        m_body->setBurningTurnState(0.0f, accel, brake, m_body->getSpeedKM(false), false);
        m_body->exec(0.0f, accel, brake, true, m_automatic && m_frames == 0, false, false, rubber, 0, 999.9f, false,
                     false);
        ++m_frames;
        _battleplayer record;
        m_body->getNetworkData(&record);
        return record;
    }
    // The bike's hit check against a vehicle of box `data` and hit id `id` whose box
    // reaches a unit into the bike's front (`ahead`) or rear, heading as the bike does
    // and moving along +z at `kmh` (toward the bike's front when negative), as a race's
    // contact step tests the bike against a rival or a car: whether it hit, and the
    // engine factor the bike's next step takes.
    float meet(const cchc::stHitData& data, int id, bool ahead, float kmh)
    {
        const cchc::stHitData& own = *m_body->getHitData();
        clMatrix other = m_body->getMotion().postureMatrix;
        other.m[14] += ahead ? own.corner[0].z - data.corner[2].z - 1.0f : own.corner[2].z - data.corner[0].z + 1.0f;
        const stVector3& v = m_body->getMotion().velocity;
        const bool hit =
            m_hitCheck.set_CheckEnemyMat(&other, m_body->getSpeedKM(false), clVector3d{v.x, v.y, v.z}, std::fabs(kmh),
                                         clVector3d{0.0f, 0.0f, kmh < 0.0f ? -1.0f : 1.0f}, &data, id, false, false);
        EXPECT_TRUE(hit) << id << " " << kmh;
        return m_hitCheck.getState().engineResist;
    }

private:
    static constexpr float START_Z = -50000.0f;
    static stGridFixture Ground()
    {
        stGridFixture grid = FlatGrid(-2000.0f, START_Z - 1000.0f, 2000.0f, 60000.0f, 5.0f);
        grid.cellSize = 5000.0f;
        return grid;
    }

    clPlayerCarScene m_scene;
    std::unique_ptr<clPlayerCar> m_body;
    cchc::clCar_HitCheck m_hitCheck;
    bool m_automatic;
    int m_frames = 0;
};

// The hit box, weight and resistances of a vehicle of the tree's sheets (its traffic
// cars, its rivals), as the game reads them from the scripts the converter writes.
template <class tVehicle>
cchc::stHitData HitDataOf(const tVehicle& vehicle)
{
    cchc::stHitData data{};
    for (int k = 0; k < 4; ++k) {
        data.corner[k] = {vehicle.hitArea[k][0], 0.0f, vehicle.hitArea[k][1]};
    }
    data.height = vehicle.height;
    data.weight = vehicle.weight;
    data.impact = vehicle.spdResist;
    std::copy(std::begin(vehicle.engineResist), std::end(vehicle.engineResist), data.engineResist);
    std::copy(std::begin(vehicle.engineBoostResist), std::end(vehicle.engineBoostResist), data.engineBoostResist);
    return data;
}

}  // namespace

// A bike braking hard sends a brake force as large as its sheet's brake makes it: with a
// brake of 1 (the built-in bikes' is 0.026), braking in the top gear with the throttle
// open, 4 × 6 × 3 × 2 × 2 = 288. Each of its records is taken: a receiving bike's step
// sets the brake force afresh from the brake it is given before its engine reads it, so
// a peer's brake force is taken at any finite value, and refused only as NaN or infinite.
TEST(BattleLimits, ABikeBrakingHardSendsABrakeForceTakenAtAnyFiniteValue)
{
    clCarStatusBuilder builder;
    builder.record().brake = 1.0f;
    clStraightRide ride(builder.get());
    std::vector<_battleplayer> records;
    // Up to the top gear, then braking.
    const auto topGear = [&] {
        const egData& e = ride.body().getEgData();
        return e.gear == e.gearCount - 1;
    };
    while (!topGear() && records.size() < 3000) {
        records.push_back(ride.ride(1.0f, 0.0f));
    }
    for (int frame = 0; frame < 30; ++frame) {
        records.push_back(ride.ride(1.0f, 1.0f));
    }
    const auto brakeForce = [](const _battleplayer& record) {
        return nsBattlePlayer::DecodeEngine(record.engine).brakeForce;
    };
    const auto hardest = std::max_element(records.begin(), records.end(),
                                          [&](const auto& a, const auto& b) { return brakeForce(a) < brakeForce(b); });
    EXPECT_EQ(brakeForce(*hardest), 288.0f);
    for (std::size_t frame = 0; frame < records.size(); ++frame) {
        EXPECT_TRUE(nsBattleLimits::IsPlausible(records[frame], nsBattleLimits::WORLD_BOX))
            << "record " << frame << ": brake force " << brakeForce(records[frame]);
    }
    const float max = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float value : {max, -max, 2147483648.0f, infinity, -infinity, std::nanf("")}) {
        _battleplayer record = *hardest;
        egData engine = nsBattlePlayer::DecodeEngine(record.engine);
        engine.brakeForce = value;
        nsBattlePlayer::EncodeEngine(engine, record.engine);
        EXPECT_EQ(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX), std::isfinite(value)) << value;
    }
}

// A bike whose boost speeds lie at the converter's bound, with the most catch-up, fires a
// boost that never runs out (no boost lost a frame) on a straight and runs up to its
// raised target, at which speed it soon leaves the ground and falls: each of its records
// is taken. (At the bound before, two thirds of 700 km/h, it sent 700.8 km/h in the frame
// after it reached the target.)
TEST(BattleLimits, ABikeBoostingAtTheBoundOfItsBoostSpeedsWithTheMostCatchUpSendsRecordsItsPeersTake)
{
    using nsBattleLimits::TUNING_SPEED;
    clCarStatusBuilder builder;
    _st_car_status_& r = builder.record();
    r.speed_1 = r.speed_2 = r.speed_3 = static_cast<float>(TUNING_SPEED.high);
    r.time_down = 0.0f;
    clStraightRide ride(builder.get());
    constexpr int CHARGED_AT = 200;
    float fastest = 0.0f;
    for (int frame = 0; frame < 700; ++frame) {
        if (frame == CHARGED_AT) {
            // Charged to the full, as a lean through a bend leaves it: released, it fires.
            brn::btData charged = ride.body().getBtData();
            charged.point = static_cast<int>(charged.pointMax);
            charged.judge = brn::BURNING_JUDGE_CHARGE;
            ride.body().setBtData(charged);
        }
        const _battleplayer record = ride.ride(1.0f, 0.0f, nsBattleLimits::RUBBER_MAX);
        const float speed = ride.body().getSpeedKM(false);
        fastest = std::max(fastest, speed);
        ASSERT_TRUE(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX))
            << "record " << frame << ": speed " << speed << " km/h";
    }
    EXPECT_GT(fastest, TUNING_SPEED.high * nsBattleLimits::BOOST_SCALE_MAX - 1.0) << "the bike reached its target";
}

// A bike at 300 km/h that runs into a car (catching up one at 20 km/h, or meeting one at
// 300 km/h head on while it rides the course the wrong way) takes a hit against its
// travel whose engine factor, with the tree's traffic (a car of weight 10 and resistance
// 0.02 against the bike's 16), lies far below 0: −2.66 at 280 km/h closing. The engine
// stops rather than turns backwards: the rpm (throttle open) and the drive speed
// (throttle closed) stay at 0 or above, and every record the bike sends in the second
// after is taken. (The engine turned backwards before: −11,601 rpm or −161 m/s at
// 280 km/h closing, and at 600 km/h −35,947 rpm, which no record carried.)
TEST(BattleLimits, ABikeRunningIntoACarAtAHighClosingSpeedStopsItsEngineAndSendsRecordsItsPeersTake)
{
    const cchc::stHitData car = HitDataOf(stOtherCarFixture{});
    constexpr float BIKE_KMH = 300.0f;
    struct stCase {
        float throttle;
        float carKmh;  // along the bike's travel; against it when negative
    };
    for (const stCase& c : {stCase{1.0f, 20.0f}, stCase{0.0f, 20.0f}, stCase{1.0f, -300.0f}, stCase{0.0f, -300.0f}}) {
        clStraightRide ride(nsCarData::CarStatusCarDataList[0]);
        for (int frame = 0; frame < 3000 && ride.body().getSpeedKM(false) < BIKE_KMH; ++frame) {
            ride.ride(1.0f, 0.0f);
        }
        const float closing = ride.body().getSpeedKM(false) - c.carKmh;
        const float factor = ride.meet(car, clEnemy::HIT_ID_TRAFFIC, true, c.carKmh);
        EXPECT_LT(factor, 0.0f) << closing;
        for (int frame = 0; frame < 60; ++frame) {
            const _battleplayer record = ride.ride(c.throttle, 0.0f);
            const egData e = nsBattlePlayer::DecodeEngine(record.engine);
            const bool taken = nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX);
            ASSERT_TRUE(e.rpm >= 0.0f && e.driveSpeed >= 0.0f && taken)
                << "closing " << closing << " km/h, throttle " << c.throttle << ", frame " << frame << ": rpm " << e.rpm
                << ", drive speed " << e.driveSpeed << (taken ? "" : ", refused");
        }
    }
}

// A bike in its first gear near its top rpm, struck from behind, takes a hit along its
// travel whose engine factor raises its rpm by 0.6 of the factor's rise: with the tree's
// traffic (a car of weight 10 and resistance 0.02 against the bike's 16) by 0.47 % of the
// closing km/h. Struck by a car at 280 or 450 km/h closing (a traffic sheet the converter
// takes lets a car cruise at up to 700 km/h), its rpm of 11,420 rises to 36,584 or
// 51,845, and the limiter takes it down by 40 a frame. Struck by a rival of the tree's, it
// rises by 4 % at most: a hit between bikes counts no more than 10 km/h of the closing
// speed. Every record the bike sends in the second after is taken: a receiver takes the
// rpm, the displayed rpm, that rpm's steps, its least and the rev-up at any finite value,
// and refuses them only as NaN or infinite. (Every record of that second with an rpm
// beyond 30,000 was refused before.)
TEST(BattleLimits, ABikeStruckFromBehindSendsTheRpmTheHitRaisesAndItsPeersTakeIt)
{
    const cchc::stHitData car = HitDataOf(stOtherCarFixture{});
    const cchc::stHitData rival = HitDataOf(stRivalBikeFixture{});
    struct stCase {
        const cchc::stHitData* striker;
        int id;
        float closing;
        float rise;  // the highest rpm after the hit passes the rpm before by this share
    };
    const stCase cases[] = {{&car, clEnemy::HIT_ID_TRAFFIC, 280.0f, 3.0f},
                            {&car, clEnemy::HIT_ID_TRAFFIC, 450.0f, 4.0f},
                            {&rival, clEnemy::HIT_ID_RIVAL, 300.0f, 1.0f}};
    _battleplayer struck{};
    for (const stCase& c : cases) {
        clStraightRide ride(nsCarData::CarStatusCarDataList[0], false);
        for (int frame = 0; frame < 200; ++frame) {
            ride.ride(1.0f, 0.0f);
        }
        const float before = ride.body().getEgData().rpm;
        ride.meet(*c.striker, c.id, false, ride.body().getSpeedKM(false) + c.closing);
        float highest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            const _battleplayer record = ride.ride(1.0f, 0.0f);
            const float rpm = nsBattlePlayer::DecodeEngine(record.engine).rpm;
            highest = std::max(highest, rpm);
            ASSERT_TRUE(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX))
                << "struck by " << c.id << " at " << c.closing << " km/h closing, frame " << frame << ": rpm " << rpm;
            struck = record;
        }
        EXPECT_GT(highest, c.rise * before) << c.id << " at " << c.closing << " km/h closing";
    }
    const float max = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    for (float egData::*field : {&egData::rpm, &egData::drawRpm, &egData::drawRpmUp, &egData::drawRpmDown,
                                 &egData::minDrawRpm, &egData::revUp}) {
        for (const float value : {max, -max, 2147483648.0f, infinity, -infinity, std::nanf("")}) {
            _battleplayer record = struck;
            egData engine = nsBattlePlayer::DecodeEngine(record.engine);
            engine.*field = value;
            nsBattlePlayer::EncodeEngine(engine, record.engine);
            EXPECT_EQ(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX), std::isfinite(value))
                << "engine field at " << value;
        }
    }
}

// A receiving cabinet steps another cabinet's bike from its records, as its battle race
// does (the last step's state back, the record taken in, a step on the bike's controls,
// the state kept), and tests it against its own traffic. With the engine's rpm, displayed
// rpm, that rpm's steps, least and rev-up at the largest floats of either sign (the steps
// against the displayed rpm too), struck from behind by a car at 280 km/h closing while it
// holds them, the bike rides on: its place, speed, drive speed and rpm stay finite (a
// hit's rise keeps the rpm at the largest float: an infinite one would become no number
// at a wall hit that keeps a share of 0 of it), its displayed rpm a number, and no float
// becomes an int beyond the int's range (which the undefined-behaviour sanitizer checks).
TEST(BattleLimits, ABikeSteppedFromRecordsWithItsRpmsAtTheFloatsExtremesRidesOn)
{
    const float max = std::numeric_limits<float>::max();
    const cchc::stHitData car = HitDataOf(stOtherCarFixture{});
    struct stCase {
        float rpms;   // the rpm, the displayed rpm, its least and the rev-up
        float steps;  // the displayed rpm's steps up and down
    };
    for (const stCase& c : {stCase{max, max}, stCase{-max, -max}, stCase{max, -max}}) {
        clStraightRide ride(nsCarData::CarStatusCarDataList[0]);
        _battleplayer record{};
        for (int frame = 0; frame < 200; ++frame) {
            record = ride.ride(1.0f, 0.0f);
        }
        egData engine = nsBattlePlayer::DecodeEngine(record.engine);
        engine.rpm = engine.drawRpm = engine.minDrawRpm = engine.revUp = c.rpms;
        engine.drawRpmUp = engine.drawRpmDown = c.steps;
        nsBattlePlayer::EncodeEngine(engine, record.engine);
        ASSERT_TRUE(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX));
        clPlayerCar& bike = ride.body();
        bike.push();
        // A bike takes the engine of the records from its 13th on.
        for (int frame = 0; frame < 40; ++frame) {
            bike.pop();
            bike.updateNetwork(&record);
            if (frame % 5 == 2) {
                ride.meet(car, clEnemy::HIT_ID_TRAFFIC, false, bike.getSpeedKM(false) + 280.0f);
            }
            ride.ride(frame % 2 == 0 ? 1.0f : 0.0f, 0.0f);
            bike.push();
            const clPlayerCar::stMotion& mo = bike.getMotion();
            const float values[] = {
                mo.position.x,       mo.position.z, mo.velocity.x, mo.velocity.z, bike.getEgData().driveSpeed,
                bike.getEgData().rpm};
            for (const float value : values) {
                ASSERT_TRUE(std::isfinite(value)) << c.rpms << " " << c.steps << ", frame " << frame;
            }
            ASSERT_FALSE(std::isnan(nsBikeReadout::DrawRPMWithJitter(bike)))
                << c.rpms << " " << c.steps << ", frame " << frame;
        }
    }
}

// A coasting bike at 50 km/h struck from behind by a car takes a hit along its travel
// whose engine factor grows with the closing speed and the car's resistance: with the
// tree's traffic (weight 10, resistance 0.02) at 150 km/h it leaves at 102.7 km/h, as it
// always did. The factor never carries it past the car's speed, however large the
// resistance of the car's sheet (the converter takes any that is not negative, up to the
// largest float) or the car's speed (a traffic sheet lets a car cruise at up to 700
// km/h), and every record it sends in the two seconds after is taken. (With a resistance
// of 0.25 it left at 706 km/h before, with 0.5 at 1,362 km/h, and 99 of those records
// were refused.)
TEST(BattleLimits, ACoastingBikeStruckFromBehindLeavesNoFasterThanTheCarThatStruckIt)
{
    constexpr float BIKE_KMH = 50.0f;
    const float largest = std::numeric_limits<float>::max();
    struct stCase {
        float resist;
        float carKmh;
        float fastest;  // the bike's speed after the hit reaches at least this
    };
    const stCase cases[] = {{0.02f, 150.0f, 102.0f},
                            {0.25f, 150.0f, 149.9f},
                            {0.5f, 150.0f, 149.9f},
                            {0.5f, 700.0f, 699.9f},
                            {largest, 700.0f, 699.9f}};
    for (const stCase& c : cases) {
        stOtherCarFixture sheet;
        std::fill(std::begin(sheet.engineResist), std::end(sheet.engineResist), c.resist);
        clStraightRide ride(nsCarData::CarStatusCarDataList[0]);
        for (int frame = 0; frame < 3000 && ride.body().getSpeedKM(false) < BIKE_KMH; ++frame) {
            ride.ride(1.0f, 0.0f);
        }
        ride.meet(HitDataOf(sheet), clEnemy::HIT_ID_TRAFFIC, false, c.carKmh);
        float fastest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            const _battleplayer record = ride.ride(0.0f, 0.0f);
            const float speed = ride.body().getSpeedKM(false);
            fastest = std::max(fastest, speed);
            // Within the rounding of the car's km/h to the bike's m/s and back.
            ASSERT_LE(speed, c.carKmh * 1.000001f) << c.resist << " at " << c.carKmh << " km/h, frame " << frame;
            ASSERT_TRUE(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX))
                << c.resist << " at " << c.carKmh << " km/h, frame " << frame << ": " << speed << " km/h";
        }
        EXPECT_GE(fastest, c.fastest) << c.resist << " at " << c.carKmh << " km/h";
    }
}

// A bike standing on the road (after a crash, or before its start) that another bike
// strikes from behind has no travel for the push to lie along: the hit's speed factor, 1
// plus the push along the travel times the striker's resistance, is 1 whatever that
// resistance, an infinite one too (its product with that push of 0 is no number, which
// took the struck bike's rpm to 0). The bike moves off exactly as one struck by a bike of
// resistance 0, and every record it sends in the two seconds after is taken.
TEST(BattleLimits, ABikeOfInfiniteResistanceStrikingAStandingBikeChangesNothingOfItsEngine)
{
    constexpr float STRIKER_KMH = 50.0f;
    std::vector<_battleplayer> struck[2];
    const float resists[2] = {0.0f, std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 2; ++k) {
        // The motard's box, narrower than the naked bike's, reaches into its rear.
        cchc::stHitData striker = nsCarData::CarStatusCarDataList[4]->hitData;
        std::fill(std::begin(striker.engineResist), std::end(striker.engineResist), resists[k]);
        clStraightRide ride(nsCarData::CarStatusCarDataList[0]);
        ride.ride(0.0f, 0.0f);
        EXPECT_EQ(ride.meet(striker, 1, false, STRIKER_KMH), 1.0f) << resists[k];
        for (int frame = 0; frame < 120; ++frame) {
            struck[k].push_back(ride.ride(0.0f, 0.0f));
            ASSERT_TRUE(nsBattleLimits::IsPlausible(struck[k].back(), nsBattleLimits::WORLD_BOX))
                << resists[k] << ", frame " << frame;
        }
    }
    for (std::size_t frame = 0; frame < struck[0].size(); ++frame) {
        ASSERT_EQ(std::memcmp(&struck[0][frame], &struck[1][frame], sizeof(_battleplayer)), 0) << "frame " << frame;
    }
}
