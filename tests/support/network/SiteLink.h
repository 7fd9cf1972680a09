#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/system/teSingleton.h"
#include "network/clBattle.h"
#include "network/clBattleTransport.h"
#include "network/clLinkFaults.h"
#include "network/clReciver.h"
#include "tests/support/common/FakeClock.h"

// The link of a site of linked cabinets simulated in one process, for the battle states
// of its cabinets (one per seat): what a cabinet sends in a frame goes out as one
// datagram a seat at the frame's end, or one a record as the network thread's sends may
// cut it, the line between two seats holds it back for a while, sends it twice, puts it
// behind a later one or loses it, as a line may, or is cut for a stretch, one way or
// both, and it
// comes in at the destination's network tick after its time on the line, where the
// game's own receiver cuts and checks it (clReciver) and hands it to that cabinet's
// battle state. A seat is counted connected once heard and lost after `lostTicks` ticks
// of the hearing cabinet's network thread without a datagram from it; a network thread
// keeps its seat heard with a keep-alive in a tick its frames sent nothing. A cabinet
// whose process stands still neither sends nor hears: what comes for it waits, as much as
// a socket holds, and is read at its next tick. Datagrams to the own seat come back at
// the next tick, unimpaired. Everything is drawn from the seed given: a run repeats.
class SiteLink {
public:
    struct stLine {
        int delayTicks = 0;
        // Each datagram's delay grows by up to this many ticks more.
        int jitterTicks = 0;
        int lossPercent = 0;
        int doublePercent = 0;
        // Held back a few ticks behind the next.
        int holdBackPercent = 0;
        // Held back half a second and more, behind many (a line that stalls now and
        // then): such a record comes after its sender started its count over.
        int longHoldPercent = 0;
        // A frame's records go out one datagram each, each on its own way.
        int splitPercent = 0;

        // The most ticks a datagram may spend on the line.
        int longestTicks() const;
    };
    // The line from seat `from` to seat `to` (and back, when `bothWays`) carries nothing
    // from tick `fromTick` until tick `untilTick`.
    struct stCut {
        int from = 0;
        int to = 0;
        bool bothWays = false;
        long fromTick = 0;
        long untilTick = 0;

        bool cuts(int sender, int receiver, long now) const;
    };
    // Datagrams that wait for a cabinet whose process stands still, at most.
    static constexpr std::size_t SOCKET_DATAGRAMS = 160;

    SiteLink(int cabinets, int lostTicks, const stLine& line, uint64_t seed, std::vector<stCut> cuts = {});
    ~SiteLink();
    SiteLink(const SiteLink&) = delete;
    SiteLink& operator=(const SiteLink&) = delete;

    // The battle state and link of seat `seat`, registered as the process's while it
    // lives: each step of a cabinet runs inside one.
    class clScope {
    public:
        clScope(SiteLink& site, int seat);

    private:
        teSingletonRegistration<clBattleTransport> m_transport;
        teSingletonRegistration<clLinkBattle> m_link;
        teSingletonRegistration<clBattle> m_battle;
    };

    clBattle& battle(int seat);
    // Seat `seat`'s cabinet comes on again after it was switched off (not ticked): a new
    // process, with a battle state of its own, a link that counts no seat and nothing
    // waiting for it.
    void restart(int seat);
    // Seat `seat`'s network tick at `now`: the datagrams due are received, the seats
    // heard and lost counted. Inside the seat's scope.
    void tick(int seat, long now);
    // What seat `seat` sent since its last flush goes on the line.
    void flush(int seat, long now);
    // The seats seat `seat`'s link counts connected (bits).
    int connected(int seat) const;
    // The faults seat `seat`'s receiver noted.
    const clLinkFaults& faults(int seat) const;

private:
    class clTransport;
    struct stDatagram {
        long due = 0;
        int from = 0;
        std::string bytes;
    };
    struct stCabinet;

    std::unique_ptr<stCabinet> makeCabinet_(int seat);
    void post_(int from, int to, long now, std::string bytes);
    bool chance_(int percent);

    int m_lost_ticks;
    stLine m_line;
    std::vector<stCut> m_cuts;
    std::mt19937_64 m_random;
    FakeClock m_clock;
    std::vector<std::unique_ptr<stCabinet>> m_cabinets;
};
