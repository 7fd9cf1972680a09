#pragma once

#include <memory>

#include "common/system/clLinkService.h"

class clNetwork;

// The link as start-up and the frame loop reach it: makes the link on the machine's own
// sockets with its network thread and the linked battle state, updates the link and then
// the state once a frame (the state from the 61st frame on, once the link has settled),
// flushes the link's buffers, and at shut-down ends the state and then the link (its
// thread first).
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

    // Frames the battle state waits after start-up before its first update.
    static constexpr int BATTLE_DELAY_FRAMES = 60;

private:
    std::unique_ptr<clNetwork> m_network;
    int m_battle_delay = BATTLE_DELAY_FRAMES;
    teSingletonRegistration<clLinkService> m_registration{this};
};
