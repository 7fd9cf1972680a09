#pragma once

#include "common/system/teSingleton.h"

// Per-frame statistics: timing slots for measured stretches of the frame and counters
// that the drawing code adds to. Rolled over after every drawn frame.
class clPerformanceMonitor {
public:
    static constexpr int TIME_SLOT_COUNT = 38;
    static constexpr int COUNT_SLOT_COUNT = 12;
    static constexpr int AVERAGE_FRAMES = 30;

    // The time slots the frame loop measures: its updates and the sequences' steps, the
    // drawing, the console and screenshots, the buffer swap, and the link's sending at
    // the frame's end.
    enum emFrameSlot { TIME_JOB = 0, TIME_DRAW = 1, TIME_CONSOLE = 2, TIME_SWAP = 3, TIME_NET = 14 };

    struct stTimeSlot {
        double start;
        double current;
        double last;
        double sum;
        double average;
    };
    struct stCountSlot {
        int current;
        int last;
    };

    clPerformanceMonitor() = default;
    clPerformanceMonitor(const clPerformanceMonitor&) = delete;
    clPerformanceMonitor& operator=(const clPerformanceMonitor&) = delete;

    static clPerformanceMonitor* getInstance() { return teSingleton<clPerformanceMonitor>::getInstance(); }

    // Adds `n` to this frame's counter `slot` when the monitor exists.
    static void addCount(int slot, int n)
    {
        clPerformanceMonitor* monitor = getInstance();
        if (monitor != nullptr && slot >= 0 && slot < COUNT_SLOT_COUNT) {
            monitor->count[slot].current += n;
        }
    }

    // Adds `seconds` to this frame's time slot `slot` when the monitor exists.
    static void addTime(int slot, double seconds)
    {
        clPerformanceMonitor* monitor = getInstance();
        if (monitor != nullptr && slot >= 0 && slot < TIME_SLOT_COUNT) {
            monitor->time[slot].current += seconds;
        }
    }

    // Moves this frame's values into `last`, and every 30 drawn frames into `average`.
    void rollOver()
    {
        for (stTimeSlot& slot : time) {
            slot.last = slot.current;
            slot.sum += slot.current;
            slot.start = 0.0;
            slot.current = 0.0;
        }
        frameCount += 1;
        if (frameCount > AVERAGE_FRAMES - 1) {
            for (stTimeSlot& slot : time) {
                slot.average = slot.sum / AVERAGE_FRAMES;
                slot.sum = 0.0;
            }
            frameCount = 0;
        }
        for (stCountSlot& slot : count) {
            slot.last = slot.current;
            slot.current = 0;
        }
    }

    int frameCount = 0;
    stTimeSlot time[TIME_SLOT_COUNT] = {};
    stCountSlot count[COUNT_SLOT_COUNT] = {};

private:
    teSingletonRegistration<clPerformanceMonitor> m_registration{this};
};
