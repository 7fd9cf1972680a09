/*
 * Implements the link's datagram sockets on the POSIX socket calls. Each socket owns one
 * descriptor from construction to destruction, and a negative one marks a failed open, after which
 * sending does nothing and receiving gives -1. Addresses pass through in network byte order, while
 * ports are taken in host order and converted.
 */
#include "network/clSystemUdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    where.sin_port = htons(port);
    return where;
}

class clSystemUdpSocketFactory final : public clUdpSocketFactory {
public:
    std::unique_ptr<clUdpSocket> open() override { return std::make_unique<clSystemUdpSocket>(); }
};

}  // namespace

clUdpSocketFactory& SystemUdpSockets()
{
    static clSystemUdpSocketFactory factory;
    return factory;
}

clSystemUdpSocket::clSystemUdpSocket() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
{
    if (m_fd < 0) {
        return;
    }
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // The present flags are read first so that O_NONBLOCK is added to them instead of replacing
    // them.
    const int flags = ::fcntl(m_fd, F_GETFL, 0);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
}

clSystemUdpSocket::~clSystemUdpSocket()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void clSystemUdpSocket::bind(uint32_t address, uint16_t port)
{
    if (m_fd >= 0) {
        const sockaddr_in where = MakeAddress(address, port);
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where));
    }
}

void clSystemUdpSocket::sendTo(const char* data, int length, uint32_t address, uint16_t port)
{
    if (m_fd >= 0 && length > 0) {
        const sockaddr_in where = MakeAddress(address, port);
        ::sendto(m_fd, data, static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr*>(&where), sizeof(where));
    }
}

int clSystemUdpSocket::receive(char* data, int capacity, uint32_t& source, bool& ipv4)
{
    if (m_fd < 0 || capacity <= 0) {
        return -1;
    }
    // Has room for an address of any family, so the family can be checked before the sender is
    // read as IPv4.
    sockaddr_storage from{};
    socklen_t size = sizeof(from);
    const ssize_t length =
        ::recvfrom(m_fd, data, static_cast<size_t>(capacity), 0, reinterpret_cast<sockaddr*>(&from), &size);
    // An empty datagram is no failure and returns 0; on -1 `source` and `ipv4` keep their old
    // values.
    if (length < 0) {
        return -1;
    }
    ipv4 = from.ss_family == AF_INET;
    source = ipv4 ? reinterpret_cast<const sockaddr_in*>(&from)->sin_addr.s_addr : 0;
    return static_cast<int>(length);
}
