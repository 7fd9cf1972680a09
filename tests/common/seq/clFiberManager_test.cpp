#include "common/seq/clFiberManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tests/support/common/FreshProcess.h"

namespace {

// Counts its turns and notes when its object and its run's locals are destroyed.
struct stFiberProbe {
    int turns = 0;
    bool localsDestroyed = false;
    bool objectDestroyed = false;
};

struct LocalGuard {
    stFiberProbe* probe;
    ~LocalGuard() { probe->localsDestroyed = true; }
};

class CountingFiber : public clFiber {
public:
    ~CountingFiber() override
    {
        if (m_probe != nullptr) {
            m_probe->objectDestroyed = true;
        }
    }
    void run(void* arg)
    {
        m_probe = static_cast<stFiberProbe*>(arg);
        LocalGuard guard{m_probe};
        for (;;) {
            m_probe->turns += 1;
            yield();
        }
    }

private:
    stFiberProbe* m_probe = nullptr;
};

// Counts the times it is drawn.
class DrawnFiber : public CountingFiber {
public:
    void draw() override { draws += 1; }
    int draws = 0;
};

class ReturningFiber : public clFiber {
public:
    void run(void* arg) { static_cast<stFiberProbe*>(arg)->turns += 1; }
};

class SelfKillingFiber : public clFiber {
public:
    void run(void* arg)
    {
        auto* probe = static_cast<stFiberProbe*>(arg);
        LocalGuard guard{probe};
        probe->turns += 1;
        yield();
        probe->turns += 1;
        kill();
        probe->turns += 100;  // never reached
    }
};

// Notes its id in a shared list each turn; the one with id 0, when told, kills a
// sequence or creates one (id 5) in its turn.
struct stTurnLog {
    std::vector<int> order;
    clFiber* toKill = nullptr;
    clFiberManager* creator = nullptr;
};

class LoggingFiber : public clFiber {
public:
    int id = 0;

    void run(void* arg)
    {
        auto* log = static_cast<stTurnLog*>(arg);
        for (;;) {
            log->order.push_back(id);
            if (id == 0) {
                actFor(*log);
            }
            yield();
        }
    }

private:
    static void actFor(stTurnLog& log)
    {
        if (log.toKill != nullptr) {
            log.toKill->kill();
            log.toKill = nullptr;
        }
        if (log.creator != nullptr) {
            LoggingFiber* born = nullptr;
            if (log.creator->createFiber(&born, &log)) {
                born->id = 5;
            }
            log.creator = nullptr;
        }
    }
};

class clFiberManagerTest : public testing::Test {
protected:
    // Outlive the sequences, which write to them until they are destroyed.
    std::vector<stFiberProbe> probes = std::vector<stFiberProbe>(clFiberManager::SLOT_COUNT + 1);
    clFiberManager manager;

    // Runs frames until every slot is free (bounded): a sequence still waiting for its
    // first turn can be killed only once it has taken it.
    void drain()
    {
        for (int i = 0; i < 8 && manager.getMember(); ++i) {
            manager.killAll();
            manager.run();
        }
    }
    void TearDown() override { drain(); }
};

TEST_F(clFiberManagerTest, SequencesTakeTurnsInSlotOrderOncePerRun)
{
    for (int i = 0; i < 3; ++i) {
        CountingFiber* fiber = nullptr;
        ASSERT_TRUE(manager.createFiber(&fiber, &probes[i]));
        EXPECT_EQ(manager.getState(i), 'W');
    }
    manager.run();
    manager.run();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(probes[i].turns, 2);
    }
    EXPECT_EQ(manager.getState(0), 'R');
}

// The turns pass from sequence to sequence: the order stays the slots' across free and
// finished slots, a sequence killed by an earlier one in the frame takes no turn, and one
// created by an earlier one takes its first turn in the same frame.
TEST_F(clFiberManagerTest, TurnsFollowSlotOrderAcrossFreeFinishedKilledAndNewSlots)
{
    stTurnLog log;
    std::vector<LoggingFiber*> fibers(5, nullptr);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(manager.createFiber(&fibers[i], &log));
        fibers[i]->id = i;
    }
    manager.run();
    manager.run();
    EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));

    fibers[1]->kill();
    manager.run();  // slot 1 finished
    manager.run();  // and destroyed
    ASSERT_EQ(manager.getState(1), 'N');
    log.order.clear();
    manager.run();
    EXPECT_EQ(log.order, (std::vector<int>{0, 2, 3, 4}));

    // Slot 0 kills slot 3 and builds a sequence in the free slot 1.
    log.order.clear();
    log.toKill = fibers[3];
    log.creator = &manager;
    manager.run();
    EXPECT_EQ(log.order, (std::vector<int>{0, 5, 2, 4}));
    EXPECT_EQ(manager.getState(3), 'D');
    log.order.clear();
    manager.run();
    EXPECT_EQ(log.order, (std::vector<int>{0, 5, 2, 4}));
    EXPECT_EQ(manager.getState(3), 'N');
}

TEST_F(clFiberManagerTest, TheSixtyFifthCreationFailsAndPrintsNothing)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        CountingFiber* fiber = nullptr;
        ASSERT_TRUE(manager.createFiber(&fiber, &probes[i]));
    }
    const std::string created = testing::internal::GetCapturedStdout();
    EXPECT_EQ(created, std::string(clFiberManager::SLOT_COUNT, '\n'));

    testing::internal::CaptureStdout();
    CountingFiber* extra = nullptr;
    EXPECT_FALSE(manager.createFiber(&extra, &probes.back()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(manager.searchFiberControl(), -1);
}

TEST_F(clFiberManagerTest, AKilledSequenceIsDestroyedInTheNextFrameAndItsSlotFreeInTheOneAfter)
{
    stFiberProbe& probe = probes[0];
    CountingFiber* fiber = nullptr;
    ASSERT_TRUE(manager.createFiber(&fiber, &probe));
    manager.appendDrawList(fiber);
    manager.run();  // first turn: running

    // Frame k: the kill, then the frame's step marks the slot to be destroyed.
    manager.killAll();
    EXPECT_TRUE(fiber->isKilled());
    manager.run();
    EXPECT_EQ(manager.getState(0), 'D');
    manager.drawList();
    EXPECT_EQ(manager.getDrawListEntry(1), nullptr);  // no longer drawn
    EXPECT_FALSE(probe.objectDestroyed);

    // Frame k+1: destroyed, its run's locals unwound.
    manager.run();
    EXPECT_TRUE(probe.objectDestroyed);
    EXPECT_TRUE(probe.localsDestroyed);
    EXPECT_EQ(probe.turns, 1);

    // Frame k+2 finds the slot free.
    EXPECT_FALSE(manager.getMember());
    EXPECT_EQ(manager.searchFiberControl(), 0);
}

TEST_F(clFiberManagerTest, ASequenceThatNeverYieldsStillPassesThroughFinishedAndDestroyed)
{
    stFiberProbe& probe = probes[0];
    ReturningFiber* fiber = nullptr;
    ASSERT_TRUE(manager.createFiber(&fiber, &probe));
    manager.run();
    EXPECT_EQ(probe.turns, 1);
    EXPECT_EQ(manager.getState(0), 'F');
    manager.run();
    EXPECT_EQ(manager.getState(0), 'D');
    manager.run();
    EXPECT_EQ(manager.getState(0), 'N');
}

TEST_F(clFiberManagerTest, ASequenceKillingItselfStopsAtOnceAndUnwinds)
{
    stFiberProbe& probe = probes[0];
    SelfKillingFiber* fiber = nullptr;
    ASSERT_TRUE(manager.createFiber(&fiber, &probe));
    manager.run();
    manager.run();
    EXPECT_EQ(probe.turns, 2);
    EXPECT_EQ(manager.getState(0), 'F');
    manager.run();
    manager.run();
    EXPECT_EQ(manager.getState(0), 'N');
    EXPECT_TRUE(probe.localsDestroyed);
    EXPECT_EQ(probe.turns, 2);
}

TEST_F(clFiberManagerTest, DestroyingTheManagerEndsTheSequencesStillAlive)
{
    auto other = std::make_unique<clFiberManager>();
    CountingFiber* waiting = nullptr;
    CountingFiber* running = nullptr;
    ASSERT_TRUE(other->createFiber(&running, &probes[0]));
    other->run();
    ASSERT_TRUE(other->createFiber(&waiting, &probes[1]));
    other.reset();
    EXPECT_TRUE(probes[0].objectDestroyed);
    EXPECT_TRUE(probes[0].localsDestroyed);
    EXPECT_EQ(probes[0].turns, 1);
    EXPECT_EQ(probes[1].turns, 0);  // never ran
}

TEST_F(clFiberManagerTest, KillBeforeTheFirstTurnHasNoEffect)
{
    stFiberProbe& probe = probes[0];
    CountingFiber* fiber = nullptr;
    ASSERT_TRUE(manager.createFiber(&fiber, &probe));
    fiber->kill();
    manager.killAll();
    EXPECT_EQ(manager.getState(0), 'W');
    EXPECT_NE(fiber->getPThreadT(), nullptr);
    manager.run();
    EXPECT_EQ(probe.turns, 1);
}

TEST_F(clFiberManagerTest, TheDrawListStartsAtEntryOneAndStopsAtTheLastEntry)
{
    std::vector<CountingFiber*> fibers(clFiberManager::SLOT_COUNT, nullptr);
    testing::internal::CaptureStdout();
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        ASSERT_TRUE(manager.createFiber(&fibers[i], &probes[i]));
        manager.appendDrawList(fibers[i]);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.getDrawListEntry(0), nullptr);
    EXPECT_EQ(manager.getDrawListEntry(1), fibers[0]);
    EXPECT_EQ(manager.getDrawListEntry(63), fibers[62]);  // the 64th found no entry
    for (int i = 1; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        EXPECT_EQ(manager.getDrawListEntry(i), fibers[i - 1]);
    }
}

// A sequence that ends over frames that only update (no draw list pass) leaves no entry
// behind: the next one built in its slot, at the same address, is drawn once a frame.
TEST_F(clFiberManagerTest, ASequenceBuiltInTheSlotOfOneEndedUndrawnIsDrawnOnce)
{
    DrawnFiber* first = nullptr;
    ASSERT_TRUE(manager.createFiber(&first, &probes[0]));
    manager.appendDrawList(first);
    manager.run();
    manager.killAll();
    manager.run();
    manager.run();
    ASSERT_FALSE(manager.getMember());

    DrawnFiber* second = nullptr;
    ASSERT_TRUE(manager.createFiber(&second, &probes[1]));
    ASSERT_EQ(static_cast<clFiber*>(second), static_cast<clFiber*>(first));  // the same storage
    manager.appendDrawList(second);
    manager.run();
    manager.drawList();
    EXPECT_EQ(second->draws, 1);
    EXPECT_EQ(manager.getDrawListEntry(1), second);
    EXPECT_EQ(manager.getDrawListEntry(2), nullptr);
}

#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
// Leaves the process 1 MiB of address space beyond what it has mapped: too little for
// a thread's stack.
void LimitAddressSpaceToCurrentUse()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (1u << 20);
    setrlimit(RLIMIT_AS, &limit);
}

// A thread that cannot be created leaves its slot free and reports failure. The child
// process limits its address space so that no new thread stack can be mapped; it starts
// afresh, as a forked one could reuse a stack that earlier tests' threads left cached.
TEST(clFiberManagerDeathTest, AThreadThatCannotBeCreatedFreesItsSlot)
{
    const ScopedFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            clFiberManager manager;
            LimitAddressSpaceToCurrentUse();
            stFiberProbe probe;
            CountingFiber* fiber = nullptr;
            const bool created = manager.createFiber(&fiber, &probe);
            std::_Exit(!created && manager.searchFiberControl() == 0 && !manager.getMember() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
