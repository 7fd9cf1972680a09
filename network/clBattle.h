#pragma once

#include <cstdint>

#include "common/system/teSingleton.h"
#include "network/BattleMenuData.h"

// The linked battle state that the cabinets of one site share, as the selection screens
// and the in-menu overlay use it: this cabinet's seat and menu record, and the picture
// of the other seats that the link keeps (which are connected, their groups, which take
// part in this cabinet's battle, and the menu records received from them). It exists
// only while the program runs with the link; every user tests getInstance() for null
// and skips its link steps without it.
//
// The link itself (its thread, the packets and the per-frame update that fills the
// received side) is not part of this program yet: until it is, no seat is connected and
// the state answers as a single cabinet would.
class clBattle {
public:
    static constexpr int SEAT_NUM = 4;

    static clBattle* getInstance() { return teSingleton<clBattle>::getInstance(); }

    clBattle();
    virtual ~clBattle();
    clBattle(const clBattle&) = delete;
    clBattle& operator=(const clBattle&) = delete;

    // Every menu record, this cabinet's and the received ones, the groups, the members,
    // the server's record and the called-off mark back to their start values; the seat
    // stays.
    void clear();
    // This cabinet's seat, 0..3; other values are ignored.
    void setPCBID(int seat);
    int getPCBID() const { return m_seat; }

    // Whether the link reports seat 0..3 connected; false for any other seat.
    virtual bool isConnect(int seat) const;
    // Whether seat 0..3 takes part in this cabinet's battle.
    bool isMember(int seat) const;
    // The group of seat 0..3 (0 idle, 1 entering, 2 and above the entry state, −1 not
    // connected); 0 for any other seat.
    int getGroup(int seat) const;

    // Whether seat 0..3 is in this cabinet's group (this cabinet included); false for
    // any other seat.
    bool isFieldMember(int seat) const;
    // Whether a record from the server cabinet is at hand, and the seats (bits 0..3) it
    // lists as in its battle; none without one.
    bool isServerRecord() const { return m_server_record; }
    int getServerSeats() const { return m_server_record ? m_server_seats & 0x0f : 0; }
    // The called-off bit of the current master record: the battle this cabinet was
    // entered in will not be raced.
    bool isCalledOff() const { return m_called_off; }

    // Connected seats whose record carries the winner bit or whose group is 1.
    int getBattlePlayer() const;
    // Seats whose group equals this cabinet's (this one included), connected or not.
    int getFieldMember() const;
    // Connected seats whose record shows `scene`; only those of this cabinet's group
    // when `sameGroup`.
    int getSceneCount(int scene, bool sameGroup) const;

    // Stores the scene and writes its low 5 bits into this cabinet's menu record.
    void setScene(int scene);
    int getScene() const { return m_scene; }
    // Clears this cabinet's entry state and entry request.
    void cancelEntry();

    // This cabinet's own menu record, written in place by the screens.
    _battlemenudata& getMenuData() { return m_menu; }
    const _battlemenudata& getMenuData() const { return m_menu; }
    // The menu record received from seat 0..3; the defaults for any other seat.
    const _battlemenudata& getReciveMenuData(int seat) const;

protected:
    static bool isSeat_(int seat) { return seat >= 0 && seat < SEAT_NUM; }

    // The received side, which the link fills once a frame.
    _battlemenudata m_recive_menu[SEAT_NUM];
    int8_t m_group[SEAT_NUM] = {};
    bool m_member[SEAT_NUM] = {};
    bool m_server_record = false;
    int m_server_seats = 0;
    bool m_called_off = false;

private:
    _battlemenudata m_menu;
    int m_scene = 0;
    int m_seat = 0;
    teSingletonRegistration<clBattle> m_registration{this};
};
