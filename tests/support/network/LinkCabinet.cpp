#include "tests/support/network/LinkCabinet.h"

#include <cstdio>

#include "common/lua/clConfig.h"
#include "common/system/clClock.h"
#include "network/clNetwork.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

constexpr int FRAME_NS = 16666666;
constexpr int FULL_FRAMES = 60;

// As the battle state's server seat does: the lowest connected seat sends the server
// record to all, which lets a cabinet joining a running link start sending.
void SendServerRecord(clNetwork& link, int seat)
{
    for (int lower = 0; lower < seat; ++lower) {
        if (link.isConnect(lower)) {
            return;
        }
    }
    _battleserver record;
    const std::string packet = SealedPacket(record);
    link.sendAll(packet.data(), static_cast<int>(packet.size()));
}

}  // namespace

int RunLinkCabinet(const std::filesystem::path& folder, int seat, int maxFrames)
{
    std::filesystem::current_path(folder);
    clConfig::init();
    FakeShell shell;
    RecordingLinkBattle battle;
    battle.pcbid = seat;
    clNetwork link;
    link.reset(seat, false, true);
    int most = 0;
    int fullFrames = 0;
    for (int frame = 0; frame < maxFrames && fullFrames < FULL_FRAMES; ++frame) {
        link.update();
        SendServerRecord(link, seat);
        link.flushBuffer();
        const int count = link.getConnectCount();
        if (count > most) {
            std::printf("seat %d: %d connected at frame %d\n", seat, count, frame);
            std::fflush(stdout);
            most = count;
        }
        fullFrames = count == clNetwork::SEAT_NUM ? fullFrames + 1 : 0;
        MonotonicClock().sleepNs(FRAME_NS);
    }
    std::printf("seat %d: seats", seat);
    for (int other = 0; other < clNetwork::SEAT_NUM; ++other) {
        std::printf(" %d", link.isConnect(other) ? 1 : 0);
    }
    std::printf("\n");
    std::fflush(stdout);
    return most;
}
