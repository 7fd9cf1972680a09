#include "network/clNetworkService.h"

#include "network/clNetwork.h"

clNetworkService::clNetworkService() = default;

clNetworkService::~clNetworkService() = default;

void clNetworkService::startUp()
{
    if (m_network == nullptr) {
        m_network = std::make_unique<clNetwork>();
    }
}

void clNetworkService::shutDown() { m_network.reset(); }

void clNetworkService::update()
{
    if (m_network != nullptr) {
        m_network->update();
    }
}

void clNetworkService::flushBuffer()
{
    if (m_network != nullptr) {
        m_network->flushBuffer();
    }
}
