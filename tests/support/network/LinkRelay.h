#pragma once

#include <string>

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

// A line cut between two cabinets from a moment on: every IPv4 datagram from cabinet
// `from` to cabinet `to` (and back, when `bothWays`) is lost once the file `after`
// exists (from the start when none is named), as a broken cable or a switch port gone
// bad would lose them, while each still reaches every other cabinet.
struct stLinkCut {
    int from = -1;
    int to = -1;
    bool bothWays = true;
    std::string after;
};

// What the relay did by its end.
struct stLinkRelayCounts {
    bool started = false;  // it had every port of the hub open
    long datagrams = 0;    // IPv4 frames it carried or lost
    long lost = 0;
    long doubled = 0;
    long reordered = 0;  // held back and sent after a later one to the same port (on the delay line, held back)
    long delayed = 0;    // sent after the delay
    long cut = 0;        // lost on the cut line
};

// A switch in user space standing where the kernel's bridge would, in the hub namespace
// of namespaces made with `LinkNamespaces::RELAY`, for the object's life: it carries every
// frame from one cabinet's port to the port of the hardware address it is for (or to all
// others), and does to the IPv4 ones what the kernel's netem would do on the cabinets'
// interfaces: it loses some, sends some twice, holds some back until the next one to
// the same port has gone (or 10 ms have passed), and delays the rest as asked; on a cut
// line it loses every one between the pair. Address resolution and the rest pass
// unharmed, so what the link meets is the impairment of its own datagrams. Frames keep
// their source address, by which the cabinets tell the seats apart.
class LinkRelay {
public:
    LinkRelay(const LinkNamespaces& spaces, const stLinkImpairment& impairment, const stLinkCut& cut = {});

    // Stops the relay and returns its counts.
    stLinkRelayCounts stop();

private:
    LinkSideProcess m_process;
};
