#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "network/clUdpSocket.h"

// One cabinet's view of an in-memory network: its sockets can bind only its own address,
// a datagram sent to its own address comes back to the bound socket from that address,
// and the test delivers datagrams from any sender. Every datagram sent is recorded.
class FakeUdpNet final : public clUdpSocketFactory {
public:
    struct stDatagram {
        std::string address;  // the destination of a sent one, the sender of a received one
        std::string bytes;
    };

    explicit FakeUdpNet(std::string ownAddress) : m_own(std::move(ownAddress)) {}

    std::unique_ptr<clUdpSocket> open() override;

    void deliver(const std::string& from, const std::string& bytes);
    // A datagram whose sender is not an IPv4 address.
    void deliverForeignFamily(const std::string& bytes);
    std::vector<stDatagram> sent();
    void clearSent();
    // How many sockets are bound to the own address now.
    int boundSockets();
    // How many datagrams wait to be read.
    int waiting();

private:
    class clSocket;
    friend class clSocket;
    struct stWaiting {
        std::string from;
        std::string bytes;
        bool ipv4;
    };

    std::string m_own;
    std::mutex m_mutex;
    std::deque<stWaiting> m_inbox;
    std::vector<stDatagram> m_sent;
    int m_bound = 0;
};
