#pragma once

#include <memory>

#include "common/system/clLinkService.h"

class clNetwork;

// The link as start-up and the frame loop reach it: makes the link on the machine's own
// sockets with its network thread, updates and flushes it while it exists, and ends it
// (the thread first) at shut-down.
class clNetworkService final : public clLinkService {
public:
    clNetworkService();
    ~clNetworkService() override;
    clNetworkService(const clNetworkService&) = delete;
    clNetworkService& operator=(const clNetworkService&) = delete;

    void startUp() override;
    void shutDown() override;
    void update() override;
    void flushBuffer() override;

private:
    std::unique_ptr<clNetwork> m_network;
    teSingletonRegistration<clLinkService> m_registration{this};
};
