#include "common/seq/clFiberManager.h"

#include "common/system/clLog.h"

void NoteFiberCreation() { Log() << '\n'; }

clFiberManager::clFiberManager()
{
    sem_init(&m_chainEnded, 0, 0);
    for (stFiberControl& slot : m_slots) {
        sem_init(&slot.toFiber, 0, 0);
        sem_init(&slot.toMain, 0, 0);
    }
    for (clFiber*& entry : m_draw_list) {
        entry = nullptr;
    }
}

clFiberManager::~clFiberManager()
{
    // Sequences still alive are ended and joined, so that no thread is left waiting on
    // a hand-off that is about to be destroyed.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (m_slots[i].state != 'N') {
            m_slots[i].killed = true;
            m_slots[i].state = 'F';
            destructFiber(i);
        }
    }
    for (int i = SLOT_COUNT - 1; i >= 0; --i) {
        sem_destroy(&m_slots[i].toMain);
        sem_destroy(&m_slots[i].toFiber);
    }
    sem_destroy(&m_chainEnded);
}

int clFiberManager::searchFiberControl() const
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (m_slots[i].state == 'N') {
            return i;
        }
    }
    return -1;
}

bool clFiberManager::getMember() const
{
    for (const stFiberControl& slot : m_slots) {
        if (slot.state != 'N') {
            return true;
        }
    }
    return false;
}

bool clFiberManager::isAlive(const clFiber* fiber) const
{
    for (const stFiberControl& slot : m_slots) {
        if (fiber != nullptr && slot.object == fiber) {
            return slot.state == 'W' || slot.state == 'R';
        }
    }
    return false;
}

bool clFiberManager::startThread_(int index, void* (*entry)(void*))
{
    stFiberControl& slot = m_slots[index];
    if (pthread_create(&slot.thread, nullptr, entry, &slot) != 0) {
        slot.state = 'N';
        slot.object = nullptr;
        return false;
    }
    sem_wait(&slot.toMain);  // until the thread has started
    return true;
}

void clFiberManager::finishThread_(stFiberControl& slot)
{
    slot.state = 'F';
    if (!slot.destroying) {
        handOn_(slot);
    }
}

void clFiberManager::handOn_(stFiberControl& from)
{
    clFiberManager& manager = *from.manager;
    int next = from.index + 1;
    while (next < SLOT_COUNT && manager.m_slots[next].state == 'N') {
        ++next;
    }
    if (next < SLOT_COUNT && (manager.m_slots[next].state == 'W' || manager.m_slots[next].state == 'R')) {
        sem_post(&manager.m_slots[next].toFiber);
        return;
    }
    manager.m_resumeAt = next;
    sem_post(&manager.m_chainEnded);
}

int clFiberManager::runChainFrom_(int index)
{
    sem_post(&m_slots[index].toFiber);
    sem_wait(&m_chainEnded);
    return m_resumeAt;
}

void clFiberManager::appendDrawList(clFiber* fiber)
{
    if (fiber == nullptr || fiber->isKilled()) {
        return;
    }
    int last = 0;
    for (int i = DRAW_LIST_SIZE - 1; i >= 0; --i) {
        if (m_draw_list[i] != nullptr) {
            last = i;
            break;
        }
    }
    if (last == DRAW_LIST_SIZE - 1) {
        return;
    }
    m_draw_list[last + 1] = fiber;
}

void clFiberManager::run()
{
    int i = 0;
    while (i < SLOT_COUNT) {
        stFiberControl& slot = m_slots[i];
        switch (slot.state) {
        case 'D':
            destructFiber(i++);
            break;
        case 'F':
            slot.state = 'D';
            ++i;
            break;
        case 'W':
        case 'R':
            i = runChainFrom_(i);
            break;
        default:
            ++i;
            break;
        }
    }
}

void clFiberManager::killAll()
{
    for (stFiberControl& slot : m_slots) {
        if (slot.state != 'R') {
            continue;
        }
        if (pthread_equal(pthread_self(), slot.thread)) {
            slot.object->kill();  // does not return
        }
        slot.state = 'F';
        slot.killed = true;
    }
}

void clFiberManager::destructFiber(int index)
{
    stFiberControl& slot = m_slots[index];
    // Wakes a sequence blocked in its yield or in kill, which then unwinds and ends
    // without handing a turn on; a thread whose run returned has already handed on its
    // last turn.
    slot.destroying = true;
    sem_post(&slot.toFiber);
    pthread_join(slot.thread, nullptr);
    // Frames that only update never clear the draw list; a stale entry would point into
    // the slot's storage, where the next sequence built in it would be drawn twice.
    for (clFiber*& entry : m_draw_list) {
        if (entry == slot.object) {
            entry = nullptr;
        }
    }
    slot.object->~clFiber();
    slot.object = nullptr;
    slot.state = 'N';
    // The thread may have left a post behind: start the next sequence from zero.
    sem_destroy(&slot.toFiber);
    sem_destroy(&slot.toMain);
    sem_init(&slot.toFiber, 0, 0);
    sem_init(&slot.toMain, 0, 0);
}

void clFiberManager::drawList()
{
    for (clFiber*& entry : m_draw_list) {
        if (entry == nullptr) {
            continue;
        }
        if (entry->isKilled()) {
            entry = nullptr;
        } else {
            entry->draw();
        }
    }
}

void clFiberManager::pruneDrawList()
{
    for (clFiber*& entry : m_draw_list) {
        if (entry != nullptr && entry->isKilled()) {
            entry = nullptr;
        }
    }
}
