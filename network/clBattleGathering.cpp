#include "network/clBattleGathering.h"

#include "network/clBattle.h"

namespace {

// A seat's group while it asks for entry.
constexpr int IN_BATTLE_GROUP = 1;
// The first entry state of a fixed group (entry number + 2).
constexpr int FIRST_ENTRY_STATE = 2;

void SetEntryBit(clBattle& battle, bool on) { battle.getMenuData().setEntryRequest(on); }

}  // namespace

clBattleGathering::clBattleGathering(clBattle& battle, const stLimits& limits) : m_battle(battle), m_limits(limits) {}

void clBattleGathering::begin()
{
    m_heard = false;
    m_silentFrames = 0;
    startGathering_();
}

clBattleGathering::emState clBattleGathering::step()
{
    if (m_state == GATHERING) {
        afterGatheringFrame_();
    } else if (m_state == CONFIRMING) {
        afterConfirmingFrame_();
    }
    return m_state;
}

void clBattleGathering::startGathering_()
{
    m_state = GATHERING;
    m_players = m_battle.getBattlePlayer();
    m_battle.setScene(SCENE_GATHERING);
    m_gatherFrames = 0;
    m_stableRecords = 0;
    m_stable = false;
    readGathering_();
}

void clBattleGathering::readGathering_()
{
    m_gathering = m_battle.getSceneCount(SCENE_GATHERING, true);
    m_fixed = m_battle.getSceneCount(SCENE_FIXED, false);
    m_candidates = candidates_(&m_entrySeat);
    SetEntryBit(m_battle, true);
}

// Gathering ends once the candidates held still over STABLE_RECORDS server records
// (matching the seats gathering and fixed, or already held still before).
void clBattleGathering::afterGatheringFrame_()
{
    if (!hear_()) {
        if (isSilent_()) {
            callOff_();
        } else {
            readGathering_();
        }
        return;
    }
    if (m_candidates != m_players) {
        m_stableRecords = 0;
        m_stable = false;
    }
    if (m_candidates == m_gathering + m_fixed || m_stable) {
        if (++m_stableRecords >= STABLE_RECORDS) {
            fix_();
            return;
        }
        m_stable = true;
    }
    m_players = m_candidates;
    if (m_gatherFrames >= m_limits.gatherFrames) {
        callOff_();
        return;
    }
    readGathering_();
}

void clBattleGathering::fix_()
{
    if (m_candidates <= 1) {
        callOff_();
        return;
    }
    m_battle.setEntry(m_entrySeat);
    SetEntryBit(m_battle, false);
    m_battle.setScene(SCENE_FIXED);
    m_state = CONFIRMING;
    readConfirming_();
}

// The members fixed hold while none still gathers and no more members than candidates
// showed up; one that left (the link no longer counts it: it was gone before it could
// race, as much as one that called off) sends this cabinet gathering again, without the
// members of this round, and one past its join-in going on without this cabinet calls
// it off. A member still gathering decides from the same records, so this waits for it
// without a bound of its own.
void clBattleGathering::readConfirming_()
{
    int members = 0;
    bool left = false;
    bool leftOut = false;
    m_memberGathering = false;
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        if (!m_battle.isMember(seat) && !m_battle.hasLeft(seat)) {
            continue;
        }
        if (!m_battle.isConnect(seat)) {
            left = true;
            continue;
        }
        ++members;
        m_memberGathering = m_memberGathering || m_battle.getReciveMenuData(seat).getScene() == SCENE_GATHERING;
        left = left || hasLeft_(seat);
        leftOut = leftOut || goesOnWithout_(seat);
    }
    if (leftOut) {
        callOff_();
    } else if (members > m_candidates || left) {
        m_battle.clearBattle();
        SetEntryBit(m_battle, true);
        startGathering_();
    }
}

void clBattleGathering::afterConfirmingFrame_()
{
    hear_();
    if (!m_memberGathering) {
        m_state = AGREED;
    } else if (isSilent_()) {
        callOff_();
    } else {
        readConfirming_();
    }
}

int clBattleGathering::candidates_(int* entrySeat) const
{
    int count = 0;
    for (int seat = clBattle::SEAT_NUM - 1; seat >= 0; --seat) {
        const _battlemenudata& record = m_battle.getReciveMenuData(seat);
        const int group = m_battle.getGroup(seat);
        const bool fixed = record.getScene() == SCENE_FIXED && group > IN_BATTLE_GROUP;
        if (m_battle.isConnect(seat) && (record.isPlayFlag() || group == IN_BATTLE_GROUP || fixed)) {
            ++count;
            *entrySeat = seat;
        }
    }
    return count;
}

// A member that left the battle (it called its join-in off, or is past the join-in
// screens without an entry, or its master dropped it), fixed its members in another
// group than this cabinet's (it gathered with others than this cabinet did, and races
// with them), or fixed them in this one without this cabinet.
bool clBattleGathering::hasLeft_(int seat) const
{
    const _battlemenudata& record = m_battle.getReciveMenuData(seat);
    const int state = record.getEntryState();
    return m_battle.hasLeft(seat) || clBattle::IsOutOfBattle(record) ||
           (state >= FIRST_ENTRY_STATE && state != m_battle.getMenuData().getEntryState()) ||
           m_battle.leavesThisOut(record);
}

// A member past its join-in whose line-up leaves this cabinet out: it is on its way to a
// battle without this cabinet (the others fixed theirs anew while this cabinet's link was
// silent, or fixed it without this cabinet), which no gathering here can change.
bool clBattleGathering::goesOnWithout_(int seat) const
{
    const _battlemenudata& record = m_battle.getReciveMenuData(seat);
    return record.getScene() > SCENE_FIXED && m_battle.leavesThisOut(record);
}

// Called off: this cabinet shows it, asks for nothing and keeps no entry or member.
void clBattleGathering::callOff_()
{
    m_battle.clearBattle();
    m_battle.setScene(SCENE_CALLED_OFF);
    SetEntryBit(m_battle, false);
    m_state = CALLED_OFF;
}

bool clBattleGathering::hear_()
{
    if (!m_battle.isServerPacket()) {
        ++m_silentFrames;
        return false;
    }
    m_silentFrames = 0;
    const uint32_t frame = m_battle.getServerRing().current().frame;
    const auto step = static_cast<int32_t>(frame - m_serverFrame);
    m_gatherFrames += m_heard && step > 0 && step <= SILENT_LIMIT_FRAMES ? step : 1;
    m_heard = true;
    m_serverFrame = frame;
    return true;
}

bool clBattleGathering::isSilent_() const { return m_silentFrames >= m_limits.silentFrames; }
