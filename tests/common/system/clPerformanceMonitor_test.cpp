/*
 * Drives a monitor frame by frame: values are put into current, and rollOver moves them to last,
 * sets current back to zero and refreshes the averages once every thirty frames. Constructing a
 * monitor also makes it the singleton.
 */
#include "common/system/clPerformanceMonitor.h"

#include <gtest/gtest.h>

namespace {

TEST(clPerformanceMonitor, LastFollowsEveryFrameAndAveragesChangeEveryThirtyFrames)
{
    clPerformanceMonitor monitor;
    EXPECT_EQ(clPerformanceMonitor::getInstance(), &monitor);
    for (int frame = 1; frame <= 60; ++frame) {
        monitor.time[3].current = 0.001 * frame;
        monitor.count[7].current = frame;
        monitor.rollOver();
        EXPECT_DOUBLE_EQ(monitor.time[3].last, 0.001 * frame);
        EXPECT_EQ(monitor.count[7].last, frame);
        EXPECT_EQ(monitor.time[3].current, 0.0);
        EXPECT_EQ(monitor.count[7].current, 0);
        if (frame < 30) {
            EXPECT_EQ(monitor.time[3].average, 0.0) << frame;
        } else if (frame < 60) {
            EXPECT_NEAR(monitor.time[3].average, 0.001 * 15.5, 1e-12) << frame;  // frames 1..30
        }
    }
    // The mean of 31..60 is (31 + 60) / 2 = 45.5, so the first thirty frames must no longer count.
    EXPECT_NEAR(monitor.time[3].average, 0.001 * 45.5, 1e-12);  // frames 31..60
    EXPECT_EQ(monitor.frameCount, 0);
}

TEST(clPerformanceMonitor, ClearsItsSingletonWhenDestroyed)
{
    { clPerformanceMonitor monitor; }
    EXPECT_EQ(clPerformanceMonitor::getInstance(), nullptr);
}

}  // namespace
