/*
 * Runs a thread that sleeps, takes the mutex, calls the registered callbacks and derives the next
 * sleep from the time that took. One mutex guards the callback map and the flags, and one
 * condition variable serves both the pause hand-off and outside waiters. add and del work between
 * enterCriticalSection, which returns with the mutex held and the thread parked, and
 * exitCriticalSection. Callbacks already run under that mutex, so they must not call lock, add or
 * del themselves.
 */
#include "common/system/clSignalService.h"

#include <cmath>
#include <map>
#include <utility>

struct clSignalService::stPimpl {
    clClockSource* clock = nullptr;
    pthread_t thread{};
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    std::map<int, std::unique_ptr<clFunction>> functions;
    int nextKey = 0;
    bool pauseRequest = false;
    bool parked = false;  // the signal thread waits inside a critical section
    bool stopRequest = false;
};

clSignalService::clSignalService(clClockSource& clock) : m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->clock = &clock;
    pthread_mutex_init(&m_pimpl->mutex, nullptr);
    pthread_cond_init(&m_pimpl->cond, nullptr);
    pthread_create(&m_pimpl->thread, nullptr, &clSignalService::threadEntry_, this);
    // Returns once the thread has reached its first tick.
    enterCriticalSection();
    exitCriticalSection();
}

clSignalService::~clSignalService()
{
    lock();
    // Set under the mutex, so no callback starts after the unlock. The join still waits for the
    // thread to finish its current sleep.
    m_pimpl->stopRequest = true;
    unlock();
    pthread_join(m_pimpl->thread, nullptr);
    pthread_cond_destroy(&m_pimpl->cond);
    pthread_mutex_destroy(&m_pimpl->mutex);
    // The key locks are destroyed only after the join, when the thread can no longer run a
    // callback.
    for (auto& entry : m_pimpl->functions) {
        pthread_mutex_destroy(&entry.second->keyLock);
    }
}

int clSignalService::create(clClockSource& clock)
{
    teSingletonStore<clSignalService>::create(clock);
    return 1;
}

void clSignalService::destroy() { teSingletonStore<clSignalService>::destroy(); }

void* clSignalService::threadEntry_(void* self)
{
    static_cast<clSignalService*>(self)->tickLoop_();
    return nullptr;
}

long long clSignalService::nextSleepNs(double tickSeconds)
{
    const float w = static_cast<float>(tickSeconds);
    // Only the part below one second is kept: a tick of 1.0 s gives 0 and a full period of sleep,
    // while 1.25 s gives 250000000, a negative difference that is raised to MIN_SLEEP_NS.
    const long long fraction = static_cast<long long>(std::trunc((w - std::trunc(w)) * 1e9));
    long long sleep = PERIOD_NS - fraction;
    if (sleep > PERIOD_NS) {
        sleep = PERIOD_NS;  // the clock went back
    }
    if (sleep <= MIN_SLEEP_NS - 1) {
        sleep = MIN_SLEEP_NS;
    }
    return sleep;
}

void clSignalService::tickLoop_()
{
    long long sleep = PERIOD_NS;
    for (;;) {
        m_pimpl->clock->sleepNs(sleep);
        // Taken before the lock, so time spent waiting for the mutex or parked also counts as part
        // of the tick and shortens the next sleep.
        const double t0 = m_pimpl->clock->now();
        lock();
        if (m_pimpl->pauseRequest) {
            m_pimpl->parked = true;
            pthread_cond_broadcast(&m_pimpl->cond);
            // The wait releases the mutex, which lets the caller of enterCriticalSection take it
            // and go on. The loop covers wake-ups meant for other waiters.
            while (m_pimpl->pauseRequest) {
                pthread_cond_wait(&m_pimpl->cond, &m_pimpl->mutex);
            }
            m_pimpl->parked = false;
        }
        // Tested after the pause and before the callbacks, so a stop set in the meantime ends the
        // thread without another round.
        if (m_pimpl->stopRequest) {
            unlock();
            return;
        }
        for (auto& entry : m_pimpl->functions) {
            entry.second->fn(entry.second->arg);
        }
        unlock();
        sleep = nextSleepNs(m_pimpl->clock->now() - t0);
    }
}

void clSignalService::enterCriticalSection()
{
    lock();
    m_pimpl->pauseRequest = true;
    // If another caller gets the mutex before the thread has woken from the last pause, parked is
    // still true and this returns at once; the thread then finds pauseRequest set again and keeps
    // waiting.
    while (!m_pimpl->parked) {
        pthread_cond_wait(&m_pimpl->cond, &m_pimpl->mutex);
    }
}

void clSignalService::exitCriticalSection()
{
    // Must run on the thread that entered, because it unlocks the mutex that thread holds.
    m_pimpl->pauseRequest = false;
    pthread_cond_broadcast(&m_pimpl->cond);
    unlock();
}

void clSignalService::add(tFunction fn, void* arg, int* key)
{
    enterCriticalSection();
    auto function = std::make_unique<clFunction>(clFunction{fn, arg, {}});
    // Initialised once the entry is on the heap, since a POSIX mutex must not be copied; moving
    // the pointer into the map keeps its address.
    pthread_mutex_init(&function->keyLock, nullptr);
    const int assigned = m_pimpl->nextKey;
    m_pimpl->functions[assigned] = std::move(function);
    // Filled in while the thread is parked, so the callback's first run already finds its key
    // stored.
    if (key != nullptr) {
        *key = assigned;
    }
    m_pimpl->nextKey += 1;
    exitCriticalSection();
}

void clSignalService::del(int key)
{
    enterCriticalSection();
    auto found = m_pimpl->functions.find(key);
    if (found != m_pimpl->functions.end()) {
        // The key lock must not be held here, as destroying a locked mutex is undefined. An
        // unknown key is ignored.
        pthread_mutex_destroy(&found->second->keyLock);
        m_pimpl->functions.erase(found);
    }
    exitCriticalSection();
}

clSignalService::clFunction* clSignalService::find_(int key)
{
    auto found = m_pimpl->functions.find(key);
    return found == m_pimpl->functions.end() ? nullptr : found->second.get();
}

void clSignalService::lockFromKey(int key)
{
    if (clFunction* function = find_(key)) {
        pthread_mutex_lock(&function->keyLock);
    }
}

void clSignalService::unlockFromKey(int key)
{
    if (clFunction* function = find_(key)) {
        pthread_mutex_unlock(&function->keyLock);
    }
}

void clSignalService::lock() { pthread_mutex_lock(&m_pimpl->mutex); }
void clSignalService::unlock() { pthread_mutex_unlock(&m_pimpl->mutex); }
void clSignalService::wait() { pthread_cond_wait(&m_pimpl->cond, &m_pimpl->mutex); }
// Every waiter wakes: the pause hand-off shares the condition variable, and each of its
// waits loops on its own flag.
void clSignalService::signal() { pthread_cond_broadcast(&m_pimpl->cond); }
