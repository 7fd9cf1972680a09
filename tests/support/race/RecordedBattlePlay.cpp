/*
 * A fixture race is stepped frame by frame, and after each step its vehicles are sampled into
 * battle records. Ride works out the controls from the state the previous step left, and Record
 * then reads rivals, traffic and rider from the stepped race. The same samples feed
 * clRecordEvents, whose totals are copied into the result once the last frame is done.
 */
#include "tests/support/race/RecordedBattlePlay.h"

#include <filesystem>

#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "tests/support/race/FixtureRace.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/TrafficField.h"

namespace {

constexpr int RIVALS = 7;
constexpr int TRAFFIC_SLOTS = 20;
// The traffic runs on the two outer rival lines, clear of the player's.
constexpr int TRAFFIC_RIVAL_LINES[2] = {0, 3};

// A posture in its 12-float link form: the three axes, then the translation.
void PackPosture(const clMatrix& m, float (&out)[12])
{
    for (int column = 0; column < 4; ++column) {
        for (int k = 0; k < 3; ++k) {
            // The matrix is stored by columns of four, and the fourth element of each is dropped:
            // the translation in m[12..14] lands in out[9..11].
            out[3 * column + k] = m.m[4 * column + k];
        }
    }
}

_battleenemy RivalRecord(const clEnemy& rival)
{
    _battleenemy record;
    PackPosture(rival.getPostureMatrix(), record.posture);
    rival.getNetworkData(&record);
    return record;
}

// The cars in play, each in an entry of its own, in slot order.
void PutTraffic(const clTrafficField& traffic, _battlemaster& master)
{
    int entry = 0;
    // `entry` advances only for cars in play, so cars in slots 0 and 3 fill entries 0 and 1, and
    // trafficSlot keeps the 0 and the 3. Cars beyond TRAFFIC_NUM entries are left out.
    for (int k = 0; k < traffic.size() && entry < _battlemaster::TRAFFIC_NUM; ++k) {
        const clOtherCar& car = traffic.car(k);
        if (!car.isInPlay()) {
            continue;
        }
        master.trafficPos[entry][0] = car.getPosition().x;
        master.trafficPos[entry][1] = car.getPosition().z;
        master.trafficTarget[entry][0] = car.getTarget().x;
        master.trafficTarget[entry][1] = car.getTarget().z;
        master.trafficId[entry] = static_cast<uint8_t>(car.getEntry());
        master.trafficPoint[entry] = static_cast<uint16_t>(car.getCenterPoint());
        master.trafficSlot[entry] = static_cast<int16_t>(k);
        car.getNetworkData(&master, entry);
        ++entry;
    }
}

// Each frame's records, and the events in them.
void Record(const clFixtureRace& race, stRecordedBattlePlay& play, clRecordEvents& events)
{
    const clRivalField& rivals = race.rivals();
    // One frame adds several master records. With seven rivals and two per record, `first` runs 0,
    // 2, 4, 6, and the remainder fills the last record with rival 6 and rival 0 again. The traffic
    // is repeated in each of them.
    for (int first = 0; first < rivals.size(); first += _battlemaster::ENEMY_NUM) {
        _battlemaster master;
        for (int i = 0; i < _battlemaster::ENEMY_NUM; ++i) {
            master.enemy[i] = RivalRecord(rivals.rival((first + i) % rivals.size()));
        }
        PutTraffic(race.traffic(), master);
        play.masters.push_back(master);
    }
    // The events are counted in a separate pass because a rival can appear in two master records;
    // counting there would note it twice in a frame.
    for (int i = 0; i < rivals.size(); ++i) {
        events.noteRival(i, RivalRecord(rivals.rival(i)));
    }
    const clPlayerBike& bike = race.player();
    stRecordedRider rider{};
    bike.getNetworkData(&rider.player);
    rider.linePoint = bike.getMaxLineNum();
    rider.lap = bike.getRapNum();
    const clLap::_stlap* lap = clLap::getStLap(race.playerRunner());
    // A runner without a lap entry is recorded as lap 0.
    rider.trackLap = lap != nullptr ? lap->lap : 0;
    play.riders.push_back(rider);
    events.noteRider(rider.player, rider.lap, bike.checkHit());
}

// The ride's driver, who turns the automatic gearbox on in the first frame.
stFixtureRaceControls Ride(const clFixtureRace& race, int frame)
{
    const stRideInput in = RideControl(race.player().getCar(), race.centreLine());
    stFixtureRaceControls controls;
    controls.steer = in.steer;
    controls.accel = in.accel;
    controls.brake = in.brake;
    controls.toggleAutomatic = frame == 0;
    return controls;
}

}  // namespace

stRecordedBattlePlay RecordBattlePlay(int frames)
{
    // The data goes into the process's current folder, so a caller chooses the place by changing
    // that folder beforehand.
    const std::filesystem::path root = std::filesystem::current_path();
    WriteFixtureRaceData(root, SlowFixtureTraffic(),
                         {RivalLineSide(TRAFFIC_RIVAL_LINES[0]), RivalLineSide(TRAFFIC_RIVAL_LINES[1])});
    // Declared before the race so that it is destroyed after it; the rivals' revise step looks up
    // the clWorkSpace instance.
    clWorkSpace work;
    stRecordedBattlePlay play;
    clRecordEvents events;
    clFixtureRace race({0, RIVALS, TRAFFIC_SLOTS, false});
    for (int frame = 0; frame < frames; ++frame) {
        race.step(Ride(race, frame));
        Record(race, play, events);
    }
    play.events = events.events();
    return play;
}
