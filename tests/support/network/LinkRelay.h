#pragma once

#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkSideProcess.h"

// What the relay does to the datagrams it carries, in percent of them, the choices drawn
// from a generator started at `seed`.
struct stLinkImpairment {
    int lossPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
    unsigned seed = 1;
    // Each datagram carried (not lost) arrives this late, give or take up to the jitter
    // drawn evenly, so that a later one may overtake it; one sent twice then comes twice,
    // each copy as late as drawn, and one held back comes later still.
    int delayMs = 0;
    int jitterMs = 0;
};

// What the relay did by its end.
struct stLinkRelayCounts {
    bool started = false;  // it had every port of the hub open
    long datagrams = 0;    // IPv4 frames it carried or lost
    long lost = 0;
    long doubled = 0;
    long reordered = 0;  // held back and sent after a later one to the same port (on the delay line, held back)
    long delayed = 0;    // sent after the delay
};

// A switch in user space standing where the kernel's bridge would, in the hub namespace
// of namespaces made with `LinkNamespaces::RELAY`, for the object's life: it carries every
// frame from one cabinet's port to the port of the hardware address it is for (or to all
// others), and does to the IPv4 ones what the kernel's netem would do on the cabinets'
// interfaces: it loses some, sends some twice, holds some back until the next one to
// the same port has gone (or 10 ms have passed), and delays the rest as asked. Address resolution and the rest pass
// unharmed, so what the link meets is the impairment of its own datagrams. Frames keep
// their source address, by which the cabinets tell the seats apart.
class LinkRelay {
public:
    LinkRelay(const LinkNamespaces& spaces, const stLinkImpairment& impairment);

    // Stops the relay and returns its counts.
    stLinkRelayCounts stop();

private:
    LinkSideProcess m_process;
};
