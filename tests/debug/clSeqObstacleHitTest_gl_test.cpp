#include "debug/clSeqObstacleHitTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "race/clPlayerBike.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/seq/RaceDrawProbe.h"

namespace {

constexpr int RESET = 0x800;
constexpr int FREE_CAMERA = 0x400;
constexpr int RIDE_LIMIT = 400;

float Moved(const stVector3& a, const stVector3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

class ObstacleHitTest : public RaceTreeTest {};

// The outlines' lines are drawn unlit at full strength, yellow, cyan and green among
// them: nothing of the tree's course is as green.
bool IsOutline(const stPicture::tRGBA& p) { return p[1] > 200; }

TEST_F(ObstacleHitTest, TheRowIsDrawnWithTheObstaclesHitOutlines)
{
    ScreenHarness& h = *m_harness;
    h.setComposed(true);
    // The scene's own picture, read once it is put on the screen, before the HUD covers
    // the row.
    stPicture shot;
    RaceDrawProbe probe;
    probe.setHook([&shot](const std::string& step) {
        if (step == "flip") {
            shot = ReadDrawnRegion(0, 0, 1360, 768);
        }
    });
    ASSERT_NE(seqObstacleHitTest(h.manager()), nullptr);
    h.frame();
    EXPECT_TRUE(KeepShot(shot, "obstacle_hit_test.png"));
    EXPECT_GT(CountPixels(shot, &IsOutline), 800);
}

TEST_F(ObstacleHitTest, ButtonElevenPutsTheScatteredRowBackAtOnceWhileTheBikeStaysWhereItIs)
{
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    auto* scene = static_cast<clSeqObstacleHitTest*>(seqObstacleHitTest(h.manager()));
    ASSERT_NE(scene, nullptr);
    h.frame();
    const std::vector<stVector3> start = scene->getObstaclePlaces();
    ASSERT_EQ(start.size(), 27u);

    // Full throttle into the row until the first obstacle has been knocked away.
    h.input().setAccel(1.0f);
    while (h.frameNumber() < RIDE_LIMIT && Moved(scene->getObstaclePlaces()[0], start[0]) < 1.0f) {
        h.frame();
    }
    h.input().setAccel(0.0f);
    ASSERT_LT(h.frameNumber(), RIDE_LIMIT) << "the bike never reached the row";
    h.frames(5);

    // In the free camera nothing steps, so the reset shows alone.
    h.tap(FREE_CAMERA);
    h.frame();
    ASSERT_TRUE(scene->isFreeCamera());
    EXPECT_GT(Moved(scene->getObstaclePlaces()[0], start[0]), 1.0f);
    const clMatrix& bike = h.work().getPlayer()->getPostureMatrix();
    const stVector3 before = {bike.m[12], bike.m[13], bike.m[14]};
    h.tap(RESET);
    h.frame();
    const std::vector<stVector3> reset = scene->getObstaclePlaces();
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_NEAR(reset[i].x, start[i].x, 1e-3f) << i;
        EXPECT_NEAR(reset[i].z, start[i].z, 1e-3f) << i;
    }
    const clMatrix& after = h.work().getPlayer()->getPostureMatrix();
    EXPECT_LT(Moved({after.m[12], after.m[13], after.m[14]}, before), 10.0f) << "the bike is not put back";
}

}  // namespace
