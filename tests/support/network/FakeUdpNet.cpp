/*
 * Keeps one cabinet's UDP traffic in memory, so nothing reaches a real network. Sockets hold only
 * a reference to the net and their own bound flag; the inbox, the sent list and the bound count
 * live in the net, behind its one mutex. A datagram enters the inbox from the test or from a send
 * to the own address, and the first bound socket to read takes it.
 */
#include "tests/support/network/FakeUdpNet.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

std::string Text(uint32_t address)
{
    in_addr where{};
    where.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &where, text, sizeof(text));
    return text;
}

uint32_t Address(const std::string& text)
{
    in_addr where{};
    // The result stays defined for text that is no IPv4 address, as `where` starts at zero.
    inet_pton(AF_INET, text.c_str(), &where);
    return where.s_addr;
}

}  // namespace

class FakeUdpNet::clSocket final : public clUdpSocket {
public:
    explicit clSocket(FakeUdpNet& net) : m_net(net) {}
    ~clSocket() override
    {
        std::lock_guard<std::mutex> lock(m_net.m_mutex);
        // Only a socket that did bind gives its count back; the net must outlive its sockets.
        m_net.m_bound -= m_bound ? 1 : 0;
    }

    void bind(uint32_t address, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(m_net.m_mutex);
        // Another address leaves the socket unbound without a report, and a second bind is not
        // counted twice.
        if (!m_bound && Text(address) == m_net.m_own) {
            m_bound = true;
            ++m_net.m_bound;
        }
    }

    void sendTo(const char* data, int length, uint32_t address, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(m_net.m_mutex);
        const std::string bytes(data, static_cast<std::size_t>(length));
        m_net.m_sent.push_back({Text(address), bytes});
        // The copy waits in the inbox even while no socket is bound.
        if (Text(address) == m_net.m_own) {
            m_net.m_inbox.push_back({m_net.m_own, bytes, true});
        }
    }

    int receive(char* data, int capacity, uint32_t& source, bool& ipv4) override
    {
        std::lock_guard<std::mutex> lock(m_net.m_mutex);
        // Returns at once with -1, which differs from the 0 of an empty datagram.
        if (!m_bound || m_net.m_inbox.empty()) {
            return -1;
        }
        const stWaiting waiting = m_net.m_inbox.front();
        m_net.m_inbox.pop_front();
        // The datagram is already off the queue, so what exceeds `capacity` is lost: 10 bytes read
        // into 4 return 4.
        const int length = std::min(capacity, static_cast<int>(waiting.bytes.size()));
        std::memcpy(data, waiting.bytes.data(), static_cast<std::size_t>(length));
        source = Address(waiting.from);
        ipv4 = waiting.ipv4;
        return length;
    }

private:
    FakeUdpNet& m_net;
    bool m_bound = false;
};

std::unique_ptr<clUdpSocket> FakeUdpNet::open() { return std::make_unique<clSocket>(*this); }

void FakeUdpNet::deliver(const std::string& from, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inbox.push_back({from, bytes, true});
}

void FakeUdpNet::deliverForeignFamily(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inbox.push_back({"", bytes, false});
}

std::vector<FakeUdpNet::stDatagram> FakeUdpNet::sent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

void FakeUdpNet::clearSent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.clear();
}

int FakeUdpNet::boundSockets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bound;
}

int FakeUdpNet::waiting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_inbox.size());
}
