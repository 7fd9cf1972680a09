// The battle race's link work of a frame: how late each cabinet's records are, the
// race clock taken from the master, and the master's ranking.
#include <cmath>
#include <cstring>

#include "common/draw/clConsole.h"
#include "common/system/clClock.h"
#include "network/clBattleWaits.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceBattlePimpl.h"

namespace {

// The sender's frame count in the master record's header.
uint32_t MasterStamp(const _battlemaster& record)
{
    constexpr int FRAME_OFFSET = 4;
    uint32_t stamp = 0;
    // Copied bytewise, so the offset into the header needs no particular alignment; the value is
    // read in the host's byte order.
    std::memcpy(&stamp, record.header + FRAME_OFFSET, sizeof(stamp));
    return stamp;
}

// A cabinet that came late takes, in its first clock step, the clock of the seat whose
// race it came to as that clock runs now: the seat's record's, on by the record's age.
void JoinRunningClock(clSeqBattle::stPimpl& p)
{
    if (p.joinSeat < 0) {
        return;
    }
    const _battledata& record = p.currentData(p.joinSeat);
    const int age = clSeqBattle::linkDelay(p.frame(), record.frame);
    // The age is in frames, so a record 3 frames old puts the clock 3 frame lengths past the value
    // it carries. Clearing joinSeat afterwards makes this happen once only.
    p.clock.join(record.raceClock + static_cast<float>(age) * clBattleClock::FRAME_SECONDS);
    p.joinSeat = -1;
}

}  // namespace

void clSeqBattle::updateNetwork()
{
    stPimpl& p = *m_pimpl;
    const double elapsed = MonotonicClock().now() - p.startTime;
    const auto frames = static_cast<uint16_t>(std::trunc(elapsed / static_cast<double>(clBattleClock::FRAME_SECONDS)));
    // Set ahead of the early return, so it is refreshed even without a link. updateTimer and
    // hitReviseEnemy read it later, so a stale value would misstate whether the master's record is
    // fresh.
    p.newMaster = p.currentMaster().counter != p.lastMasterCounter;
    clBattle* battle = p.battle();
    if (battle == nullptr) {
        return;
    }
    const uint32_t frame = battle->getFrame();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // The own seat, non-members and outsiders are passed over and keep the delay they had.
        if (seat != p.own && battle->isMember(seat) && !battle->isOutsider(seat)) {
            p.seat(seat).delay = linkDelay(frame, p.currentData(seat).frame);
        }
    }
    const int masterSeat = battle->getMasterID();
    if (masterSeat != p.own && !battle->isOutsider(masterSeat)) {
        // A fresh record gives a measured delay; without one the delay grows by one per call up to
        // DELAY_MAX, so 2 becomes 5 after three calls with no new record.
        p.masterDelay =
            p.newMaster ? linkDelay(frame, MasterStamp(p.currentMaster())) : std::min(p.masterDelay + 1, DELAY_MAX);
        clConsole::Print(3, 20, 22, "master: delay:%d %s", p.masterDelay, p.newMaster ? "" : "Non Packet");
    }
    if (battle->isMaster()) {
        battle->getMasterData().frames = frames;
    }
    const double linkSeconds = static_cast<double>(frame) * static_cast<double>(clBattleClock::FRAME_SECONDS);
    clConsole::Print(3, 20, 24, "%f - %f(%f)", elapsed, linkSeconds, elapsed - linkSeconds);
}

// Gathers the seats' laps, the master's state and the workspace times into one input, steps the
// clock with it, then hands the result to the own record and the workspace.
void clSeqBattle::updateTimer()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    clBattleClock::stFrame in;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (!p.seat(seat).present || p.isOutsider(seat)) {
            continue;
        }
        if (const clLap::_stlap* lap = clLap::getStLap(p.seat(seat).runner)) {
            // Takes the furthest lap of the counted seats, while one finished seat is enough to
            // set memberGoal; laps 1, 3 and 2 give 3.
            in.highestLap = std::max(in.highestLap, lap->lap);
            in.memberGoal = in.memberGoal || lap->goal;
        }
    }
    in.master = p.isMaster();
    in.raceOver = (p.ownMaster().flags & stPimpl::RACE_OVER_BIT) != 0 ||
                  (p.battle() != nullptr && clBattleWaits(*p.battle()).isRaceOver());
    in.lapping = work.getLap() > 0;
    in.newMaster = p.newMaster;
    // With no battle the two master fields keep the initial values of stFrame.
    if (clBattle* battle = p.battle()) {
        const int masterSeat = battle->getMasterID();
        in.masterClock = p.currentData(masterSeat).raceClock;
        in.masterStarted = p.hasStarted(masterSeat);
    }
    in.started = work.isStart();
    in.addRest = work.getAddRestTime();
    in.startRest = work.getStartRestTime();
    const bool finished = p.clock.step(in);
    // Must follow the step and precede the lines below, so that the record and the total time
    // already carry the joined clock.
    JoinRunningClock(p);
    p.ownData().raceClock = p.clock.getClock();
    if (in.started) {
        work.setTotalTime(p.clock.getLapBase());
        work.setRestTime(p.clock.getRest(in.startRest));
    } else {
        // Until the start the total stays at zero and the full starting time is shown as rest.
        work.setTotalTime(0.0f);
        work.setRestTime(in.startRest);
    }
    if (clBattle* battle = p.battle(); battle != nullptr && finished) {
        battle->getMenuData().setPlayFlag(false);
    }
}

// On the master: the finished seats by finish time, then the running ones by place.
void clSeqBattle::updateRank()
{
    stPimpl& p = *m_pimpl;
    if (p.battle() == nullptr || !p.isMaster()) {
        return;
    }
    float finish[SEAT_NUM];
    int position[SEAT_NUM];
    // Rivals fill the absent seats in order: the first absent seat takes rival 0, the next one
    // rival 1. An absent seat left over keeps a finish of -1 and runner -1.
    std::size_t rival = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        int runner = -1;
        finish[seat] = -1.0f;
        if (p.seat(seat).present) {
            finish[seat] = p.currentData(seat).goalTime;
            runner = p.seat(seat).runner;
        } else if (rival < p.rivals.size()) {
            finish[seat] = p.rivals[rival].finishSeconds();
            runner = p.rivals[rival++].runner;
        }
        const clLap::_stlap* lap = clLap::getStLap(runner);
        // A seat is ranked by finish time or by place, not both: a finish of 83.5 gives position
        // -1, while a finish of -1 with lap rank 2 gives 2. A finish of exactly 0 counts as still
        // running.
        position[seat] = finish[seat] > 0.0f || lap == nullptr ? -1 : lap->rank;
    }
    OrderBattleRanks(finish, position, p.ownMaster().rank);
}
