#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <cstddef>

class clFiber;

// One slot of the fiber manager: the sequence's thread, its hand-off and the room in
// which the sequence object is built.
struct stFiberControl {
    static constexpr std::size_t STORAGE_SIZE = 40960;

    pthread_t thread{};
    // The turn: the main thread posts `toFiber` and waits on `toMain`; the sequence
    // thread does the opposite. A semaphore per side is the cheapest hand-off that no
    // spurious wake-up can steal.
    sem_t toFiber;
    sem_t toMain;
    void* arg = nullptr;
    int state = 'N';  // 'N' free, 'W' waiting for its first turn, 'R' running, 'F' finished, 'D' to destroy
    bool killed = false;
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

    // Gives the turn back to the main thread until the next frame. A killed sequence
    // does not return from here: its thread unwinds.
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
