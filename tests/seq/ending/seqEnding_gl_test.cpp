/*
 * Plays the ending, a run of three scenes, and checks what the player's bike type and colour
 * select, how long the run lasts and what a drawn frame contains. Each test writes scenes of a
 * chosen length and number of bikes before it opens the screen, since the screen reads them as it
 * starts. Lengths are checked as ranges built from ten fade frames, three scenes and ten closing
 * frames, with a frame of play at each scene. The drawing tests also switch drawing on for each
 * frame and record its steps with a probe.
 */
#include "seq/ending/seqEnding.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clGraphicFrame.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTailManager.h"
#include "race/scene/clScene.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/EndingWriter.h"
#include "tests/support/seq/RaceDrawProbe.h"

namespace {

class EndingTest : public UnrasterisedScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteEveryBikeModel(m_dir.path());
    }
    // The bike type and colour go into the game work before seqEnding() is called, because the
    // screen takes its course, scenes and motion from them on creation. The scenes must be on disk
    // by then too.
    ScreenHarness& open(int bike, int colour)
    {
        ScreenHarness& h = start({});
        h.work().setBikeType(bike);
        h.work().setBikeColor(colour);
        m_ending = static_cast<clSeqEndingThread*>(seqEnding(h.manager()));
        return h;
    }
    clSeqEndingThread* m_ending = nullptr;
};

TEST_F(EndingTest, TheBikeTypeChoosesTheCourseTheMiddleSceneAndTheMotion)
{
    WriteEndingScenes(m_dir.path(), 30, 2);
    struct Case {
        int bike;
        int course;
        int middle;
        const char* motion;
    };
    // A big scooter on hm, a naked bike on sy; the motion is the course's.
    for (const Case& c : {Case{2, 2, 15, "Bs_ending.bin"}, Case{0, 0, 13, "Nk_ending.bin"},
                          Case{1, 3, 15, "Ss_ending.bin"}, Case{4, 1, 13, "Sm_ending.bin"}}) {
        ScreenHarness& h = open(c.bike, 2);
        EXPECT_EQ(m_ending->getCourse(), c.course) << c.bike;
        // The ending also stores its course in the game work, so the two have to agree.
        EXPECT_EQ(h.work().getCourse().getIndex(), c.course) << c.bike;
        EXPECT_EQ(m_ending->getSceneNumber(0), 12);
        // Only the middle scene varies: courses 0 and 1 use scene 13, courses 2 and 3 use scene
        // 15, between the fixed scenes 12 and 14.
        EXPECT_EQ(m_ending->getSceneNumber(1), c.middle) << c.bike;
        EXPECT_EQ(m_ending->getSceneNumber(2), 14);
        ASSERT_NE(m_ending->getMotion(), nullptr) << c.bike;
        EXPECT_STREQ(clSeqEndingThread::motionFilePath[c.course], c.motion);
        // The writer ends each course's motion at the base value plus the course number, so the
        // end frame proves that the file named in the table is the one that was loaded.
        EXPECT_EQ(m_ending->getMotion()->m_end, ENDING_MOTION_END + static_cast<float>(c.course))
            << c.bike << " poses by " << c.motion;
        // The screen is closed before the next round opens one, and m_ending must not be used
        // until open() sets it again.
        m_harness.reset();
    }
}

// A bike type outside 0..4 plays as the nearest type, through to the end.
TEST_F(EndingTest, ABikeTypeOutOfRangePlaysAsTheNearestType)
{
    WriteEndingScenes(m_dir.path(), 10, 2);
    struct Case {
        int bike;
        int course;
    };
    // Type -3 is taken as 0, which plays on course 0, and type 9 as 4, which plays on course 1.
    // Both courses have 13 as their middle scene.
    for (const Case& c : {Case{-3, 0}, Case{9, 1}}) {
        ScreenHarness& h = open(c.bike, 2);
        EXPECT_EQ(m_ending->getCourse(), c.course) << c.bike;
        EXPECT_EQ(m_ending->getSceneNumber(1), 13) << c.bike;
        ASSERT_NE(m_ending->getMotion(), nullptr) << c.bike;
        EXPECT_EQ(m_ending->getMotion()->m_end, ENDING_MOTION_END + static_cast<float>(c.course)) << c.bike;
        // With scenes of 10 frames the least accepted run is 10 + 27 + 10 = 47 frames, so a screen
        // that gave up early on a bad type would fail.
        EXPECT_GE(h.runToEnd(), 10 + 3 * 9 + 10) << c.bike;
        m_harness.reset();
    }
}

TEST_F(EndingTest, AColourOfZeroGivesTheFirstBikeColourOneAndTheTunePlaysOn)
{
    WriteEndingScenes(m_dir.path(), 20, 3);
    ScreenHarness& h = open(0, 0);
    // A colour of 0 is no bike colour, so the first bike falls back to 1 and the bikes after it
    // still get colours of their own.
    EXPECT_EQ(m_ending->getBikeColor(0), 1);
    EXPECT_EQ(m_ending->getBikeColor(1), 2);
    EXPECT_EQ(m_ending->getBikeColor(7), 3);
    // The scenes were written with three bikes, so index 2 is the last one drawn.
    EXPECT_TRUE(m_ending->isDrawn(2));
    EXPECT_FALSE(m_ending->isDrawn(3));
    const int frames = h.runToEnd();
    // Ten fade frames, three scenes of 20 frames, ten more.
    EXPECT_GE(frames, 10 + 3 * 19 + 10);
    // The accepted run is 77 to 85 frames: each scene may take one frame less or more than its 20,
    // and two frames are left for the end of the screen.
    EXPECT_LE(frames, 10 + 3 * 21 + 10 + 2);
    EXPECT_TRUE(heard("music 14 0"));
    EXPECT_FALSE(heard("music stop"));
}

TEST_F(EndingTest, AScenesNinthBikeIsLeftOut)
{
    WriteEndingScenes(m_dir.path(), 10, 9);
    ScreenHarness& h = open(3, 1);
    // Index 7 is the eighth bike, the last that has a place. The ninth must not keep the scenes
    // from playing through, which the length check below shows.
    EXPECT_TRUE(m_ending->isDrawn(7));
    EXPECT_GT(h.runToEnd(), 10 + 3 * 9);
}

TEST_F(EndingTest, AMessageCutInHoldsTheSceneChange)
{
    WriteEndingScenes(m_dir.path(), 20, 1);
    ScreenHarness& plain = open(0, 1);
    // The same scenes without a message give the length to compare with, so the test does not
    // depend on the exact number of fade frames.
    const int plainFrames = plain.runToEnd();
    m_harness.reset();
    // The extra argument puts a message into the first scene. The files are rewritten after the
    // first screen is closed and before the second one reads them.
    WriteEndingScenes(m_dir.path(), 20, 1, 0);
    ScreenHarness& h = open(0, 1);
    // The message overlaps part of the 20-frame scene, so the run grows by less than the full 180
    // frames, and a margin of 100 allows for that.
    EXPECT_GT(h.runToEnd(), plainFrames + 100) << "the 180-frame message held the first scene";
}

// The synthetic data tree's one attract script carries the ending's scenes beside the
// attract scene, and the ending plays them through.
TEST_F(EndingTest, TheDataTreeHoldsTheEndingBesideTheAttractScene)
{
    WriteSeqDataTree(m_dir.path());
    ScreenHarness& h = open(0, 1);
    clSpriteManager* sprites = clGraphicFrame::getInstance()->getSpriteManager();
    // The scenes are opened directly here, apart from the ending, to show that the one script
    // holds both kinds with their own numbers of bikes.
    EXPECT_EQ(clScene(TREE_ATTRACT_SCENE, sprites).getBikeNum(), 1);
    for (int number = 12; number <= 15; ++number) {
        EXPECT_EQ(clScene(number, sprites).getBikeNum(), TREE_ENDING_BIKES) << number;
    }
    EXPECT_TRUE(m_ending->isDrawn(TREE_ENDING_BIKES - 1));
    EXPECT_FALSE(m_ending->isDrawn(TREE_ENDING_BIKES));
    const int frames = h.runToEnd();
    EXPECT_GE(frames, 10 + 3 * (TREE_ENDING_FRAMES - 1) + 10);
    EXPECT_LE(frames, 10 + 3 * (TREE_ENDING_FRAMES + 1) + 10 + 2);
}

// A drawn frame takes the race's screen and vehicle passes around the bikes, and the
// lamps' streaks start afresh on the frame of each change of scene, and only there.
TEST_F(EndingTest, EachSceneChangeStartsTheLampStreaksAfresh)
{
    WriteEndingScenes(m_dir.path(), 10, 1);
    ScreenHarness& h = open(0, 1);
    // The steps and the streak passes come from drawing, so each frame has to be drawn for the
    // loop below to see them.
    h.setDrawEvery(1);
    ASSERT_NE(clEffectManager::getInstance(), nullptr);
    const clLightTailManager& tails = *clEffectManager::getInstance()->m_light_tails;
    std::vector<int> afresh;
    std::vector<int> changes;
    int scene = m_ending->getSceneIndex();
    // The limit keeps the loop finite should the ending never stop drawing.
    while (h.frameNumber() < 200) {
        // A new probe for each frame keeps the recorded steps to that frame alone.
        const RaceDrawProbe probe;
        h.frame();
        // The frames after the body has returned draw nothing.
        if (probe.steps().empty()) {
            break;
        }
        EXPECT_EQ(probe.steps(), SceneEffectSteps()) << h.frameNumber();
        // A first read position of 0 marks a streak that has just begun again, with no earlier
        // points to draw from.
        if (tails.getLastPass().read[0] == 0) {
            afresh.push_back(h.frameNumber());
        }
        if (m_ending->getSceneIndex() != scene) {
            scene = m_ending->getSceneIndex();
            changes.push_back(h.frameNumber());
        }
    }
    // This guards against an early break: the loop must have gone through all three scenes, 37
    // frames at the least, before the two lists mean anything.
    EXPECT_GT(h.frameNumber(), 10 + 3 * 9);
    EXPECT_EQ(changes.size(), 2u);
    // The lists must match frame for frame, so a restart in the middle of a scene fails as surely
    // as a missing one at a change.
    EXPECT_EQ(afresh, changes);
}

// In light mode the ending leaves out only its glow.
TEST_F(EndingTest, InLightModeAFrameLeavesOutOnlyTheGlow)
{
    WriteEndingScenes(m_dir.path(), 10, 1);
    // The switch is set before the screen opens and stays in scope to the end of the test, so the
    // setting covers both the creation and the drawing.
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    ScreenHarness& h = open(0, 1);
    h.setDrawEvery(1);
    // Two frames pass before the probe exists, so it records one ordinary frame and not the
    // screen's first.
    h.frames(2);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), SceneEffectStepsWithout({"screen 8"}));
}

}  // namespace
