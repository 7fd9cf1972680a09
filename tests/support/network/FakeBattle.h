#pragma once

#include "network/clBattle.h"

// Stands in for the link's side of the battle state: the test connects seats, puts them
// into groups and battles and writes the menu records they send. Once a frame
// (`deliver`) this cabinet's own record comes back to its own seat, as the link delivers
// every record to the sender too, while that seat is connected. Registered as the battle
// state for its lifetime.
class FakeBattle final : public clBattle {
public:
    bool isConnect(int seat) const override { return isSeat_(seat) && m_connected[seat]; }

    void connect(int seat, bool on = true)
    {
        if (isSeat_(seat)) {
            m_connected[seat] = on;
        }
    }
    void setGroup(int seat, int group)
    {
        if (isSeat_(seat)) {
            m_group[seat] = static_cast<int8_t>(group);
        }
    }
    void setMember(int seat, bool on)
    {
        if (isSeat_(seat)) {
            m_member[seat] = on;
        }
    }
    // A record from the server cabinet listing `seats` (bits 0..3) in its battle.
    void setServerSeats(int seats)
    {
        m_server_record = true;
        m_server_seats = seats;
    }
    // The current master record calls the battle off.
    void callOff(bool on = true) { m_called_off = on; }
    // The record seat 0..3 sends (the received copy the screens read).
    _battlemenudata& seat(int index) { return m_recive_menu[index]; }

    void deliver()
    {
        if (isConnect(getPCBID())) {
            m_recive_menu[getPCBID()] = getMenuData();
        }
    }

private:
    bool m_connected[SEAT_NUM] = {};
};
