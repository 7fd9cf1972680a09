/*
 * Cuts the bytes received from each seat into packets and dispatches them through a table keyed by
 * the first byte. recive joins new bytes to the seat's leftover, readData_ handles one packet at a
 * time, and noteTaken_ turns the handler's answer into a fault note. tick, connect, disconnect and
 * stoodStill keep the clock and the seat history by which a refused role record is judged a
 * hand-over or a fault.
 */
#include "network/clReciver.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "network/clLinkBattle.h"
#include "network/clLinkFaults.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"

namespace {

using emTaken = stRecivePacket::emTaken;

// Nothing is left to do here: recive stamped the seat as heard before it cut any packet.
emTaken ReciveAlivePacket(int, const char*) { return stRecivePacket::TAKEN; }

emTaken ReciveConflictPacket(int seat, const char*)
{
    if (clNetwork* link = clNetwork::getInstance()) {
        link->setConflict(seat);
    }
    return stRecivePacket::TAKEN;
}

emTaken ReciveTestModePacket(int seat, const char*)
{
    if (clNetwork* link = clNetwork::getInstance()) {
        link->setTestMode(seat);
    }
    return stRecivePacket::TAKEN;
}

// The seat a record names as its sender; -1 for the records that name none (the server,
// master and menu master records).
template <class tRecord>
int NamedSeat(const tRecord& record)
{
    if constexpr (requires { record.getSeat(); }) {
        return record.getSeat();
    } else {
        return -1;
    }
}

// Copies the packet into its record and hands it to the battle state, unless the record
// names another sender than the seat it came from or that seat does not send its kind.
template <class tRecord, bool (clLinkBattle::*tHandle)(const tRecord&)>
emTaken ReciveRecord(int seat, const char* packet)
{
    // The packet may start at any byte of the buffer, so it is copied into an aligned record;
    // readData_ has checked that sizeof(record) bytes are there.
    tRecord record;
    std::memcpy(static_cast<void*>(&record), packet, sizeof(record));
    const int named = NamedSeat(record);
    // Records that name no seat give -1 and pass; the role check below is what ties them to a
    // sender.
    if (named >= 0 && named != seat) {
        return stRecivePacket::WRONG_SEAT;
    }
    clLinkBattle* battle = clLinkBattle::getInstance();
    if (battle == nullptr) {
        return stRecivePacket::TAKEN;
    }
    const uint8_t id = static_cast<uint8_t>(packet[0]);
    // A seat not counted is answered first, so only a counted seat can come out as EXPECTED or
    // WRONG_ROLE.
    if (!battle->isSender(seat, id)) {
        if (!battle->isCounted(seat)) {
            return stRecivePacket::UNCONNECTED;
        }
        return battle->isExpectedSender(seat, id) ? stRecivePacket::EXPECTED : stRecivePacket::WRONG_ROLE;
    }
    return (battle->*tHandle)(record) ? stRecivePacket::TAKEN : stRecivePacket::REFUSED;
}

}  // namespace

// An entry's length alone decides where the next packet starts, so it must equal what the sender
// writes. An id of 0x80 or more, as in the first three entries, skips the checksum in readData_.
const stRecivePacket ReciveList[9] = {
    {"alive", 0xFF, 8, ReciveAlivePacket},
    {"conflict", 0xFE, 7, ReciveConflictPacket},
    {"testmode", 0xFC, 1, ReciveTestModePacket},
    {"server", _battleserver::ID, sizeof(_battleserver),
     ReciveRecord<_battleserver, &clLinkBattle::reciveBATTLEserver>},
    {"master", nsBattleRecord::MASTER_ID, sizeof(_battlemaster),
     ReciveRecord<_battlemaster, &clLinkBattle::reciveBATTLEmaster>},
    {"client", _battledata::ID, sizeof(_battledata), ReciveRecord<_battledata, &clLinkBattle::reciveBATTLEdata>},
    {"menu server", _battlemenuserver::ID, sizeof(_battlemenuserver),
     ReciveRecord<_battlemenuserver, &clLinkBattle::reciveBATTLEmenuServer>},
    {"menu master", _battlemenumaster::ID, sizeof(_battlemenumaster),
     ReciveRecord<_battlemenumaster, &clLinkBattle::reciveBATTLEmenuMaster>},
    {"menu client", _battlemenudata::ID, sizeof(_battlemenudata),
     ReciveRecord<_battlemenudata, &clLinkBattle::reciveBATTLEmenuData>},
};

struct clReciver::stPimpl {
    struct stBuffer {
        std::vector<char> area;
        // Bytes at the front of `area` kept from the last call: the start of a packet whose rest
        // has not come.
        int held = 0;
    };
    explicit stPimpl(clLinkFaults& linkFaults) : faults(linkFaults) {}

    clLinkFaults& faults;
    int areaSize = 0;
    std::vector<stBuffer> buffers;
    // Whether the network thread reported the seat connected and not lost since, and the
    // tick its bytes last came in.
    struct stSeat {
        bool counted = false;
        long heard = 0;
    };
    std::vector<stSeat> seats;
    // The tick of the latest change of the seats counted connected.
    std::optional<long> changed;
    // The receiver's own clock; `heard` and `changed` are readings of it, so their distances from
    // it are ticks of the network thread.
    long tick = 0;
    int lostTicks = clNBServer::LOST_TICKS;
    std::vector<stRecivePacket> functions{std::begin(ReciveList), std::end(ReciveList)};
};

clReciver::clReciver(int seats, int areaSize, clLinkFaults& faults) : m_pimpl(std::make_unique<stPimpl>(faults))
{
    m_pimpl->areaSize = areaSize > 0 ? areaSize : 0;
    m_pimpl->buffers.resize(seats > 0 ? static_cast<std::size_t>(seats) : 0);
    m_pimpl->seats.resize(m_pimpl->buffers.size());
    for (stPimpl::stBuffer& buffer : m_pimpl->buffers) {
        buffer.area.resize(static_cast<std::size_t>(m_pimpl->areaSize));
    }
}

clReciver::~clReciver() = default;

bool clReciver::recive(unsigned int seat, const char* bytes, int count)
{
    // Held over the dispatch as well as the check, since the handlers fetch the battle state
    // again. The mutex is not recursive, so no handler may reach disconnect, which takes it too.
    std::lock_guard<std::mutex> presence(clLinkBattle::presenceLock());
    if (clLinkBattle::getInstance() == nullptr) {
        return false;
    }
    // Answers true, because false would tell the caller to keep bytes that can never be taken.
    if (seat >= m_pimpl->buffers.size() || count < 0) {
        return true;
    }
    m_pimpl->seats[seat].heard = m_pimpl->tick;
    stPimpl::stBuffer& buffer = m_pimpl->buffers[seat];
    const int room = m_pimpl->areaSize - buffer.held;
    // With an area of 40960 and 40000 bytes held, 1000 new bytes find room for 960 and the last 40
    // are lost.
    const bool dropped = count > room;
    const int taken = dropped ? room : count;
    if (taken > 0) {
        std::memcpy(buffer.area.data() + buffer.held, bytes, static_cast<std::size_t>(taken));
    }
    const int total = buffer.held + taken;
    // Cleared before the loop, so that only the unfinished-packet exit leaves bytes behind.
    buffer.held = 0;
    int position = 0;
    // Given 8 bytes of an alive packet and 3 of a conflict packet, the first pass uses 8 and the
    // second gets -1, so 3 bytes are held; 4 more complete the 7 in the next call.
    while (position < total) {
        const int used = readData_(static_cast<int>(seat), buffer.area.data() + position, total - position);
        if (used == 0) {
            break;
        }
        if (used < 0) {
            // After a drop the next bytes would not continue this packet, and joining them would
            // misplace every packet boundary after it.
            if (!dropped) {
                buffer.held = total - position;
                std::memmove(buffer.area.data(), buffer.area.data() + position, static_cast<std::size_t>(buffer.held));
            }
            break;
        }
        position += used;
    }
    return true;
}

int clReciver::readData_(int seat, const char* packet, int remaining)
{
    const uint8_t id = static_cast<uint8_t>(packet[0]);
    for (const stRecivePacket& entry : m_pimpl->functions) {
        if (entry.id != id) {
            continue;
        }
        if (remaining < entry.length) {
            return -1;
        }
        // A bad checksum skips only the handler; the length is still returned, so the packets
        // behind this one are read.
        if (id < 0x80 && nsBattleRecord::CheckSum(packet, entry.length) != nsBattleRecord::HeaderCheckSum(packet)) {
            m_pimpl->faults.note(clLinkFaults::BAD_CHECKSUM, seat);
        } else {
            noteTaken_(seat, entry.handler(seat, packet));
        }
        return entry.length;
    }
    // Without an entry there is no length to step over, so the start of the next packet cannot be
    // found.
    m_pimpl->faults.note(clLinkFaults::UNKNOWN_ID, seat, id);
    return 0;
}

// TAKEN matches no branch and leaves no note.
void clReciver::noteTaken_(int seat, stRecivePacket::emTaken taken)
{
    if (taken == stRecivePacket::WRONG_SEAT) {
        m_pimpl->faults.note(clLinkFaults::WRONG_SEAT, seat);
    } else if (taken == stRecivePacket::WRONG_ROLE) {
        m_pimpl->faults.note(isHandOver_(seat) ? clLinkFaults::HANDED_OVER : clLinkFaults::WRONG_ROLE, seat);
    } else if (taken == stRecivePacket::EXPECTED) {
        m_pimpl->faults.note(clLinkFaults::HANDED_OVER, seat);
    } else if (taken == stRecivePacket::UNCONNECTED) {
        m_pimpl->faults.note(clLinkFaults::UNCONNECTED, seat);
    } else if (taken == stRecivePacket::REFUSED) {
        m_pimpl->faults.note(clLinkFaults::REFUSED, seat);
    }
}

bool clReciver::isHandOver_(int seat) const
{
    const std::optional<long>& changed = m_pimpl->changed;
    // No change yet means no window. With lostTicks at 100, a change at tick 500 covers refusals
    // up to and including tick 630.
    const bool lately = changed && m_pimpl->tick - *changed <= m_pimpl->lostTicks + HAND_OVER_MARGIN_TICKS;
    return lately || isLossUnderWay_(seat);
}

// Another seat than the sender, counted connected, has been silent past the margin: its
// loss may be counted on another cabinet already.
bool clReciver::isLossUnderWay_(int sender) const
{
    for (std::size_t seat = 0; seat < m_pimpl->seats.size(); ++seat) {
        const stPimpl::stSeat& other = m_pimpl->seats[seat];
        // A seat last heard at tick 70 counts as silent from tick 101 on.
        const bool silent = m_pimpl->tick - other.heard > HAND_OVER_MARGIN_TICKS;
        if (static_cast<int>(seat) != sender && other.counted && silent) {
            return true;
        }
    }
    return false;
}

void clReciver::tick(int lostTicks)
{
    m_pimpl->tick += 1;
    m_pimpl->lostTicks = lostTicks;
}

void clReciver::connect(unsigned int seat)
{
    if (seat < m_pimpl->seats.size()) {
        // The silence starts afresh here: `heard` may be old, as recive does not stamp it while
        // there is no battle state.
        m_pimpl->seats[seat] = stPimpl::stSeat{true, m_pimpl->tick};
        m_pimpl->changed = m_pimpl->tick;
    }
    if (clNetwork* link = clNetwork::getInstance()) {
        link->connect(static_cast<int>(seat));
    }
}

// Reopens the window of isHandOver_ and leaves each seat's `counted` and `heard` as they are.
void clReciver::stoodStill() { m_pimpl->changed = m_pimpl->tick; }

void clReciver::disconnect(unsigned int seat)
{
    // The `counted` mark lets a loss reach the battle state once; a repeated report still goes on
    // to the link below.
    if (seat < m_pimpl->seats.size() && m_pimpl->seats[seat].counted) {
        m_pimpl->seats[seat].counted = false;
        m_pimpl->changed = m_pimpl->tick;
        // The lock ends with this block, so the link is called without it.
        std::lock_guard<std::mutex> presence(clLinkBattle::presenceLock());
        if (clLinkBattle* battle = clLinkBattle::getInstance()) {
            battle->loseSeat(static_cast<int>(seat));
        }
    }
    if (clNetwork* link = clNetwork::getInstance()) {
        link->disconnect(static_cast<int>(seat));
    }
}
