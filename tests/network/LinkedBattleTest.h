#pragma once

// One cabinet's battle state on a link over an in-memory network, ticked by the test,
// with the other cabinets stood in for by the datagrams the test has them send; and the
// records and packets such a test reads and writes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkPackets.h"

inline const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
inline const std::string Alive(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket));

// Frames after which a cabinet's own records have come back to it: the link holds
// sending for 90.
constexpr int SETTLE_FRAMES = 95;

template <class T>
void SetFrame(T& record, uint32_t frame)
{
    std::memcpy(reinterpret_cast<char*>(&record) + 4, &frame, sizeof(frame));
}

inline _battlemenudata MenuOf(int seat, int entryState, bool request = false)
{
    _battlemenudata menu;
    menu.setSeat(seat);
    menu.setEntryState(entryState);
    menu.setEntryRequest(request);
    return menu;
}

// A cabinet gathering for a battle on its join-in screen, asking for entry.
inline _battlemenudata Gathering(int seat)
{
    constexpr int SCENE_GATHERING = 7;
    _battlemenudata menu = MenuOf(seat, 0, true);
    menu.setScene(SCENE_GATHERING);
    return menu;
}

struct stPacket {
    int id;
    int length;
    uint32_t frame;
    bool sealed;
};

// A datagram cut into its battle packets.
inline std::vector<stPacket> Packets(const std::string& datagram)
{
    const std::map<int, int> lengths = {{0x01, 12}, {0x02, 20}, {0x05, 848}, {0x06, 16}, {0x0A, 432}, {0x0B, 16}};
    std::vector<stPacket> packets;
    std::size_t position = 0;
    while (position < datagram.size()) {
        const int id = static_cast<uint8_t>(datagram[position]);
        const auto length = lengths.find(id);
        if (length == lengths.end()) {
            packets.push_back({id, 0, 0, false});
            break;
        }
        const char* packet = datagram.data() + position;
        uint32_t frame = 0;
        std::memcpy(&frame, packet + 4, sizeof(frame));
        const bool sealed = nsBattleRecord::CheckSum(packet, length->second) == nsBattleRecord::HeaderCheckSum(packet);
        packets.push_back({id, length->second, frame, sealed});
        position += static_cast<std::size_t>(length->second);
    }
    return packets;
}

// The bytes of the first packet with the id in a datagram; empty when there is none.
inline std::string PacketBytes(const std::string& datagram, int id)
{
    std::size_t position = 0;
    for (const stPacket& packet : Packets(datagram)) {
        if (packet.id == id) {
            return datagram.substr(position, static_cast<std::size_t>(packet.length));
        }
        position += static_cast<std::size_t>(packet.length);
    }
    return {};
}

// One cabinet's battle state on a link over an in-memory network, ticked by the test.
// The other cabinets are stood in for by the datagrams the test has them send each frame.
class LinkedBattleTest : public testing::Test {
protected:
    LinkedBattleTest()
    {
        for (const char* folder : {"save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(m_dir.path() / folder);
        }
    }
    ~LinkedBattleTest() override { clBattle::s_server = false; }

    void start(int seat)
    {
        m_net = std::make_unique<FakeUdpNet>(Seats[seat]);
        testing::internal::CaptureStdout();
        m_link = std::make_unique<clNetwork>(*m_net, m_clock, false);
        m_link->reset(seat, false, true);
        testing::internal::GetCapturedStdout();
        m_battle = std::make_unique<clBattle>();
        m_battle->setPCBID(seat);
    }
    // One frame of the frame loop, then a tick of the network thread that receives what
    // every cabinet sent in it.
    int frame()
    {
        m_link->update();
        const int result = m_battle->update();
        m_link->flushBuffer();
        peersAndNetworkTick_();
        return result;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Frames through which this cabinet's main loop stands still (a hitch): the other
    // cabinets send as ever and the network thread ticks, counting seats heard and lost,
    // but the battle state makes no update and this cabinet sends nothing.
    void hitchedFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            peersAndNetworkTick_();
        }
    }
    std::vector<std::vector<stPacket>> sentTo(int seat)
    {
        std::vector<std::vector<stPacket>> datagrams;
        for (const FakeUdpNet::stDatagram& datagram : m_net->sent()) {
            if (datagram.address == Seats[seat] && datagram.bytes != Alive) {
                datagrams.push_back(Packets(datagram.bytes));
            }
        }
        return datagrams;
    }
    // A peer that sends only its menu record, stamped with the frame it sends it in as a
    // cabinet does.
    void peerMenu(int seat, const _battlemenudata& menu)
    {
        m_peer[seat] = [this, menu] {
            _battlemenudata stamped = menu;
            stamped.frame = m_frame;
            return SealedPacket(stamped);
        };
    }
    // The server and menu server records of a seat that serves, no seat in a group,
    // stamped with the frame they are sent in.
    std::string servingRecords(int seat) const
    {
        _battlemenuserver menuServer;
        menuServer.setSeat(seat);
        _battleserver server;
        SetFrame(server, m_frame);
        return SealedPacket(menuServer) + SealedPacket(server);
    }
    // Seat 0 serves with the groups given and masters group 2: its master record carries
    // the frame it was sent in as its first traffic slot.
    void peerServesAndMasters(const std::array<int8_t, 4>& groups)
    {
        m_peer[0] = [this, groups] {
            _battlemenuserver menuServer;
            menuServer.setSeat(0);
            std::copy(groups.begin(), groups.end(), menuServer.group);
            _battleserver server;
            SetFrame(server, m_frame);
            _battlemenudata menu = MenuOf(0, 2);
            menu.setMaster(true);
            _battlemaster master;
            clearBATTLEmaster(&master);
            SetFrame(master, m_frame);
            master.trafficSlot[0] = static_cast<int16_t>(m_frame);
            return SealedPacket(menuServer) + SealedPacket(server) + SealedPacket(menu) + SealedPacket(master);
        };
    }

    TempWorkDir m_dir;
    LinkConfigScope m_config{m_dir.path(), Seats};
    FakeShell m_shell;
    FakeClock m_clock;
    std::unique_ptr<FakeUdpNet> m_net;
    std::unique_ptr<clNetwork> m_link;
    std::unique_ptr<clBattle> m_battle;
    std::function<std::string()> m_peer[4];
    uint32_t m_frame = 0;

private:
    // What every other cabinet sends in a frame, then a tick of the network thread that
    // receives it (a peer that answers nothing sends no datagram).
    void peersAndNetworkTick_()
    {
        for (int seat = 0; seat < 4; ++seat) {
            const std::string datagram = m_peer[seat] ? m_peer[seat]() : std::string();
            if (!datagram.empty()) {
                m_net->deliver(Seats[seat], datagram);
            }
        }
        m_link->getServer().tick();
        m_frame += 1;
    }
};
