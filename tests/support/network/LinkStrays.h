#pragma once

#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkSideProcess.h"

// Stray datagrams for the object's life: from the namespace of `from`, whose address is
// no seat's, `perSecond` datagrams a second (held to the clock, caught up after a
// stall), each to the link's port of the seats' addresses in turn, of random bytes and
// length (1 to 1500) drawn from a generator started at `seed`.
class LinkStrays {
public:
    LinkStrays(const LinkNamespaces& spaces, int from, int perSecond, unsigned seed);

    // Stops the sender and returns how many it sent (-1 when it could not start).
    long stop();

private:
    LinkSideProcess m_process;
};
