/*
 * Carries what simulated cabinets send one another, in whole ticks and with faults drawn from one
 * seed. A cabinet's transport queues the records of its battle state; flush joins them into
 * datagrams, post_ draws their fate and puts them in the destination's inbox with the tick they
 * fall due, and tick hands the due ones to the receiver there. A seat's flush belongs before its
 * tick of the same frame, since the flag it leaves decides whether tick sends a keep-alive. All
 * seats share one random generator, so a run repeats only with the same order of calls.
 */
#include "tests/support/network/SiteLink.h"

#include <algorithm>

namespace {

constexpr int SEATS = clBattle::SEAT_NUM;
// What one seat may receive between two ticks, as the game's link holds it.
constexpr int AREA_SIZE = 40960;
const std::string ALIVE = {'\xFF', 0, 0, 0, '\xFE', '\xCA', '\xAD', '\xAB'};
// A datagram held back goes this many ticks later, behind the next; one held long, from
// half a second on.
constexpr int HOLD_BACK_TICKS = 3;
constexpr int LONG_HOLD_TICKS = 30;

}  // namespace

int SiteLink::stLine::longestTicks() const
{
    // With delay 2, jitter 3 and both holds possible this gives 1 + 2 + 3 + 3 + 60 = 69. post_
    // draws a long hold of 30 to 59 ticks, so the bound lies one above the longest draw.
    return 1 + delayTicks + jitterTicks + (holdBackPercent > 0 ? HOLD_BACK_TICKS : 0) +
           (longHoldPercent > 0 ? 2 * LONG_HOLD_TICKS : 0);
}

// One seat's link as its battle state sees it: the seats it counts and what it sends
// this frame, one datagram a seat.
class SiteLink::clTransport final : public clBattleTransport {
public:
    bool isConnect(int seat) const override { return seat >= 0 && seat < SEATS && (connected >> seat & 1) != 0; }
    int getErrorID() const override { return 0; }
    bool send(int seat, const char* data, int length) override
    {
        if (seat < 0 || seat >= SEATS) {
            return false;
        }
        // Taken with its length, as a record may hold zero bytes, and accepted whether or not the
        // seat counts as connected.
        pending[seat].emplace_back(data, static_cast<std::size_t>(length));
        return true;
    }

    int connected = 0;
    // The records sent to each seat since the last flush.
    std::vector<std::string> pending[SEATS];
};

struct SiteLink::stCabinet {
    // faults stands before reciver in the struct, as members are built in that order and the
    // receiver is given it.
    stCabinet(clClockSource& clock, int lostTicks) : faults(clock), reciver(SEATS, AREA_SIZE, faults)
    {
        std::fill(std::begin(silence), std::end(silence), lostTicks);
    }

    clBattle battle;
    clTransport transport;
    clLinkFaults faults;
    clReciver reciver;
    std::deque<stDatagram> inbox;
    int silence[SEATS];
    bool sentThisTick = false;
};

bool SiteLink::stCut::cuts(int sender, int receiver, long now) const
{
    const bool way = (sender == from && receiver == to) || (bothWays && sender == to && receiver == from);
    // The tick asked about is that of posting: a cut from 10 until 12 stops what is posted at 10
    // and 11, while a datagram posted at 9 still arrives.
    return way && now >= fromTick && now < untilTick;
}

SiteLink::SiteLink(int cabinets, int lostTicks, const stLine& line, uint64_t seed, std::vector<stCut> cuts)
    : m_lost_ticks(lostTicks), m_line(line), m_cuts(std::move(cuts)), m_random(seed)
{
    for (int seat = 0; seat < cabinets; ++seat) {
        m_cabinets.push_back(makeCabinet_(seat));
    }
}

SiteLink::~SiteLink() = default;

std::unique_ptr<SiteLink::stCabinet> SiteLink::makeCabinet_(int seat)
{
    auto cabinet = std::make_unique<stCabinet>(m_clock, m_lost_ticks);
    cabinet->battle.setPCBID(seat);
    return cabinet;
}

// The old cabinet is destroyed here, so a reference to its battle state or faults, or a clScope of
// the seat, must not be in use past this call. The other seats go on counting it connected until
// their own silence runs out.
void SiteLink::restart(int seat) { m_cabinets[static_cast<std::size_t>(seat)] = makeCabinet_(seat); }

SiteLink::clScope::clScope(SiteLink& site, int seat)
    : m_transport(&site.m_cabinets[static_cast<std::size_t>(seat)]->transport),
      m_link(&site.m_cabinets[static_cast<std::size_t>(seat)]->battle),
      m_battle(&site.m_cabinets[static_cast<std::size_t>(seat)]->battle)
{
}

clBattle& SiteLink::battle(int seat) { return m_cabinets[static_cast<std::size_t>(seat)]->battle; }

int SiteLink::connected(int seat) const { return m_cabinets[static_cast<std::size_t>(seat)]->transport.connected; }

const clLinkFaults& SiteLink::faults(int seat) const { return m_cabinets[static_cast<std::size_t>(seat)]->faults; }

void SiteLink::tick(int seat, long now)
{
    stCabinet& cabinet = *m_cabinets[static_cast<std::size_t>(seat)];
    cabinet.reciver.tick(m_lost_ticks);
    bool heard[SEATS] = {};
    // The inbox is in order of posting, not of due ticks, so the whole of it is searched: a
    // datagram posted at 10 and due at 14 is passed over while one posted at 11 and due at 12 is
    // read.
    for (auto datagram = cabinet.inbox.begin(); datagram != cabinet.inbox.end();) {
        if (datagram->due > now) {
            ++datagram;
            continue;
        }
        heard[datagram->from] = true;
        if ((cabinet.transport.connected >> datagram->from & 1) == 0) {
            cabinet.transport.connected |= 1 << datagram->from;
            cabinet.reciver.connect(static_cast<unsigned int>(datagram->from));
        }
        cabinet.reciver.recive(static_cast<unsigned int>(datagram->from), datagram->bytes.data(),
                               static_cast<int>(datagram->bytes.size()));
        datagram = cabinet.inbox.erase(datagram);
    }
    for (int from = 0; from < SEATS; ++from) {
        if (heard[from]) {
            // A datagram refills the count: with 3 lost ticks, a seat last heard at tick 10 counts
            // down 2, 1, 0 and is dropped at tick 13.
            cabinet.silence[from] = m_lost_ticks;
        } else if ((cabinet.transport.connected >> from & 1) != 0 && --cabinet.silence[from] <= 0) {
            cabinet.transport.connected &= ~(1 << from);
            cabinet.silence[from] = m_lost_ticks;
            cabinet.reciver.disconnect(static_cast<unsigned int>(from));
        }
    }
    if (!cabinet.sentThisTick) {
        for (int to = 0; to < static_cast<int>(m_cabinets.size()); ++to) {
            post_(seat, to, now, ALIVE);
        }
    }
    cabinet.sentThisTick = false;
}

void SiteLink::flush(int seat, long now)
{
    stCabinet& cabinet = *m_cabinets[static_cast<std::size_t>(seat)];
    for (int to = 0; to < SEATS; ++to) {
        std::vector<std::string>& pending = cabinet.transport.pending[to];
        if (!pending.empty() && to < static_cast<int>(m_cabinets.size())) {
            cabinet.sentThisTick = true;
            if (seat != to && chance_(m_line.splitPercent)) {
                for (std::string& record : pending) {
                    post_(seat, to, now, std::move(record));
                }
            } else {
                std::string datagram;
                for (const std::string& record : pending) {
                    datagram += record;
                }
                post_(seat, to, now, std::move(datagram));
            }
        }
        pending.clear();
    }
}

// At 0 percent no number is drawn, so switching a fault on shifts the later draws of the same
// seed.
bool SiteLink::chance_(int percent) { return percent > 0 && static_cast<int>(m_random() % 100) < percent; }

void SiteLink::post_(int from, int to, long now, std::string bytes)
{
    stCabinet& destination = *m_cabinets[static_cast<std::size_t>(to)];
    if (std::any_of(m_cuts.begin(), m_cuts.end(), [&](const stCut& cut) { return cut.cuts(from, to, now); })) {
        return;
    }
    const int copies = from == to ? 1 : chance_(m_line.lossPercent) ? 0 : chance_(m_line.doublePercent) ? 2 : 1;
    for (int copy = 0; copy < copies && destination.inbox.size() < SOCKET_DATAGRAMS; ++copy) {
        long due = now + 1;
        // Each copy draws its own delays, so the two of a double may come apart. With delay 2 and
        // jitter 3, a copy without holds falls due 3 to 6 ticks after now.
        if (from != to) {
            due += m_line.delayTicks;
            due += m_line.jitterTicks > 0 ? static_cast<long>(m_random() % static_cast<uint64_t>(m_line.jitterTicks + 1)) : 0;
            due += chance_(m_line.holdBackPercent) ? HOLD_BACK_TICKS : 0;
            due +=
                chance_(m_line.longHoldPercent) ? LONG_HOLD_TICKS + static_cast<long>(m_random() % LONG_HOLD_TICKS) : 0;
        }
        destination.inbox.push_back({due, from, bytes});
    }
}
