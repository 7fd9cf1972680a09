/*
 * Starts, steps and ends the link together with the battle state; a null link pointer means not
 * started, so update and flushBuffer then do nothing, while startUp on a running link changes
 * nothing.
 */
#include "network/clNetworkService.h"

#include "network/clBattle.h"
#include "network/clNetwork.h"

clNetworkService::clNetworkService() = default;

clNetworkService::~clNetworkService() = default;

void clNetworkService::startUp()
{
    if (m_network == nullptr) {
        m_network = std::make_unique<clNetwork>();
        clBattle::create(false);
        m_battle_delay = BATTLE_DELAY_FRAMES;
    }
}

void clNetworkService::shutDown()
{
    clBattle::destroy();
    m_network.reset();
}

void clNetworkService::update()
{
    if (m_network == nullptr) {
        return;
    }
    m_network->update();
    // The frame that counts 1 down to 0 still skips the battle.
    if (m_battle_delay > 0) {
        m_battle_delay -= 1;
    } else if (clBattle* battle = clBattle::getInstance()) {
        battle->update();
    }
}

void clNetworkService::flushBuffer()
{
    if (m_network != nullptr) {
        m_network->flushBuffer();
    }
}
