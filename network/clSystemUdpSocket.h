#pragma once

#include "network/clUdpSocket.h"

// An IPv4 datagram socket of the machine; one that could not be created sends and
// receives nothing.
class clSystemUdpSocket final : public clUdpSocket {
public:
    clSystemUdpSocket();
    ~clSystemUdpSocket() override;
    clSystemUdpSocket(const clSystemUdpSocket&) = delete;
    clSystemUdpSocket& operator=(const clSystemUdpSocket&) = delete;

    void bind(uint32_t address, uint16_t port) override;
    void sendTo(const char* data, int length, uint32_t address, uint16_t port) override;
    int receive(char* data, int capacity, uint32_t& source, bool& ipv4) override;

private:
    int m_fd;
};
