#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

class clFiber;
class clFiberManager;

// One slot of the fiber manager: the sequence's thread, its hand-off and the room in
// which the sequence object is built.
struct stFiberControl {
    static constexpr std::size_t STORAGE_SIZE = 40960;

    pthread_t thread{};
    // The turn: a sequence waits on `toFiber` for it; whoever ends its own turn posts it
    // to the next (the main thread, or the sequence before in slot order). A semaphore
    // per side is the cheapest hand-off that no spurious wake-up can steal. `toMain`
    // tells the creator that the thread has started.
    sem_t toFiber;
    sem_t toMain;
    clFiberManager* manager = nullptr;
    int index = 0;
    void* arg = nullptr;
    int state = 'N';  // 'N' free, 'W' waiting for its first turn, 'R' running, 'F' finished, 'D' to destroy
    bool killed = false;
    // Set while the manager destroys the slot: the thread that wakes then ends without
    // handing a turn on.
    bool destroying = false;
    clFiber* object = nullptr;
    alignas(std::max_align_t) unsigned char storage[STORAGE_SIZE];
};

// Thrown inside a killed sequence's `yield` to unwind its thread, so that the locals
// of its `run` are destroyed. Only the slot's thread entry catches it.
struct clFiberKilled {};

// The base of every sequence. A subclass supplies `run(void*)`, written as straight-line
// code that calls `yield()` once per frame.
class clFiber {
public:
    clFiber() = default;
    virtual ~clFiber() = default;
    clFiber(const clFiber&) = delete;
    clFiber& operator=(const clFiber&) = delete;

    // Draws the sequence's picture; called by the main thread on drawn frames.
    virtual void draw() {}

    // Ends this frame's turn, handing it on to the next live sequence in slot order (or
    // back to the main thread), until the next frame. A killed sequence does not return
    // from here: its thread unwinds.
    void yield();
    // Ends the sequence. On its own thread it unwinds at once; from another thread the
    // sequence stays blocked in its `yield` until the manager destroys it.
    void kill();
    bool isKilled() const;
    // The slot's thread handle while the sequence is waiting or running, else null.
    pthread_t* getPThreadT();

private:
    friend class clFiberManager;
    stFiberControl* m_control = nullptr;
};
