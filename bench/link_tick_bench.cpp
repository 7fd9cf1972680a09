// One tick of the link's network thread while more waits in its socket than a tick reads
// (clNBServer::READ_MAX datagrams): strays from an address that is no seat's, bytes from
// a seat's address that make no packet, and a cabinet's records (a catch-up burst) taken
// by the battle state. The receive lock is held for the tick's reading, and a reset of
// the link waits on it: the time is how long it may wait. The sockets are in-memory, so
// the system's own cost of each read comes on top.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkPackets.h"

namespace {

const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};

enum emFlood { STRAYS, JUNK, RECORDS };

std::string FloodDatagram(emFlood flood)
{
    if (flood == JUNK) {
        return std::string(1400, '\x7e');
    }
    _battlemaster master;
    clearBATTLEmaster(&master);
    _battledata data;
    clearBATTLEdata(&data);
    data.setSeat(0);
    return SealedPacket(master) + SealedPacket(data);
}

void BM_LinkTickFlooded(benchmark::State& state)
{
    const auto flood = static_cast<emFlood>(state.range(0));
    TempWorkDir dir;
    for (const char* folder : {"save0/tmp", "save1/tmp"}) {
        std::filesystem::create_directories(dir.path() / folder);
    }
    LinkConfigScope config(dir.path(), Seats);
    FakeShell shell;
    FakeClock clock;
    FakeUdpNet net(Seats[1]);
    clNetwork link(net, clock, false);
    link.reset(1, false, true);
    clBattle battle;
    const std::string datagram = FloodDatagram(flood);
    const std::string from = flood == STRAYS ? "10.9.9.9" : Seats[0];
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < clNBServer::READ_MAX + 1; ++i) {
            net.deliver(from, datagram);
        }
        state.ResumeTiming();
        link.getServer().tick();
        state.PauseTiming();
        while (net.waiting() > 0) {
            link.getServer().tick();
        }
        battle.readReciveBuffer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LinkTickFlooded)->Arg(STRAYS)->Arg(JUNK)->Arg(RECORDS)->Unit(benchmark::kMicrosecond);

}  // namespace
