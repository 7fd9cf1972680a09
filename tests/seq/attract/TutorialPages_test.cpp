// The tutorial's scene table and page machine: the bike scenes' lengths, each page step
// held until both animations have ended and then for its hold frames.
#include "seq/attract/TutorialPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/race/GhostFileWriter.h"

namespace {

using namespace nsTutorial;

TEST(TutorialPages, TheBikeScenesRideOneFrameLessThanTheirCount)
{
    std::vector<int> ridden;
    int total = 0;
    for (const stSceneTimer& scene : TimerList) {
        if (scene.running) {
            ridden.push_back(scene.frames - 1);
            total += scene.frames - 1;
        }
    }
    EXPECT_EQ(ridden, (std::vector<int>{38, 242, 358, 100, 109}));
    EXPECT_EQ(total, 847);
    for (int scene = 0; scene < SCENE_NUM; ++scene) {
        EXPECT_EQ(TimerList[scene].running, scene % 2 == 0) << scene;
    }
}

TEST(TutorialPages, AStepWaitsForBothAnimationsThenItsHold)
{
    clPageMachine pages;
    pages.start(1);
    EXPECT_EQ(pages.getScene(), 1);
    EXPECT_EQ(pages.getStep(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(pages.update(false)) << "animations still playing";
    }
    EXPECT_EQ(pages.getStep(), 0);
    // Steps 0..3 hold nothing: each moves on in the first frame that finds its
    // animations ended.
    for (int step = 1; step <= 4; ++step) {
        EXPECT_TRUE(pages.update(true));
        EXPECT_EQ(pages.getStep(), step);
    }
    ASSERT_EQ(pages.current().hold, READ);
    // Step 4 is read for 60 frames once its animations have ended: the next step comes
    // in the 60th.
    for (int i = 1; i < READ; ++i) {
        EXPECT_FALSE(pages.update(true)) << i;
        EXPECT_FALSE(pages.update(false)) << "a frame before the end does not count " << i;
    }
    EXPECT_TRUE(pages.update(true));
    EXPECT_EQ(pages.getStep(), 5);
}

TEST(TutorialPages, EachSceneIsDoneOneFrameAfterItsLastStep)
{
    for (int scene = 0; scene < SCENE_NUM; ++scene) {
        clPageMachine pages;
        pages.start(scene);
        int frames = 0;
        // A step takes its hold's frames, one when it holds nothing.
        int held = 0;
        for (const stPageStep& step : SceneList[scene]) {
            held += std::max(step.hold, 1);
        }
        while (!pages.isDone() && frames < 10000) {
            pages.update(true);
            ++frames;
        }
        EXPECT_TRUE(pages.isDone()) << scene;
        EXPECT_EQ(frames, held) << scene;
        EXPECT_FALSE(pages.update(true)) << "a done machine stays done";
    }
}

TEST(TutorialPages, ThePicturesAreThePagePictures)
{
    for (const std::span<const stPageStep>& scene : SceneList) {
        for (const stPageStep& step : scene) {
            EXPECT_GE(step.titlePicture, ReplaceID[0]);
            EXPECT_LE(step.textPicture, ReplaceID[6]);
            EXPECT_LT(step.titleRow, 4);
            EXPECT_LT(step.textRow, 4);
        }
    }
}

TEST(TutorialPages, TheTreesTutorialGhostHasKeysForEveryRiddenFrame)
{
    const stGhostFixture ghost = TutorialGhost();
    ASSERT_FALSE(ghost.keys.empty());
    // The first pose, the bike scenes and the fade-out.
    EXPECT_GE(ghost.keys.back().frame, 1 + 847 + 10);
    EXPECT_EQ(ghost.bikeType, 0);
}

}  // namespace
