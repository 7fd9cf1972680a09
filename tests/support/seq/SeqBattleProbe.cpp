/*
 * Gives tests a way into a battle race's private state, reached through its pimpl. Nothing is
 * cached: each call looks at the race as it stands, so a value read before a turn may be out of
 * date after it. Seats are reached by seat number, rivals and traffic by their index in the race's
 * lists, which must lie below rivalCount() or trafficCount(). Besides reading, a test can move a
 * bike past its last lap, start a wipe-out or run the hit step.
 */
#include "tests/support/seq/SeqBattleProbe.h"

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleGoalResult.h"
#include "race_console/clRaceConsoleVariants.h"
#include "seq/race/RaceBattlePimpl.h"

// The cast is not checked at run time, so the fiber must really be a clSeqBattle. Only a reference
// is kept, so the race must outlive the probe.
clSeqBattleProbe::clSeqBattleProbe(clFiber& race) : m_race(static_cast<clSeqBattle&>(race)) {}

bool clSeqBattleProbe::present(int seat) const { return m_race.m_pimpl->seat(seat).present; }

stVector3 clSeqBattleProbe::seatPosition(int seat) const
{
    // The bike is dereferenced, so ask present() first; the same goes for the other seat methods
    // that reach a bike, model, shadow or effector.
    return m_race.m_pimpl->seat(seat).bike->getPostureMatrix().getTranslation();
}

stVector3 clSeqBattleProbe::seatStart(int seat) const
{
    // The lap record is found by the seat's runner number, not by the seat number. Without a
    // record the result is the zero vector.
    const clLap::_stlap* lap = clLap::getStLap(m_race.m_pimpl->seat(seat).runner);
    return lap != nullptr ? lap->pos : stVector3{0.0f, 0.0f, 0.0f};
}

int clSeqBattleProbe::rivalCount() const { return m_race.m_pimpl->rivalCount(); }

int clSeqBattleProbe::rivalSeat(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].seat;
}

stVector3 clSeqBattleProbe::rivalPosition(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].enemy->getPostureMatrix().getTranslation();
}

int clSeqBattleProbe::seatRunner(int seat) const { return m_race.m_pimpl->seat(seat).runner; }

void clSeqBattleProbe::putOverTheLine(int seat) const
{
    // Only the lap number changes, not the bike's position: in a race of 3 laps it becomes 4. The
    // seat must have a lap record, as the pointer is used unchecked.
    clLap::getStLap(seatRunner(seat))->lap = clWorkSpace::getInstance()->getMaxLap() + 1;
}

int clSeqBattleProbe::rivalRunner(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].runner;
}

int clSeqBattleProbe::seatDelay(int seat) const { return m_race.m_pimpl->seat(seat).delay; }

int clSeqBattleProbe::trafficCount() const { return static_cast<int>(m_race.m_pimpl->traffic.size()); }

int clSeqBattleProbe::trafficId(int k) const
{
    const clSeqBattle::stPimpl::stOtherCar& t = m_race.m_pimpl->traffic[static_cast<std::size_t>(k)];
    // The car is asked for its entry only when the slot is placed, so an empty slot gives -1
    // without touching the car.
    return t.placed() ? t.car->getEntry() : -1;
}

clPlayerBike& clSeqBattleProbe::seatBike(int seat) const { return *m_race.m_pimpl->seat(seat).bike; }

clEnemy& clSeqBattleProbe::rival(int rival) const
{
    return *m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].enemy;
}

clOtherCar& clSeqBattleProbe::traffic(int k) const { return *m_race.m_pimpl->traffic[static_cast<std::size_t>(k)].car; }

void clSeqBattleProbe::checkHitAll() { m_race.checkHitAll(); }

const clShadow& clSeqBattleProbe::seatShadow(int seat) const { return *m_race.m_pimpl->seat(seat).shadow; }

const clShadow& clSeqBattleProbe::rivalShadow(int rival) const
{
    return *m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].shadow;
}

const clShadow& clSeqBattleProbe::trafficShadow(int k) const
{
    return *m_race.m_pimpl->traffic[static_cast<std::size_t>(k)].shadow;
}

float clSeqBattleProbe::seatTireLineRate(int seat) const
{
    return m_race.m_pimpl->seat(seat).effector->m_tire_line_rate;
}

int clSeqBattleProbe::pendingCarHit(int seat) const { return m_race.m_pimpl->seat(seat).applied.carHit; }

bool clSeqBattleProbe::ownImpacted() const
{
    const clSeqBattle::stPimpl& p = *m_race.m_pimpl;
    return p.seats[static_cast<std::size_t>(p.own)].impacted;
}

float clSeqBattleProbe::raceClock() const { return m_race.m_pimpl->clock.getClock(); }

int clSeqBattleProbe::refusedRecords() const { return m_race.m_pimpl->refused; }

// A wipe of whatever kind counts, since only a value of 0 means none.
bool clSeqBattleProbe::seatModelWiping(int seat) const { return m_race.m_pimpl->seat(seat).model->getWipe() != 0; }

const clConsoleGoalResult& clSeqBattleProbe::goalResult() const
{
    // The console hands out its slots by a general type, so the cast relies on this slot holding
    // the goal result.
    return *static_cast<const clConsoleGoalResult*>(
        m_race.m_pimpl->hud->getConsole().getSlot(nsConsoleSlot::GOAL_RESULT));
}

void clSeqBattleProbe::startOwnWipeOut()
{
    constexpr int CRASH_WIPE_KIND = 1;
    // Set on the own bike directly, so no collision has to be staged first.
    m_race.m_pimpl->player->setWipe(true, 0.0f, CRASH_WIPE_KIND);
}

const clCarEffector& clSeqBattleProbe::seatEffector(int seat) const { return *m_race.m_pimpl->seat(seat).effector; }

int clSeqBattleProbe::rivalSector(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].sector;
}

int clSeqBattleProbe::trafficSector(int k) const { return m_race.m_pimpl->traffic[static_cast<std::size_t>(k)].sector; }

float clSeqBattleProbe::rivalTireScroll(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].model->getTireScroll();
}

const nsSystem::nsMath::clMatrix44f& clSeqBattleProbe::ownModelMatrix() const
{
    return m_race.m_pimpl->model->m_matrix;
}

float clSeqBattleProbe::ownHeadLightRate() const
{
    // The own bike is reached through its seat here: when own is 2, this reads seat 2's effector.
    return m_race.m_pimpl->seat(m_race.m_pimpl->own).effector->getHeadLightRate();
}

float clSeqBattleProbe::rivalHeadLightRate(int rival) const
{
    return m_race.m_pimpl->rivals[static_cast<std::size_t>(rival)].effector->getHeadLightRate();
}
