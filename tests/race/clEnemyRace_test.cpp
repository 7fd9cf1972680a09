#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "race/clEnemy.h"
#include "race/clLap.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RivalField.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

// A runner's centre-line point, within the line.
int Point(int runner) { return clLap::getPoint(runner); }

// Seven rivals and a stand-in player at 180 km/h round the oval for `frames` frames from
// the start, in the single race's order; the rivals' postures, frame by frame.
std::vector<clMatrix> Race(const std::filesystem::path& root, int frames, std::vector<int>* advance)
{
    clRivalWorld world(root);
    clRivalField field(world.setUp(), world.playerStart(), 7);
    std::vector<int> start;
    for (int i = 0; i < field.size(); ++i) {
        start.push_back(Point(field.runner(i)));
    }
    world.workSpace().setStart(true);
    std::vector<clMatrix> postures;
    constexpr float SPEED = 180.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const clMatrix player = world.alongTrack(SPEED * clEnemy::KMH_TO_UNIT * static_cast<float>(frame + 1));
        world.workSpace().setTotalTime(static_cast<float>(frame) / 60.0f);
        world.movePlayer(player);
        field.update(world.playerRunner());
        const stFieldPlayer view{player, {player.m[8], 0.0f, player.m[10]}, SPEED};
        field.checkHits(view);
        field.revise(view);
        clRivalWorld::updateLaps();
        for (int i = 0; i < field.size(); ++i) {
            postures.push_back(field.rival(i).getPostureMatrix());
        }
    }
    if (advance != nullptr) {
        for (int i = 0; i < field.size(); ++i) {
            // Less than a lap: the points passed, counted round the goal line.
            const int count = clLap::getCenterMax();
            advance->push_back((Point(field.runner(i)) - start[static_cast<size_t>(i)] + count) % count);
        }
    }
    return postures;
}

TEST(EnemyRaceTest, SevenRivalsRunOnAlongTheirLinesFromTheStart)
{
    const TempWorkDir dir;
    std::vector<int> advance;
    const std::vector<clMatrix> postures = Race(dir.path(), 1200, &advance);
    for (size_t i = 0; i < advance.size(); ++i) {
        // 1200 frames at about 200 km/h: near half the oval's 900 points.
        EXPECT_GT(advance[i], 300) << i;
    }
    for (const clMatrix& m : postures) {
        for (float value : m.m) {
            ASSERT_TRUE(std::isfinite(value));
        }
        ASSERT_GT(m.m[5], 0.0f) << "upright";
    }
}

TEST(EnemyRaceTest, TheSameRaceGivesTheSameRivalsBitForBit)
{
    std::vector<clMatrix> first;
    {
        const TempWorkDir dir;
        first = Race(dir.path(), 400, nullptr);
    }
    const TempWorkDir dir;
    const std::vector<clMatrix> second = Race(dir.path(), 400, nullptr);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(clMatrix)), 0);
}

}  // namespace
