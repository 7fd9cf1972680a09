#pragma once

#include <cstdint>
#include <memory>

class clLinkFaults;

// One kind of link packet: its name (kept in the table only), its first byte, its fixed
// length and what handles it. A handler gets the seat the datagram came from and the
// packet's first byte, and answers what became of it.
struct stRecivePacket {
    enum emTaken {
        TAKEN,
        // A record that names a seat other than the one it came from: no cabinet sends
        // another's records.
        WRONG_SEAT,
        // A record from a seat that does not hold the role sending its kind (a server
        // record from another seat than the server's), as the battle state decides.
        WRONG_ROLE,
        // A record of a kind that only one role sends, from a seat the link does not
        // count connected yet: no role is known for it.
        UNCONNECTED,
        // A record from a seat that does not hold the role sending its kind for this
        // cabinet yet, but whose own records say it sends it here (a master whose line-up
        // holds this cabinet, which still gathers): a role being handed over, no fault.
        EXPECTED,
        // A record the battle state refused.
        REFUSED,
    };
    using tHandler = emTaken (*)(int seat, const char* packet);
    const char* name;
    uint8_t id;
    int length;
    tHandler handler;
};

// The nine packet kinds, in the order they are searched.
extern const stRecivePacket ReciveList[9];

// Cuts each seat's received bytes into packets and hands each to its handler. A datagram
// is a plain run of whole packets without lengths, so a packet is known by its first byte
// alone; a battle packet whose checksum does not match is skipped, as is a record naming
// another seat than its sender's or coming from a seat the battle state does not take its
// kind from (told apart when the link does not count that seat connected yet, and when
// the battle state expects the seat to send it all the same), and an unknown first byte
// costs the rest of that seat's bytes. Each of these goes to `faults`, as does a record
// the battle state refused. Between calls a seat holds
// at most the start of one packet. Runs on the network thread; it has no lock of its own.
//
// Each cabinet counts a seat connected when it first hears it and lost after the link's
// loss time of silence, on its own network thread, so around each change of the seats
// counted two cabinets may name different seats for a role: a cabinet that hears itself
// before the others at start-up serves until it hears a lower seat, a server keeps
// serving until it hears a lower seat that came up, one serves as soon as it counts the
// seat below lost while another still counts it. Their records are dropped, but as a
// role handed over: those within this cabinet's loss time and a margin (the records on
// their way) after it counted a seat connected or lost, and those while a seat it counts
// has been silent past the margin (a loss that another cabinet counted first reaches
// this one within its loss time, in its own ticks). A cabinet that stood still past the
// others' loss count changes its own count of the seats not at all, while the others
// counted it lost and handed its roles on: its network thread tells it so, and the
// records after are within the hand-over as after a change it counted. Every other
// refused role record, however seldom its seat sends them, is at fault: a wrong role.
class clReciver {
public:
    // What a hand-over may last beyond the loss time, in ticks, and the silence of a seat
    // after which its loss may be counted elsewhere: the records on their way and the
    // sender's next frame.
    static constexpr int HAND_OVER_MARGIN_TICKS = 30;

    clReciver(int seats, int areaSize, clLinkFaults& faults);
    ~clReciver();
    clReciver(const clReciver&) = delete;
    clReciver& operator=(const clReciver&) = delete;

    // Takes the seat's new bytes and dispatches every complete packet. False, taking
    // nothing, while there is no battle state: the caller keeps the bytes. Bytes beyond
    // the seat's area are dropped, and with them an unfinished packet.
    bool recive(unsigned int seat, const char* bytes, int count);
    // A tick of the network thread begins: what is handed in until the next is received
    // in it. `lostTicks`: the silent ticks after which the link counts a seat lost.
    void tick(int lostTicks);
    // A seat heard or lost by the network thread, passed on to the link: a change of the
    // seats counted connected, around which roles are handed over. A seat counted and
    // lost is lost to the battle state too (clLinkBattle::loseSeat), under the presence
    // lock. The network thread may report a seat it never heard lost: no change.
    void connect(unsigned int seat);
    void disconnect(unsigned int seat);
    // The network thread stood still, with the whole process, long enough that the
    // others may have counted this cabinet lost: a change of the seats as they count
    // them, around which roles are handed over.
    void stoodStill();

private:
    // The packet's length when handled or skipped, 0 for an unknown first byte, -1 when
    // the packet is not complete yet.
    int readData_(int seat, const char* packet, int remaining);
    void noteTaken_(int seat, stRecivePacket::emTaken taken);
    // Whether a record of a role refused from `seat` in this tick falls within a
    // hand-over: a change of the seats counted connected lately, or one under way.
    bool isHandOver_(int seat) const;
    bool isLossUnderWay_(int sender) const;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
