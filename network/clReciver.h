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
// kind from (told apart when the link does not count that seat connected yet), and an
// unknown first byte costs the rest of that seat's bytes. Each of these
// goes to `faults`, as does a record the battle state refused. Between calls a seat holds
// at most the start of one packet. Runs on the network thread; it has no lock of its own.
class clReciver {
public:
    clReciver(int seats, int areaSize, clLinkFaults& faults);
    ~clReciver();
    clReciver(const clReciver&) = delete;
    clReciver& operator=(const clReciver&) = delete;

    // Takes the seat's new bytes and dispatches every complete packet. False, taking
    // nothing, while there is no battle state: the caller keeps the bytes. Bytes beyond
    // the seat's area are dropped, and with them an unfinished packet.
    bool recive(unsigned int seat, const char* bytes, int count);
    // A seat heard or lost by the network thread, passed on to the link.
    void connect(unsigned int seat);
    void disconnect(unsigned int seat);

private:
    // The packet's length when handled or skipped, 0 for an unknown first byte, -1 when
    // the packet is not complete yet.
    int readData_(int seat, const char* packet, int remaining);
    void noteTaken_(int seat, stRecivePacket::emTaken taken);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
