// The battle race's vehicles of a frame: the own bike from the controls, the other
// cabinets' bikes from their records, the rivals and the traffic driven on the master
// and placed from its record elsewhere, each late record caught up step by step.
#include <algorithm>
#include <cmath>

#include "race/clBattleRubber.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceBattlePimpl.h"
#include "seq/race/clNetworkMatrix.h"

namespace {

constexpr float START_RIVAL_KMH = 55.0f;
constexpr uint8_t TICK_MAX = 255;
constexpr uint8_t SHIFT_BIT = 0x01;
constexpr uint8_t B_BIT = 0x02;
constexpr uint8_t C_BIT = 0x04;

// The lap a seat's record reports: the lap its cabinet's tracking counts, and past the
// final one once its finish time is in (the record of the finish frame still carries the
// lap before, filled before the tracking counted the finish).
int ReportedLap(const _battledata& record, int laps)
{
    const int lap = record.trackLap;
    return record.goalTime > 0.0f ? std::max(lap, laps + 1) : lap;
}

clMatrix PostureOf(const float* packed)
{
    clNetworkMatrix matrix;
    std::copy(packed, packed + clNetworkMatrix::FLOATS, matrix.m);
    return matrix.getMatrix();
}

void Pack(const clMatrix& matrix, float* packed)
{
    clNetworkMatrix network;
    network.setMatrix(matrix.m);
    std::copy(std::begin(network.m), std::end(network.m), packed);
}

}  // namespace

void clSeqBattle::updateBikes()
{
    stPimpl& p = *m_pimpl;
    if (clWorkSpace::getInstance()->isUseRubber()) {
        updateBoost_();
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        updatePlayer2_(seat);
    }
    updateEnemy2_();
    updateOtherCar2_();
    std::vector<clMatrix> rivalLaps;
    for (const stPimpl::stRival& r : p.rivals) {
        const clLap::_stlap* lap = clLap::getStLap(r.runner);
        rivalLaps.push_back(lap != nullptr ? lap->matrix : clMatrix::identity());
    }
    followCatchUp_();
    for (;;) {
        const bool players = updatePlayer3_();
        const bool rivals = updateEnemy3_();
        const bool traffic = updateOtherCar3_();
        if (!players || !rivals) {
            followCatchUp_();
        }
        if (players && rivals && traffic) {
            break;
        }
    }
    for (std::size_t i = 0; i < p.rivals.size(); ++i) {
        clLap::setPos(p.rivals[i].runner, &rivalLaps[i]);
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        checkHit(seat);
    }
    checkHitAll();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        hitRevisePlayer(seat);
    }
    hitReviseEnemy();
    hitReviseOtherCar();
}

// The lap tracking follows every vehicle through its catch-up, and a rival still owing
// catch-up steps is told of the vehicles around it before each (its step forgets them).
void clSeqBattle::followCatchUp_()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stSeat& s : p.seats) {
        if (s.present && s.catchUp.remaining > 0) {
            clLap::setPos(s.runner, &s.bike->getPostureMatrix());
        }
    }
    for (int i = 0; i < p.rivalCount(); ++i) {
        const stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        if (r.catchUp.remaining > 0) {
            clLap::setPos(r.runner, &r.enemy->getPostureMatrix());
            rivalSurroundings_(i, true);
        }
    }
}

// The leader is the present player placed highest by the lap tracking; every other
// player's boost follows its distance behind it.
void clSeqBattle::updateBoost_()
{
    stPimpl& p = *m_pimpl;
    int leader = -1;
    int best = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const clLap::_stlap* lap = p.seat(seat).present ? clLap::getStLap(p.seat(seat).runner) : nullptr;
        if (lap != nullptr && lap->rank >= 0 && (leader < 0 || lap->rank < best)) {
            leader = seat;
            best = lap->rank;
        }
    }
    if (leader < 0) {
        return;
    }
    const stPimpl::stSeat& lead = p.seat(leader);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        stPimpl::stSeat& s = p.seat(seat);
        if (s.present) {
            const float distance = clLap::calcDistance(lead.runner, s.runner);
            s.boost.update(seat == leader, distance, s.bike->getSpeed(), lead.bike->getSpeed(),
                           clBattleRubber::getRubber(s.runner));
        }
    }
}

void clSeqBattle::updatePlayer2_(int seat)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    s.catchUp.active = false;
    s.catchUp.remaining = 0;
    if (!s.present) {
        return;
    }
    if (seat == p.own) {
        updateOwn_();
    } else if (p.isOutsider(seat)) {
        updateOutsider_(seat);
    } else {
        updateRemote_(seat);
    }
}

// Another cabinet's bike placed and stepped from its record, then owing one step per
// frame of the record's age. Its laps are the ones its record reports, once the record
// is of this race (a cabinet still in the result of the battle before sends that race's).
void clSeqBattle::updateRemote_(int seat)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    s.applied = p.currentData(seat);
    const _battledata& r = s.applied;
    s.racing = s.racing || p.hasStarted(seat);
    if (s.racing) {
        clLap::setReportedLap(s.runner, ReportedLap(r, p.laps));
    }
    s.bike->pop();
    const clMatrix posture = PostureOf(r.posture);
    s.bike->setMatrix(&posture);
    s.bike->updateNetwork(&r.player);
    s.bike->update(r.steerInput, r.throttleInput, r.brakeInput, true, (r.triggers & SHIFT_BIT) != 0,
                   (r.triggers & B_BIT) != 0, (r.triggers & C_BIT) != 0, r.rubber, r.trackLap, false, true);
    s.bike->push();
    s.catchUp = {true, r.steerInput, r.throttleInput, r.brakeInput, r.rubber, r.trackLap, s.delay};
}

// A cabinet that left the group: its bike runs on by itself, braked at time-up.
void clSeqBattle::updateOutsider_(int seat)
{
    stPimpl::stSeat& s = m_pimpl->seat(seat);
    if (clWorkSpace::getInstance()->isTimeUp()) {
        const clLap::_stlap* lap = clLap::getStLap(s.runner);
        s.bike->update(0.0f, 0.0f, 1.0f, true, false, false, false, 0.0f, lap != nullptr ? lap->lap : 0, false, false);
        s.effector->setInput(0.0f, 1.0f);
        return;
    }
    s.bike->update(0.0f, 1.0f, 0.0f, true, false, false, false, 0.0f, 0, true, true);
    s.effector->setInput(1.0f, 0.0f);
}

// The own bike: the other seats' hits on it (each report taken once), its record, its
// step on the controls and the rest of its record.
void clSeqBattle::updateOwn_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    stPimpl::stSeat& s = p.seat(p.own);
    clPlayerBike& bike = *s.bike;
    s.impacted = false;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battledata& r = p.currentData(seat);
        stPimpl::stReportStamp& report = p.seat(seat).bikeReport;
        if (seat != p.own && p.seat(seat).present && r.bikeHit != 0 && r.bikeHitSeat == p.own &&
            report.isNew(r.frame, p.frame())) {
            report.take(r.frame);
            s.impacted = true;
            bike.setImpactPower({r.bikeHitForce[0], r.bikeHitForce[1], r.bikeHitForce[2]}, bike.getHitData());
        }
    }
    _battledata& data = p.ownData();
    bike.getNetworkData(&data.player);
    Pack(bike.getMatrix(), data.posture);
    nsRaceSteps::stControls c = nsRaceSteps::ReadControls();
    float boost = s.boost.getBoost();
    if (!work.isStart()) {
        c = {0.0f, getDemoAccel(), 0.0f, c.toggle, false, false};
        boost = 0.0f;
    } else if (work.isTimeUp()) {
        c = {0.0f, 0.0f, 1.0f, c.toggle, false, false};
        boost = 0.0f;
    } else if (work.isGoal()) {
        p.autoRun->update(1.0f, bike.getPostureMatrix());
        const float throttle = work.getRank() == 0 ? 1.0f : p.autoRun->getThrottle();
        c = {p.autoRun->getSteer(), throttle, 0.0f, c.toggle, false, false};
        boost = 0.0f;
    }
    const clLap::_stlap* lap = clLap::getStLap(s.runner);
    const int lapNumber = lap != nullptr ? lap->lap : 0;
    bike.update(c.steer, c.accel, c.brake, true, c.toggle, c.b, c.c, boost, lapNumber, false, false);
    s.effector->setInput(c.accel, work.isTimeUp() ? 0.0f : c.brake);
    if (work.isStart() && !work.isGoal()) {
        cameraAjust();
    }
    data.speed = bike.getSpeed() * _battledata::SPEED_SHARE;
    data.steer = bike.getSteer() * _battledata::STEER_SHARE;
    data.steerInput = c.steer;
    data.throttleInput = c.accel;
    data.brakeInput = c.brake;
    data.topSpeed = bike.getMaxSpeed();
    data.rubber = boost;
    data.linePoint = bike.getMaxLineNum();
    data.lap = static_cast<uint8_t>(bike.getRapNum());
    data.trackLap = static_cast<uint8_t>(lapNumber);
    data.setSeat(p.own);
    data.triggers = static_cast<uint8_t>((c.toggle ? SHIFT_BIT : 0) | (c.b ? B_BIT : 0) | (c.c ? C_BIT : 0));
    data.tick = p.tick;
    data.distance = clLap::getRunDistance(s.runner);
    data.frames = static_cast<uint16_t>(p.battle() != nullptr ? p.battle()->getFrame() : 0);
    p.tick = p.tick == TICK_MAX ? 1 : static_cast<uint8_t>(p.tick + 1);
}

// One catch-up step of every seat that still owes one; true when none did.
bool clSeqBattle::updatePlayer3_()
{
    bool done = true;
    for (stPimpl::stSeat& s : m_pimpl->seats) {
        stPimpl::stCatchUp& c = s.catchUp;
        if (!c.active) {
            continue;
        }
        s.effector->setInput(c.accel, c.brake);
        c.remaining -= 1;
        if (c.remaining < 0) {
            c.active = false;
            continue;
        }
        s.bike->update(c.steer, c.accel, c.brake, true, false, false, false, c.boost, c.lap, true, true);
        done = false;
    }
    return done;
}

// The player a rival chases: the one just ahead of it, or the leader when it leads.
int clSeqBattle::rivalTarget_(int rival) const
{
    const stPimpl& p = *m_pimpl;
    const clLap::_stlap* own = clLap::getStLap(p.rivals[static_cast<std::size_t>(rival)].runner);
    const int rank = own != nullptr ? own->rank : 0;
    int target = -1;
    int best = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const stPimpl::stSeat& s = p.seats[static_cast<std::size_t>(seat)];
        const clLap::_stlap* lap = s.present ? clLap::getStLap(s.runner) : nullptr;
        if (lap == nullptr) {
            continue;
        }
        if (rank != 0 && lap->rank == rank - 1) {
            return seat;
        }
        if (rank == 0 && (target < 0 || lap->rank < best)) {
            target = seat;
            best = lap->rank;
        }
    }
    if (target >= 0) {
        return target;
    }
    return rank != 0 && p.seats[3].present ? 3 : 0;
}

void clSeqBattle::updateEnemy2_()
{
    stPimpl& p = *m_pimpl;
    const bool started = clWorkSpace::getInstance()->isStart();
    _battlemaster& own = p.ownMaster();
    const _battlemaster& master = p.currentMaster();
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        r.catchUp.active = false;
        r.target = rivalTarget_(i);
        const int targetRunner = p.seat(r.target).runner;
        if (p.isMaster()) {
            if (!started) {
                r.enemy->setSpeed(START_RIVAL_KMH);
            }
            r.enemy->update(r.runner, targetRunner);
            _battleenemy& record = own.enemy[i];
            Pack(r.enemy->getPostureMatrix(), record.posture);
            r.enemy->getNetworkData(&record);
            timeRivalFinish_(i);
            continue;
        }
        if (!started) {
            r.enemy->setMaxSpeed(START_RIVAL_KMH);
        }
        const _battleenemy& record = master.enemy[i];
        const clMatrix posture = PostureOf(record.posture);
        r.enemy->update(&posture, &record, r.runner, targetRunner);
        r.catchUp.active = true;
        r.catchUp.remaining = p.masterDelay;
        timeRivalFinish_(i);
    }
    if (p.isMaster()) {
        own.counter = p.tick;
    }
}

// The master times a rival's finish by its lap tracking in its own frames and sends it in
// its record; every other cabinet takes that time, the same in every result, and times
// its own copy only until the master's comes (so that a copy over the line still has a
// time if the master's record of it is late). A cabinet that takes the master's role over
// ranks a finished rival by the time it held.
void clSeqBattle::timeRivalFinish_(int rival)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(rival)];
    const uint16_t sent = p.currentMaster().enemy[rival].finishFrames;
    if (!p.isMaster() && sent > 0) {
        r.finishFrames = sent;
        return;
    }
    const clLap::_stlap* lap = clLap::getStLap(r.runner);
    if (lap != nullptr && lap->goal && r.finishFrames == 0) {
        const long frames = std::lround(p.clock.getSinceStart() / clBattleClock::FRAME_SECONDS);
        r.finishFrames = static_cast<uint16_t>(std::clamp(frames, 1L, 0xffffL));
    }
    if (p.isMaster()) {
        p.ownMaster().enemy[rival].finishFrames = r.finishFrames;
    }
}

// At most one catch-up step of each rival a frame; always done on the master.
bool clSeqBattle::updateEnemy3_()
{
    stPimpl& p = *m_pimpl;
    if (p.isMaster()) {
        return true;
    }
    bool done = true;
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        if (!r.catchUp.active) {
            continue;
        }
        r.catchUp.remaining -= 1;
        r.catchUp.active = false;
        if (r.catchUp.remaining < 0) {
            continue;
        }
        if (!clWorkSpace::getInstance()->isStart()) {
            r.enemy->setMaxSpeed(START_RIVAL_KMH);
        }
        r.target = rivalTarget_(i);
        r.enemy->update(r.runner, p.seat(r.target).runner);
        done = false;
    }
    return done;
}
