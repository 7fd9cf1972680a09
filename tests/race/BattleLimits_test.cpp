#include "race/BattleLimits.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RecordedBattlePlay.h"

namespace {

// Frames of the recorded play: past its first lap, a minute.
constexpr int PLAY_FRAMES = 3000;

// Every record the game's own producers made in a race of rivals changing lines to pass
// traffic, boosting out of the bends, and a rider shifting through its gears and boosting
// too (RecordedBattlePlay): what a master sends of its rivals and traffic, and what the
// rider's cabinet sends of its bike, lies within what a cabinet takes from its peers. A
// rival's line change lasts dozens of frames and counts far above 1 before it ends.
TEST(BattleLimits, EveryRecordOfARaceThroughLineChangesAvoidsAndBoostsIsTaken)
{
    const TempWorkDir dir;
    const stRecordedBattlePlay play = RecordBattlePlay(PLAY_FRAMES);
    const stRecordEvents& events = play.events;
    EXPECT_GT(events.lineChanges, 5);
    EXPECT_GT(events.changeLineCountMax, 20);
    EXPECT_GT(events.avoidFrames, 0);
    EXPECT_GT(events.rivalBoosts, 0);
    EXPECT_GT(events.riderBoosts, 0);
    EXPECT_GT(events.gearChanges, 3);
    EXPECT_GE(events.lapMax, 1);
    for (std::size_t k = 0; k < play.masters.size(); ++k) {
        const _battlemaster& master = play.masters[k];
        ASSERT_TRUE(nsBattleLimits::IsPlausible(master, nsBattleLimits::WORLD_BOX))
            << "master record " << k << ": rivals' line-change counts " << master.enemy[0].changeLineCount << " "
            << master.enemy[1].changeLineCount << ", states " << int{master.enemy[0].state} << " "
            << int{master.enemy[1].state};
    }
    for (std::size_t frame = 0; frame < play.riders.size(); ++frame) {
        ASSERT_TRUE(nsBattleLimits::IsPlausible(play.riders[frame].player, nsBattleLimits::WORLD_BOX))
            << "rider record " << frame;
    }
}

}  // namespace
