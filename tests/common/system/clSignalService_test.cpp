#include "common/system/clSignalService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/common/FakeClock.h"

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until the clock has recorded at least `count` sleeps.
std::vector<int64_t> WaitForSleeps(FakeClock& clock, std::size_t count)
{
    for (int i = 0; i < 5000; ++i) {
        std::vector<int64_t> sleeps = clock.sleeps();
        if (sleeps.size() >= count) {
            return sleeps;
        }
        std::this_thread::sleep_for(1ms);
    }
    return clock.sleeps();
}

TEST(clSignalService, SleepAfterATickCountsOnlyTheFractionOfASecond)
{
    struct Case {
        double tick;
        long long sleep;
    };
    const Case cases[] = {
        {0.0, 16666666},
        {0.005, 11666666},
        {0.012, 8333333},
        {0.0083333, 8333333},
        {1.002, 14666666},
        {-0.5, 16666666},  // the clock went back
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(clSignalService::nextSleepNs(c.tick), c.sleep, 1000) << c.tick;
    }
}

TEST(clSignalService, TicksEveryPeriodWithNoCallback)
{
    FakeClock clock(1000.0, 100000);
    {
        clSignalService service(clock);
        WaitForSleeps(clock, 5);
    }
    ASSERT_GE(clock.sleeps().size(), 5u);
    for (int64_t sleep : clock.sleeps()) {
        EXPECT_EQ(sleep, clSignalService::PERIOD_NS);
    }
}

struct TimedCallback {
    FakeClock* clock;
    double seconds;
};

void AdvanceClock(void* arg)
{
    auto* callback = static_cast<TimedCallback*>(arg);
    callback->clock->advance(callback->seconds);
}

TEST(clSignalService, ACallbackOfFiveMillisecondsShortensTheNextSleep)
{
    FakeClock clock(1000.0, 100000);
    clSignalService service(clock);
    TimedCallback callback{&clock, 0.005};
    int key = -1;
    service.add(&AdvanceClock, &callback, &key);
    clock.clearSleeps();
    const std::vector<int64_t> sleeps = WaitForSleeps(clock, 4);
    ASSERT_GE(sleeps.size(), 4u);
    // The first sleep recorded may belong to a tick that ran before the callback.
    for (std::size_t i = 1; i < sleeps.size(); ++i) {
        EXPECT_NEAR(sleeps[i], 11666666, 1000);
    }
    service.del(key);
}

struct OrderRecord {
    std::vector<int>* calls;
    int id;
};

void RecordCall(void* arg)
{
    auto* record = static_cast<OrderRecord*>(arg);
    record->calls->push_back(record->id);
}

TEST(clSignalService, KeysAreNeverReusedAndCallbacksRunInKeyOrder)
{
    FakeClock clock(1000.0, 100000);
    clSignalService service(clock);
    std::vector<int> calls;
    OrderRecord first{&calls, 0};
    OrderRecord second{&calls, 1};
    int key0 = -1;
    int key1 = -1;
    service.add(&RecordCall, &first, &key0);
    service.add(&RecordCall, &second, &key1);
    EXPECT_EQ(key0, 0);
    EXPECT_EQ(key1, 1);
    service.enterCriticalSection();
    calls.clear();  // ticks between the two registrations called only the first
    clock.clearSleeps();
    service.exitCriticalSection();
    WaitForSleeps(clock, 4);
    service.enterCriticalSection();
    ASSERT_GE(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], static_cast<int>(i % 2));
    }
    service.exitCriticalSection();

    service.del(0);
    int key2 = -1;
    service.add(&RecordCall, &first, &key2);
    EXPECT_EQ(key2, 2);
    service.del(42);  // never registered: nothing changes
    service.del(1);
    service.del(2);
}

// The board step holds its key lock for its whole run; another thread that takes the
// key lock must never find the step inside.
struct KeyedStep {
    clSignalService* service;
    int key;
    std::atomic<bool> inside{false};
    std::atomic<int> runs{0};
};

void LockedStep(void* arg)
{
    auto* step = static_cast<KeyedStep*>(arg);
    step->service->lockFromKey(step->key);
    step->inside = true;
    std::this_thread::sleep_for(200us);
    step->inside = false;
    step->runs += 1;
    step->service->unlockFromKey(step->key);
}

TEST(clSignalService, AKeyLockNeverOverlapsItsCallback)
{
    FakeClock clock(1000.0, 50000);
    clSignalService service(clock);
    KeyedStep step;
    step.service = &service;
    service.add(&LockedStep, &step, &step.key);
    for (int i = 0; i < 200; ++i) {
        service.lockFromKey(step.key);
        EXPECT_FALSE(step.inside.load());
        std::this_thread::sleep_for(100us);
        EXPECT_FALSE(step.inside.load());
        service.unlockFromKey(step.key);
    }
    for (int i = 0; i < 5000 && step.runs.load() == 0; ++i) {
        std::this_thread::sleep_for(1ms);  // a loaded machine may not have ticked yet
    }
    EXPECT_GT(step.runs.load(), 0);
    service.del(step.key);
}

struct CountedTicks {
    clSignalService* service;
    int count = 0;  // written by the callback under the service's mutex
};

void CountAndSignal(void* arg)
{
    auto* ticks = static_cast<CountedTicks*>(arg);
    ticks->count += 1;
    ticks->service->signal();
}

// Waiting releases the service's mutex, so ticks go on, and a callback's signal wakes the
// waiter; a registration made meanwhile (which waits on the same condition for the
// thread to park) still goes through.
TEST(clSignalService, AThreadWaitsOnTheServiceUntilACallbackSignalsIt)
{
    FakeClock clock(1000.0, 100000);
    clSignalService service(clock);
    CountedTicks ticks{&service};
    int key = -1;
    service.add(&CountAndSignal, &ticks, &key);
    std::thread registering([&] {
        std::this_thread::sleep_for(2ms);
        int other = -1;
        service.add(&CountAndSignal, &ticks, &other);
        service.del(other);
    });
    service.lock();
    const int start = ticks.count;
    while (ticks.count < start + 10) {
        service.wait();
    }
    service.unlock();
    registering.join();
    service.del(key);
}

TEST(clSignalService, CreateMakesOneServiceAndItsDestructorStopsTheThread)
{
    EXPECT_EQ(clSignalService::create(), 1);
    clSignalService* service = clSignalService::getInstance();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(clSignalService::create(), 1);
    EXPECT_EQ(clSignalService::getInstance(), service);
    clSignalService::destroy();
    EXPECT_EQ(clSignalService::getInstance(), nullptr);
}

}  // namespace
