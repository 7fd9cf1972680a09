#include "common/system/nsThreadConf.h"

#include <gtest/gtest.h>

namespace {

using namespace nsThreadConf;

// Every thread id lands on a CPU the process was given, and the table's two slots stay
// apart whenever there are two CPUs to spread them over.
TEST(nsThreadConf, EachThreadIdIsBoundWithinTheCpusTheProcessWasGiven)
{
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof(mine), &mine), 0);
    ASSERT_TRUE(CPU_EQUAL(&mine, &givenCpus())) << "noted before anything bound the test's thread";
    for (int id = 0; id < THREAD_ID_COUNT; ++id) {
        EXPECT_TRUE(CPU_ISSET(cpuOf(static_cast<emThreadID>(id)), &givenCpus())) << id;
    }
    EXPECT_EQ(cpuOf(THREAD_MAIN), cpuOf(THREAD_FLOW_CHILD)) << "the fiber hand-off stays on one core";
    if (CPU_COUNT(&givenCpus()) >= 2) {
        EXPECT_NE(cpuOf(THREAD_MAIN), cpuOf(THREAD_SIGNAL));
    }
}

}  // namespace
