#include "race/BattleLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "race/clPlayerCar.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RecordedBattlePlay.h"

namespace {

// Frames of the recorded play: past its first lap, a minute.
constexpr int PLAY_FRAMES = 3000;

// Every record the game's own producers made in a race of rivals changing lines to pass
// traffic, boosting out of the bends, and a rider shifting through its gears and boosting
// too (RecordedBattlePlay): what a master sends of its rivals and traffic, and what the
// rider's cabinet sends of its bike, lies within what a cabinet takes from its peers. A
// rival's line change lasts dozens of frames and counts far above 1 before it ends.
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
// frame by frame, as its cabinet sends them.
class clStraightRide {
public:
    explicit clStraightRide(const _st_car_status_* record)
        : m_scene(Ground()), m_body(MakePlayerCar(record, 0.0f, START_Z, 0.0f))
    {
    }

    clPlayerCar& body() { return *m_body; }
    // One frame of the bike with these controls, the catch-up input given, the automatic
    // gearbox turned on in the first frame, and its record.
    _battleplayer ride(float accel, float brake, float rubber = 0.0f)
    {
        m_body->setBurningTurnState(0.0f, accel, brake, m_body->getSpeedKM(false), false);
        m_body->exec(0.0f, accel, brake, true, m_frames == 0, false, false, rubber, 0, 999.9f, false, false);
        ++m_frames;
        _battleplayer record;
        m_body->getNetworkData(&record);
        return record;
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
    int m_frames = 0;
};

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
