/*
 * Passes the turn between sequence threads through their slots' semaphores, and ends a killed
 * sequence by throwing on its own thread.
 */
#include "common/seq/clFiber.h"

#include "common/seq/clFiberManager.h"

void clFiber::yield()
{
    stFiberControl& slot = *m_control;
    if (slot.state == 'W') {
        slot.state = 'R';
    }
    clFiberManager::handOn_(slot);
    sem_wait(&slot.toFiber);
    // When the manager's `run` destroys a killed slot, its state is already 'D', so only `killed`
    // still tells.
    if (slot.state == 'F' || slot.killed) {
        slot.state = 'F';
        throw clFiberKilled{};
    }
}

void clFiber::kill()
{
    stFiberControl& slot = *m_control;
    // 'W' lasts until the first `yield`, so a sequence in its first turn is left alone too.
    if (slot.state != 'R') {
        return;
    }
    if (pthread_equal(pthread_self(), slot.thread)) {
        slot.state = 'F';
        slot.killed = true;
        clFiberManager::handOn_(slot);
        sem_wait(&slot.toFiber);  // until the manager destroys the slot
        throw clFiberKilled{};
    }
    slot.killed = true;
    slot.state = 'F';
}

bool clFiber::isKilled() const { return m_control->state != 'W' && m_control->state != 'R'; }

pthread_t* clFiber::getPThreadT()
{
    if (m_control->state == 'W' || m_control->state == 'R') {
        return &m_control->thread;
    }
    return nullptr;
}
