#pragma once

#include "network/clBattle.h"

// Stands in for the link's side of the battle state: the test connects seats, puts them
// into groups and battles and writes the menu records they send, straight into the game
// side the screens read; for a battle race it also counts the link's frames and hands
// in the data and master records the other cabinets send, each read from the frame it
// arrives in. Once a frame (`deliver`) this cabinet's own record comes back
// to its own seat, as the link delivers every record to the sender too, while that seat
// is connected, after the battle's word took the frame's step (clBattle); the other
// members of its battle hold the race's end it holds at once.
// Registered as the battle state for its lifetime.
class FakeBattle final : public clBattle {
public:
    bool isCounted(int seat) const override { return isSeat_(seat) && m_connected[seat]; }

    void connect(int seat, bool on = true)
    {
        if (isSeat_(seat)) {
            m_connected[seat] = on;
        }
    }
    void setGroup(int seat, int group)
    {
        if (isSeat_(seat)) {
            gameSide_().menuServer.group[seat] = static_cast<int8_t>(group);
        }
    }
    void setMember(int seat, bool on)
    {
        if (isSeat_(seat)) {
            setMember_(seat, on);
        }
    }
    using clBattle::leave;
    // Seat 0..3, a member of the line-up, leaves the battle: its group goes back to idle.
    void leave(int seat)
    {
        if (isSeat_(seat)) {
            setLeft_(seat);
            setGroup(seat, 0);
        }
    }
    // A seat asks to join as soon as its record shows the entry request or the server's
    // record lists it: the fake stands for a link whose records came long enough.
    bool isAskingToJoin(int seat) const override
    {
        return (getServerSeats() >> seat & 1) != 0 || (isConnect(seat) && getReciveMenuData(seat).isEntryRequest());
    }
    // A record from the server cabinet listing `seats` (bits 0..3) on a join-in screen.
    void setServerSeats(int seats)
    {
        setServerRecord_(true);
        gameSide_().server.first().joins = static_cast<uint8_t>(seats);
    }
    // Whether a fresh record from the server cabinet came in this frame.
    void setServerPacket(bool on) { setServerPacket_(on); }
    // The server's frame counter its current record carries.
    void setServerFrame(uint32_t frame) { gameSide_().server.first().frame = frame; }
    // The battle's master called the battle this cabinet lines up for off.
    void callOff()
    {
        if (!isLinedUp()) {
            getMenuData().setEntryState(2);
        }
        setWordStage_(_battlemenudata::BATTLE_CALLED_OFF);
    }
    // Seat 0..3 counted in (false) or out of (true) this cabinet's battle.
    void setOutsider(int seat, bool on)
    {
        if (isSeat_(seat)) {
            setOutsider_(seat, on);
        }
    }
    // The link's frame count, as the battle state's update advances it.
    void setFrame(uint32_t frame) { setFrame_(frame); }
    // A data record of seat 0..3 (its frame stamp as given) or a master record arrives.
    void receive(int seat, const _battledata& record)
    {
        if (isSeat_(seat)) {
            teBattleRing<_battledata>& ring = gameSide_().data[seat];
            ring.push(record);
            ring.readNewest();
        }
    }
    void receive(const _battlemaster& record)
    {
        gameSide_().master.push(record);
        gameSide_().master.readNewest();
    }
    // A master record that arrives behind the ones still waiting to be read, as on a
    // cabinet that has fewer frames a second than the master: the frame goes on reading
    // the one it read.
    void queue(const _battlemaster& record) { gameSide_().master.push(record); }
    // The record seat 0..3 sends (the received copy the screens read).
    _battlemenudata& seat(int index) { return gameSide_().menu[index]; }
    // The field master's menu record as received: the decided course, laps, rubber band.
    _battlemenumaster& master() { return gameSide_().menuMaster; }
    // The battle record of seat 0..3 that this frame reads.
    _battledata& data(int index) { return gameSide_().data[index].first(); }

    void deliver()
    {
        stepWord_();
        if (isConnect(getPCBID())) {
            seat(getPCBID()) = getMenuData();
        }
        if (isRaceOver()) {
            shareRaceEnd();
        }
    }
    // The other members of the battle, those that show its entry, hold the race's end
    // this cabinet holds at once, as they all take the master's.
    void shareRaceEnd()
    {
        const _battlemenudata& own = getMenuData();
        for (int other = 0; other < SEAT_NUM; ++other) {
            const bool entered = seat(other).getEntryState() == own.getEntryState();
            if (other != getPCBID() && isConnect(other) && isMember(other) && entered) {
                seat(other).lineUp = own.lineUp;
                seat(other).battle = own.battle;
                seat(other).ranks = own.ranks;
            }
        }
    }

private:
    bool m_connected[SEAT_NUM] = {};
};
