/*
 * Turns the battle state's word into the answers the screens act on, keeping nothing between
 * calls, so an answer holds only for the moment it was asked. The waits test a call-off first, so
 * it beats every reason to go on. Only the course wait also acts on the battle; the rest just read
 * it.
 */
#include "network/clBattleWaits.h"

#include "network/clBattle.h"

bool clBattleWaits::isCalledOff() const { return m_battle.isCalledOff(); }

bool clBattleWaits::takesJoinIns() const { return !m_battle.isSeatsFixed() || m_battle.isCalledOff(); }

bool clBattleWaits::seesJoinIn(bool openToJoinIns) const
{
    if (!takesJoinIns()) {
        return false;
    }
    if (m_battle.isServerRecord()) {
        return openToJoinIns && isOutsiderAskingToJoin_(true);
    }
    return m_battle.getMenuData().isPlayFlag() && isOutsiderAskingToJoin_(false);
}

bool clBattleWaits::isOutsiderAskingToJoin_(bool listedByTheServer) const
{
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        const bool ofThisLineUp = m_battle.isLinedUp() && (m_battle.isMember(seat) || m_battle.hasLeft(seat));
        const bool listed = (m_battle.getServerSeats() & (1 << seat)) != 0 && !ofThisLineUp;
        // Without the server's list `listed` is ignored, and the field and asking tests alone
        // decide.
        if ((listed || !listedByTheServer) && !m_battle.isFieldMember(seat) && m_battle.isAskingToJoin(seat)) {
            return true;
        }
    }
    return false;
}

clBattleWaits::emAnswer clBattleWaits::lineUp(bool shown) const
{
    if (m_battle.isCalledOff()) {
        return CALLED_OFF;
    }
    return shown || m_battle.isRaceOver() ? GO_ON : WAIT;
}

clBattleWaits::emAnswer clBattleWaits::fieldAt(int scene) const
{
    return lineUp(m_battle.isFieldAt(scene, SCENE_CONTINUE));
}

clBattleWaits::emAnswer clBattleWaits::course()
{
    m_battle.selectCourse();
    return lineUp(m_battle.getReciveMenuMaster().getCourse() < UNDECIDED_COURSE && m_battle.isSeatsFixed());
}

clBattleWaits::emAnswer clBattleWaits::raceStart(int raceSeats) const
{
    if (m_battle.isCalledOff()) {
        return CALLED_OFF;
    }
    // With this cabinet at seat 0 and `raceSeats` 0b0101, only seat 2 is waited for. Its scene
    // must be 16 to 19 and its record of this battle, since another battle's record can show the
    // same scenes.
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        if (seat == m_battle.getPCBID() || (raceSeats >> seat & 1) == 0 || m_battle.isOutsider(seat)) {
            continue;
        }
        const int scene = m_battle.getReciveMenuData(seat).getScene();
        const bool arrived = scene >= SCENE_START_WAIT && scene <= SCENE_RESULT && m_battle.isInThisBattle(seat);
        if (!arrived && !m_battle.isRaceOver()) {
            return WAIT;
        }
    }
    return GO_ON;
}

bool clBattleWaits::isRaceOver() const
{
    const teBattleRing<_battlemaster>& ring = m_battle.getMasterRing();
    // The newest ring record can carry the end before the battle's word has taken it.
    return m_battle.isRaceOver() || ring.at(ring.getWrite() - 1).isRaceOver();
}

clBattleWaits::emAnswer clBattleWaits::result() const
{
    if (m_battle.isCalledOff()) {
        return CALLED_OFF;
    }
    return m_battle.isRaceOverHeard() ? GO_ON : WAIT;
}

int clBattleWaits::rankOf(int seat) const { return m_battle.getRaceRank(seat); }

bool clBattleWaits::isWon(bool overTheLine) const { return overTheLine && rankOf(m_battle.getPCBID()) == 0; }
