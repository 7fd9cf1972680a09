// The lap times the races book in the work space as the player's lap changes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "race/clWorkSpace.h"
#include "seq/race/RaceSteps.h"

TEST(RaceLapTime, TheSlotsTwoToFourHoldTheLatestThreeLapsFromTheChangeAfterLapFourOn)
{
    clWorkSpace work;
    stRaceScene scene;
    for (int slot = 0; slot < 10; ++slot) {
        work.setLapTime(slot, 0.0f);
    }
    // Lap n ends at 10·n(n+1)/2 s, so dn = 10·n; d0 is never booked.
    struct stCase {
        int lap;
        std::array<float, 5> slots;  // 0..4 after the change to `lap`
    };
    const std::vector<stCase> cases = {
        {1, {0, 0, 0, 0, 0}},      {2, {0, 10, 0, 0, 0}},     {3, {0, 10, 20, 0, 0}},
        {4, {0, 10, 20, 30, 0}},   {5, {0, 10, 30, 40, 40}},  {6, {0, 10, 40, 40, 50}},
        {7, {0, 10, 40, 50, 60}},
    };
    float total = 0.0f;
    for (const stCase& c : cases) {
        const int previous = c.lap - 1;
        total += 10.0f * static_cast<float>(previous);
        work.setTotalTime(total);
        work.setLap(c.lap);
        nsRaceSteps::BookLapTime(scene, previous);
        for (int slot = 0; slot < 5; ++slot) {
            EXPECT_FLOAT_EQ(work.getLapTime(slot), c.slots[static_cast<std::size_t>(slot)])
                << "lap " << c.lap << " slot " << slot;
        }
    }
    EXPECT_FLOAT_EQ(work.getLapTime(5), 50.0f);
    EXPECT_FLOAT_EQ(work.getLapTime(6), 60.0f);
}
