// The battle's word: who takes part in this cabinet's battle, whether it goes on, and
// how its race ended, as the battle's master decides it and every other cabinet of the
// battle follows it (see clBattle.h).
#include <algorithm>
#include <bit>

#include "network/clBattle.h"

namespace {

using emStage = _battlemenudata::emBattleStage;

uint8_t SeatBit(int seat) { return static_cast<uint8_t>(1u << seat); }

}  // namespace

void clBattle::openWord_()
{
    m_word = {};
    m_end_heard = false;
    m_word.stage = _battlemenudata::BATTLE_LINING_UP;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        m_word.seats |= m_member[seat] || seat == m_seat ? SeatBit(seat) : 0;
    }
    if (battleMaster_() == m_seat) {
        m_word.number = nextNumber_();
    }
}

// Every cabinet keeps sending its last battle's word until it fixes its next line-up,
// and records of that word may still be on the way once it sends the next: a count that
// a seat's last word carried (kept while it sends none yet, and while the link lost it:
// a process that stood still comes back sending it), or this master's last count, would
// pass an old battle's end or call-off as the new one's. The four seats' last words and
// the last count rule out five of the seven counts at most. A master switched off and on
// remembers no count it gave, but hears the others' words before it fixes a line-up
// with them.
int clBattle::nextNumber_()
{
    constexpr int BATTLES_A_MASTER = 7;
    std::lock_guard<std::mutex> lock(m_recive_lock);
    const int* const heard = m_net->heardNumber;
    for (int step = 0; step < BATTLES_A_MASTER; ++step) {
        m_opened = m_opened % BATTLES_A_MASTER + 1;
        if (std::find(heard, heard + SEAT_NUM, m_seat << 3 | m_opened) == heard + SEAT_NUM) {
            break;
        }
    }
    return m_seat << 3 | m_opened;
}

bool clBattle::isOpenForThisLineUp_(const _battlemenudata& record) const
{
    return record.isBattleOpen() && record.getEntryState() == m_menu.getEntryState();
}

bool clBattle::isOpen_() const
{
    return isLinedUp() &&
           (m_word.stage == _battlemenudata::BATTLE_LINING_UP || m_word.stage == _battlemenudata::BATTLE_SEATS_FIXED);
}

void clBattle::updateWord_()
{
    if (isLinedUp() && isRaceOver() && !m_end_heard) {
        followRaceEnd_();
        return;
    }
    if (!isOpen_()) {
        return;
    }
    followGone_();
    noteLost_();
    takeMembersWord_();
    if (!isOpen_()) {
        return;
    }
    const int master = battleMaster_();
    if (master == m_seat) {
        decideAsMaster_();
    } else {
        followMaster_(master);
    }
}

void clBattle::followGone_()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == m_seat || !isMember(seat) || !isConnect(seat)) {
            continue;
        }
        const _battlemenudata& record = m_game->menu[seat];
        const bool left = isThisBattle_(record) && record.getBattleStage() == _battlemenudata::BATTLE_LEFT;
        m_gone[seat] = left || m_gone_streak[seat].weigh(record.frame, showsGone_(record)) || m_gone[seat];
    }
}

void clBattle::noteLost_()
{
    m_word.lost = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        m_word.lost |= seat != m_seat && isMember(seat) && !isConnect(seat) ? SeatBit(seat) : 0;
    }
}

bool clBattle::showsGone_(const _battlemenudata& record) const
{
    if (isThisBattle_(record)) {
        return false;
    }
    if (isInOtherLineUp_(record) || IsOutOfBattle(record)) {
        return true;
    }
    return m_scene >= SCENE_JOIN_READY && record.getEntryState() < FIRST_ENTRY_STATE;
}

bool clBattle::isThisBattle_(const _battlemenudata& record) const
{
    return m_word.number != 0 && record.getBattleNumber() == m_word.number;
}

// What any seat of the battle sends of it stands on every cabinet: a race over, in a
// word or the master's race-over bit, is final; a call-off, in a word or the master's
// member-lost bit, is taken unless a race over came with it; seats fixed are taken with
// the seats they were fixed with, so that a master that takes the role over decides
// from where the battle stands. Either, with seats that leave this cabinet out, is its
// leave (takeSeats_). The master records are this battle's: the ring starts over at the
// line-up, and one sent before it is dropped as it comes.
void clBattle::takeMembersWord_()
{
    const teBattleRing<_battlemaster>& ring = m_game->master;
    const _battlemaster& newest = ring.at(ring.getWrite() - 1);
    if ((newest.flags & RACE_OVER) != 0 && newest.getSeat() != m_seat) {
        const _battlemenudata& master = m_game->menu[newest.getSeat()];
        if (!isThisBattle_(master) || takeSeats_(master.getLineUp())) {
            takeRanks_(newest);
        }
        return;
    }
    bool calledOff = (newest.flags & MEMBER_LOST) != 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& record = m_game->menu[seat];
        if (seat == m_seat || !isMember(seat) || !isConnect(seat) || !isThisBattle_(record)) {
            continue;
        }
        switch (record.getBattleStage()) {
        case _battlemenudata::BATTLE_RACE_OVER:
            if (takeSeats_(record.getLineUp())) {
                m_word.stage = _battlemenudata::BATTLE_RACE_OVER;
                m_word.ranks = record.ranks;
            }
            return;
        case _battlemenudata::BATTLE_CALLED_OFF:
            calledOff = true;
            break;
        case _battlemenudata::BATTLE_SEATS_FIXED:
            if (m_word.stage != _battlemenudata::BATTLE_LINING_UP) {
                break;
            }
            if (!takeSeats_(record.getLineUp())) {
                return;
            }
            m_word.stage = _battlemenudata::BATTLE_SEATS_FIXED;
            break;
        default:
            break;
        }
    }
    if (calledOff) {
        callOff_();
    }
}

int clBattle::battleMaster_() const
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == m_seat) {
            return seat;
        }
        if (isField_(seat) && !m_outsider[seat] && isConnect(seat) && !m_gone[seat]) {
            return seat;
        }
    }
    return m_seat;
}

// The master drops a member that went while the battle lines up; a member that goes
// once the seats are fixed, or one the link lost, calls the battle off, and so do fewer
// than two seats. Its race's end comes with the race-over bit the race sets.
void clBattle::decideAsMaster_()
{
    for (int seat = 0; seat < SEAT_NUM && m_word.number == 0; ++seat) {
        const _battlemenudata& record = m_game->menu[seat];
        if (seat != m_seat && isMember(seat) && isOpenForThisLineUp_(record)) {
            m_word.number = record.getBattleNumber();
        }
    }
    if (m_word.number == 0) {
        m_word.number = nextNumber_();
    }
    if ((m_master.flags & RACE_OVER) != 0) {
        takeRanks_(m_master);
        return;
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == m_seat || !isMember(seat)) {
            continue;
        }
        if (!isConnect(seat) || (m_gone[seat] && m_word.stage != _battlemenudata::BATTLE_LINING_UP)) {
            callOff_();
            return;
        }
        if (m_gone[seat]) {
            m_word.seats &= static_cast<uint8_t>(~SeatBit(seat));
        }
    }
    followLostBetweenMembers_();
    if (std::popcount(m_word.seats) < FEWEST_MEMBERS) {
        callOff_();
    }
}

// A loss between two members shows only in the word of a member that lost the other: the
// master hears both. While the battle lines up it drops one of the two (the member that
// lost the master; of two members, the higher seat), so that no cabinet waits at its
// line-up for a seat its own link cannot hear; once the seats are fixed it calls the
// battle off, as for a member it lost itself.
void clBattle::followLostBetweenMembers_()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& record = m_game->menu[seat];
        if (seat == m_seat || !isMember(seat) || !isConnect(seat) || !isThisBattle_(record)) {
            continue;
        }
        const int lost = record.getLostSeats() & m_word.seats;
        if (lost != 0 && m_word.stage != _battlemenudata::BATTLE_LINING_UP) {
            callOff_();
            return;
        }
        for (int other = 0; other < SEAT_NUM; ++other) {
            if ((lost >> other & 1) != 0) {
                const int dropped = other == m_seat ? seat : std::max(seat, other);
                m_word.seats &= static_cast<uint8_t>(~SeatBit(dropped));
            }
        }
    }
}

// A member takes its master's number once the master shows this line-up, then its seats
// (a member the master's seats leave out has left), its fixing of the seats, its race's
// end and its call-off.
void clBattle::followMaster_(int master)
{
    const _battlemenudata& record = m_game->menu[master];
    const emStage stage = record.getBattleStage();
    if (m_word.number == 0 && isOpenForThisLineUp_(record)) {
        m_word.number = record.getBattleNumber();
    }
    if (!isThisBattle_(record) || !takeSeats_(record.getLineUp())) {
        return;
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if ((m_word.seats & SeatBit(seat)) != 0 && !m_member[seat]) {
            m_member[seat] = true;
            m_outsider[seat] = !isConnect(seat);
        }
    }
    switch (stage) {
    case _battlemenudata::BATTLE_SEATS_FIXED:
        m_word.stage = stage;
        break;
    case _battlemenudata::BATTLE_RACE_OVER:
        m_word.stage = stage;
        m_word.ranks = record.ranks;
        break;
    case _battlemenudata::BATTLE_CALLED_OFF:
        callOff_();
        break;
    default:
        break;
    }
}

// Seats that leave this cabinet out are the master's leave of it, whatever stage they
// come with: the others race without it, so their race's end or their seats fixed are
// no race of its own.
bool clBattle::takeSeats_(int seats)
{
    m_word.seats = static_cast<uint8_t>(seats);
    if ((m_word.seats & SeatBit(m_seat)) != 0) {
        return true;
    }
    m_word.stage = _battlemenudata::BATTLE_LEFT;
    return false;
}

void clBattle::callOff_() { m_word.stage = _battlemenudata::BATTLE_CALLED_OFF; }

void clBattle::takeRanks_(const _battlemaster& record)
{
    m_word.stage = _battlemenudata::BATTLE_RACE_OVER;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        nsBitField::Set(m_word.ranks, 2 * seat, 2, record.rank[seat]);
    }
}

// The race's end this cabinet holds is heard once every other seat of the battle that
// the link counts and that is still in it sends it too. A seat whose word is this
// battle's call-off decided it while the master was lost to it (its process stood still
// as it ended the race, before the end reached that seat): the end was not heard there,
// and this cabinet's battle is called off as that seat's, on every cabinet alike, as
// none took results before all held the end.
void clBattle::followRaceEnd_()
{
    bool heard = true;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& record = m_game->menu[seat];
        if (seat == m_seat || (m_word.seats >> seat & 1) == 0 || !isConnect(seat)) {
            continue;
        }
        if (isThisBattle_(record) && record.getBattleStage() == _battlemenudata::BATTLE_CALLED_OFF) {
            callOff_();
            return;
        }
        const bool racing = isThisBattle_(record) ? record.isBattleOpen()
                                                  : record.getEntryState() == m_menu.getEntryState();
        heard = heard && !racing;
    }
    m_end_heard = heard;
}

void clBattle::writeWord_()
{
    // The losses were noted before this frame took its seats, which may have changed
    // since (a new battle's line-up): a seat named lost is always one of the seats sent,
    // or the others refuse the record and never hear this cabinet again.
    m_menu.setLineUp(m_word.seats, m_word.lost & m_word.seats);
    m_menu.setBattleStage(m_word.stage);
    m_menu.setBattleNumber(m_word.number);
    m_menu.ranks = m_word.ranks;
}

void clBattle::leave()
{
    if (isOpen_()) {
        m_word.stage = _battlemenudata::BATTLE_LEFT;
    }
}

bool clBattle::isCalledOff() const
{
    if (!isLinedUp() || m_word.stage == _battlemenudata::BATTLE_RACE_OVER) {
        return false;
    }
    return m_word.stage == _battlemenudata::BATTLE_CALLED_OFF || m_word.stage == _battlemenudata::BATTLE_LEFT ||
           getBattleMember() < FEWEST_MEMBERS;
}

bool clBattle::isSeatsFixed() const
{
    return isLinedUp() &&
           (m_word.stage == _battlemenudata::BATTLE_SEATS_FIXED || m_word.stage == _battlemenudata::BATTLE_RACE_OVER);
}

bool clBattle::isInThisBattle(int seat) const
{
    if (!isSeat_(seat)) {
        return false;
    }
    const _battlemenudata& record = seat == m_seat ? m_menu : m_game->menu[seat];
    if (record.getBattleNumber() != 0 && m_word.number != 0) {
        return isThisBattle_(record);
    }
    return isLinedUp() && record.getEntryState() == m_menu.getEntryState();
}

bool clBattle::isRaceOver() const { return m_word.stage == _battlemenudata::BATTLE_RACE_OVER; }

int clBattle::getRaceRank(int seat) const { return isSeat_(seat) ? nsBitField::Get(m_word.ranks, 2 * seat, 2) : 0; }

bool clBattle::isRaceOverHeard() const { return isRaceOver() && m_end_heard; }
