// JVS frames as received: bytes arriving at the serial port in pieces, hunted for sync
// bytes, unescaped, counted and summed into frames, and each frame's status checked.

#include <cstddef>
#include <cstdint>

#include "common/jvs/j8jvio.h"
#include "common/jvs/j8jvioInternal.h"
#include "fuzz/JvsWire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static clJvsWire wire;
    wire.start(data, size);
    volatile unsigned sink = 0;
    while (wire.pending()) {
        nsJvio::stReply reply;
        const int result = nsJvio::receiveReply(reply);
        if (result < 0) {
            continue;
        }
        std::uint8_t byte = 0;
        std::uint16_t word = 0;
        while (reply.take16(word) && reply.take(byte)) {
            sink = sink + word + byte;
        }
        nsJvio::takeReport(reply);
    }
    char text[2048];
    j8JvioRxReport(text, sizeof(text));
    return 0;
}
