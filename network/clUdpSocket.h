#pragma once

#include <cstdint>
#include <memory>

// One IPv4 datagram socket of the link, as the transport uses it: non-blocking, its
// address reused, addresses in network byte order. The link's sockets come from a
// factory, so that tests run the link on an in-memory network.
class clUdpSocket {
public:
    virtual ~clUdpSocket() = default;

    // Binds to the address and port; a failure leaves the socket unbound, silent.
    virtual void bind(uint32_t address, uint16_t port) = 0;
    virtual void sendTo(const char* data, int length, uint32_t address, uint16_t port) = 0;
    // Reads one waiting datagram into `data` (at most `capacity` bytes) and its sender:
    // its length, or -1 when nothing waits or the read fails. `ipv4` is false for a
    // sender that is not an IPv4 address.
    virtual int receive(char* data, int capacity, uint32_t& source, bool& ipv4) = 0;
};

class clUdpSocketFactory {
public:
    virtual ~clUdpSocketFactory() = default;
    virtual std::unique_ptr<clUdpSocket> open() = 0;
};

// The machine's own sockets.
clUdpSocketFactory& SystemUdpSockets();
