#pragma once

#include <new>
#include <type_traits>

#include "common/seq/clFiber.h"

// The 64 sequence slots and the draw list. Each frame every live sequence takes a turn in
// slot order; only one thread runs at any time. The main thread starts the chain, and a
// sequence ending its turn wakes the next one itself, so each turn costs one switch
// between threads rather than a round trip through the main thread; the chain comes back
// to the main thread at the end and at any slot the main thread must tend (finished or
// to be destroyed).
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

    // One turn for every live slot, in slot order; destroys the slots marked to be
    // destroyed.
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
    friend class clFiber;

    template <class T>
    static void* caller_(void* slot);
    // Ends `from`'s turn: wakes the next live slot after it, or the main thread when the
    // next slot in use must be tended by it or none follows.
    static void handOn_(stFiberControl& from);
    // Wakes the first live slot from `index` on and waits until the chain comes back;
    // returns the slot the main thread goes on from.
    int runChainFrom_(int index);
    static void finishThread_(stFiberControl& slot);
    bool startThread_(int index, void* (*entry)(void*));
    void destructFiber(int index);

    stFiberControl m_slots[SLOT_COUNT];
    clFiber* m_draw_list[DRAW_LIST_SIZE];
    // The chain's way back: posted by the sequence that ends it, with the slot the main
    // thread goes on from.
    sem_t m_chainEnded;
    int m_resumeAt = SLOT_COUNT;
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
    slot.manager = this;
    slot.index = index;
    slot.destroying = false;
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
