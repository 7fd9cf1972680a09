#pragma once

#include <pthread.h>

#include <memory>

#include "common/system/clClock.h"
#include "common/system/teSingleton.h"

// A thread that ticks at 60 Hz, independent of the frame loop, and calls the registered
// callbacks in key order on every tick. Registration and removal pause the thread
// between ticks; a per-callback key lock lets another thread exclude one callback.
class clSignalService {
public:
    using tFunction = void (*)(void*);

    static constexpr long long PERIOD_NS = 16666666;
    static constexpr long long MIN_SLEEP_NS = 8333333;

    struct clFunction {
        tFunction fn;
        void* arg;
        pthread_mutex_t keyLock;
    };

    explicit clSignalService(clClockSource& clock = MonotonicClock());
    ~clSignalService();
    clSignalService(const clSignalService&) = delete;
    clSignalService& operator=(const clSignalService&) = delete;

    static clSignalService* getInstance() { return teSingleton<clSignalService>::getInstance(); }
    // Creates the service, ticking on `clock`, when it does not exist yet; returns 1.
    static int create(clClockSource& clock = MonotonicClock());
    // Destroys the service made by `create`: its thread is stopped and joined.
    static void destroy();

    void add(tFunction fn, void* arg, int* key);
    void del(int key);
    void lockFromKey(int key);
    void unlockFromKey(int key);

    // Parks the signal thread between ticks; the caller holds the service's mutex until
    // `exitCriticalSection`.
    void enterCriticalSection();
    void exitCriticalSection();

    // The service's mutex and condition variable, for a thread that waits on what a
    // callback does: `wait` (with the mutex held) releases the mutex until a `signal`,
    // which wakes every waiter; as with any condition variable, wait in a loop on the
    // condition itself. Callbacks run with the mutex held and may call `signal`.
    void lock();
    void unlock();
    void wait();
    void signal();

    // The sleep that follows a tick of `seconds`: only the fraction of a second counts,
    // never more than a period and never less than half of one.
    static long long nextSleepNs(double tickSeconds);

private:
    struct stPimpl;
    static void* threadEntry_(void* self);
    void tickLoop_();
    clFunction* find_(int key);

    teSingletonRegistration<clSignalService> m_registration{this};
    std::unique_ptr<stPimpl> m_pimpl;
};
