#pragma once

#include <new>
#include <type_traits>

#include "common/seq/clFiber.h"

// The 64 sequence slots and the draw list. Each frame the main thread hands a turn to
// every live sequence in slot order; only one thread runs at any time.
class clFiberManager {
public:
    static constexpr int SLOT_COUNT = 64;
    static constexpr int DRAW_LIST_SIZE = 64;

    clFiberManager();
    ~clFiberManager();
    clFiberManager(const clFiberManager&) = delete;
    clFiberManager& operator=(const clFiberManager&) = delete;

    // Index of the first free slot, or -1.
    int searchFiberControl() const;
    // True when any slot is in use.
    bool getMember() const;
    // True while `fiber` holds a slot and is waiting or running (neither ended nor
    // killed); false for a sequence already destroyed.
    bool isAlive(const clFiber* fiber) const;

    // Builds a T in a free slot and starts its thread; false when no slot is free or the
    // thread cannot be created (the slot is then free again).
    template <class T>
    bool createFiber(T** out, void* arg);

    // Appends a freshly created sequence to the draw list, after every sequence drawn
    // so far; not entered when the last entry is taken.
    void appendDrawList(clFiber* fiber);

    // One turn for every live slot; destroys the slots marked to be destroyed.
    void run();
    void killAll();

    // Draws every waiting or running sequence of the draw list in order and clears the
    // entries of all others.
    void drawList();
    // Clears the draw-list entries of sequences that are neither waiting nor running.
    void pruneDrawList();

    int getState(int slot) const { return m_slots[slot].state; }
    clFiber* getDrawListEntry(int index) const { return m_draw_list[index]; }

private:
    template <class T>
    static void* caller_(void* slot);
    static void finishThread_(stFiberControl& slot);
    bool startThread_(int index, void* (*entry)(void*));
    void destructFiber(int index);

    stFiberControl m_slots[SLOT_COUNT];
    clFiber* m_draw_list[DRAW_LIST_SIZE];
};

// Writes the empty line that marks every creation of a sequence.
void NoteFiberCreation();

template <class T>
void* clFiberManager::caller_(void* raw)
{
    auto& slot = *static_cast<stFiberControl*>(raw);
    sem_post(&slot.toMain);   // the creator may go on
    sem_wait(&slot.toFiber);  // the first turn
    try {
        if (!slot.killed) {
            static_cast<T*>(slot.object)->run(slot.arg);
        }
    } catch (const clFiberKilled&) {
        // killed: its locals are gone, the object is destroyed by the main thread
    }
    finishThread_(slot);
    return nullptr;
}

template <class T>
bool clFiberManager::createFiber(T** out, void* arg)
{
    static_assert(std::is_base_of_v<clFiber, T>, "a sequence derives from clFiber");
    static_assert(sizeof(T) <= stFiberControl::STORAGE_SIZE, "a sequence object must fit its slot");
    static_assert(alignof(T) <= alignof(std::max_align_t), "a sequence object must fit its slot");
    const int index = searchFiberControl();
    if (index < 0) {
        return false;
    }
    NoteFiberCreation();
    stFiberControl& slot = m_slots[index];
    T* object = new (slot.storage) T();
    object->m_control = &slot;
    slot.object = object;
    slot.arg = arg;
    slot.state = 'W';
    slot.killed = false;
    if (!startThread_(index, &caller_<T>)) {
        object->~T();
        return false;
    }
    if (out != nullptr) {
        *out = object;
    }
    return true;
}
