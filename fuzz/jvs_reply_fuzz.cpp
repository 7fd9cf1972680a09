// JVS replies as parsed: a board's answers to the connection sequence (address,
// revisions, identification, function list, main-board identification, "PL"), then to
// the per-tick requests and the counter commands, each reply coming from the input; the
// reports and the packet analysis read what was exchanged.

#include <cstddef>
#include <cstdint>

#include "common/jvs/j8jvio.h"
#include "fuzz/JvsSession.h"
#include "fuzz/JvsWire.h"

namespace {

constexpr int TICKS_CAP = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static clJvsWire wire;
    if (size < 1) {
        return 0;
    }
    // The first byte: reconnection on or off, and the node the ticks address.
    const int node = (data[0] >> 1) % 3;
    wire.start(data + 1, size - 1);
    j8jvio_info.reconnect_enable = (data[0] & 1) != 0;
    j8JvioConnectionInit();
    nsJvsSession::Connect(node);
    nsJvsSession::Report();
    for (int tick = 0; tick < TICKS_CAP && wire.pending(); ++tick) {
        nsJvsSession::Tick(node, tick);
    }
    nsJvsSession::Report();
    return 0;
}
