#include "network/clBattle.h"

namespace {

const _battlemenudata DefaultMenuData{};

}  // namespace

clBattle::clBattle() = default;

clBattle::~clBattle() = default;

void clBattle::clear()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        m_recive_menu[seat] = DefaultMenuData;
        m_group[seat] = 0;
        m_member[seat] = false;
    }
    m_server_record = false;
    m_server_seats = 0;
    m_called_off = false;
    m_menu = DefaultMenuData;
    m_scene = 0;
}

void clBattle::setPCBID(int seat)
{
    if (isSeat_(seat)) {
        m_seat = seat;
    }
}

bool clBattle::isConnect(int) const { return false; }

bool clBattle::isMember(int seat) const { return isSeat_(seat) && m_member[seat]; }

bool clBattle::isFieldMember(int seat) const { return isSeat_(seat) && m_group[seat] == m_group[m_seat]; }

int clBattle::getGroup(int seat) const { return isSeat_(seat) ? m_group[seat] : 0; }

int clBattle::getBattlePlayer() const
{
    int players = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (isConnect(seat) && (m_recive_menu[seat].isWinner() || m_group[seat] == 1)) {
            players += 1;
        }
    }
    return players;
}

int clBattle::getFieldMember() const
{
    int members = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        members += isFieldMember(seat) ? 1 : 0;
    }
    return members;
}

int clBattle::getSceneCount(int scene, bool sameGroup) const
{
    int count = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (isConnect(seat) && m_recive_menu[seat].getScene() == scene &&
            (!sameGroup || m_group[seat] == m_group[m_seat])) {
            count += 1;
        }
    }
    return count;
}

void clBattle::setScene(int scene)
{
    m_scene = scene;
    m_menu.setScene(scene);
}

void clBattle::cancelEntry()
{
    m_menu.setEntryState(0);
    m_menu.setEntryRequest(false);
}

const _battlemenudata& clBattle::getReciveMenuData(int seat) const
{
    return isSeat_(seat) ? m_recive_menu[seat] : DefaultMenuData;
}
