/*
 * Runs the attract film's debug scene on a film written into the test's own directory and checks
 * its timing, its pause and slow motion, what it draws and how the list of scenes starts over. A
 * test calls open, which writes the film and then creates the scene, and then steps the harness
 * frame by frame while reading the scene's number and frame. Nothing is drawn unless a test turns
 * drawing on, and sounds are checked through the harness's log.
 */
#include "debug/clSeqAttractTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "seq/attract/seqAttract.h"
#include "seq/race/RaceDrawTrace.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/debug/SoundLogFrames.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/seq/AttractFilmWriter.h"

namespace {

constexpr int SLOW = 0x20;
constexpr int PAUSE = 0x4;
constexpr int LEAVE = 0x100;
constexpr int SCENE_END = 400;
constexpr int SHORT_SCENE_END = 3;
constexpr int FADE_OUT = 20;
constexpr int TRAFFIC_GUARD = 26;

// Twelve scenes of frames 1 to `end`, each a camera 30 behind a naked bike standing at
// the origin with the attract map's obstacles (a traffic guard and a cone) and cars of a
// type with a model and of two without.
void WriteFilm(const std::filesystem::path& root, int end)
{
    WriteBikeModelFiles(root, 0, 1);
    WriteAttractFilmFiles(root);
    // The camera keeps its full 400 frames even when the scenes are written with a shorter end, so
    // a short film differs only in where its scenes stop.
    WriteFilmCamera(root, SCENE_END);
    stAttractScriptFixture script;
    for (int number = 0; number < clSeqAttract::SCENE_NUM; ++number) {
        stAttractSceneFixture& scene = script.scenes[number];
        scene = FilmScene(end, {0});
        scene.others = {{1, false, "nofile"}, {3, false, "nofile"}, {4, false, "nofile"}};
        scene.obsFlag = 1;
    }
    WriteAttractScript(root, script);
    WriteObstacleMap(root, 0, true, {{0.0f, 10.0f, 0.0f, TRAFFIC_GUARD}, {5.0f, 10.0f, 0.0f, 0}});
}

class AttractTestScene : public RaceTreeTest {
protected:
    void SetUp() override
    {
        RaceTreeTest::SetUp();
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    }
    void open(int end = SCENE_END)
    {
        // The files have to be in place before the scene is created, so that it finds them
        // whenever it reads them.
        WriteFilm(m_dir.path(), end);
        m_scene = static_cast<clSeqAttractTest*>(seqAttractTest(m_harness->manager()));
        ASSERT_NE(m_scene, nullptr);
    }

    // `count` frames, the first with `bits` pressed; the scene's frame after each.
    std::vector<int> frames(int count, int bits = 0)
    {
        std::vector<int> seen;
        // With `bits` at 0 this presses nothing and the frames simply pass.
        m_harness->tap(static_cast<uint32_t>(bits));
        for (int n = 0; n < count; ++n) {
            m_harness->frame();
            seen.push_back(m_scene->getSceneFrame());
        }
        return seen;
    }

    clSeqAttractTest* m_scene = nullptr;
};

TEST_F(AttractTestScene, TheTuneStartsInFrameTwentyAndSlowMotionStepsEveryThirtySixFrames)
{
    open();
    const std::vector<int> normal = frames(24);
    EXPECT_EQ(normal[23] - normal[13], 10) << "a step a frame";
    EXPECT_EQ(FramesOf(*m_harness, "music 12 0"), std::vector<int>{20});
    EXPECT_EQ(FramesOf(*m_harness, "loop on"), std::vector<int>{20});

    // 2 * 36 + 1 = 73 samples give 72 comparisons, which hold two steps of a 36-frame period
    // wherever the period begins.
    const std::vector<int> slow = frames(2 * clSeqAttractTest::SLOW_FRAMES + 1, SLOW);
    EXPECT_TRUE(m_scene->isSlowMotion());
    std::vector<int> steps;
    for (std::size_t n = 1; n < slow.size(); ++n) {
        if (slow[n] != slow[n - 1]) {
            steps.push_back(static_cast<int>(n));
        }
    }
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1] - steps[0], clSeqAttractTest::SLOW_FRAMES);

    const std::vector<int> paused = frames(5, PAUSE);
    EXPECT_TRUE(m_scene->isPaused());
    EXPECT_FALSE(m_scene->isSlowMotion()) << "the pause ends the slow motion";
    EXPECT_EQ(paused.front(), paused.back());

    frames(1, LEAVE);
    EXPECT_FALSE(m_harness->manager().isAlive(m_scene)) << "button 8 ends it";
}

TEST_F(AttractTestScene, TheTrafficGuardShowsTheFigureBesideCarsOfTypesWithoutAModel)
{
    open();
    int figures = 0;
    nsRaceDrawTrace::SetListener([&figures](nsRaceDrawTrace::enStep step, int, int, int) {
        figures += step == nsRaceDrawTrace::STEP_FIGURE ? 1 : 0;
    });
    m_harness->setDrawEvery(1);
    m_harness->frame();
    // The listener refers to the local `figures`, so it is taken out again before the test
    // returns.
    nsRaceDrawTrace::SetListener({});
    EXPECT_EQ(figures, 1);
}

TEST_F(AttractTestScene, AfterSceneElevenThePictureFadesOutWhileItStandsThenTheListStartsAgain)
{
    open(SHORT_SCENE_END);
    std::vector<int> scenes;
    int standing = 0;  // frames of scene 11 at its end frame
    // Twelve scenes of 3 frames take 36 frames, the fade 20, and 3 more show the list starting
    // again: 59 in all.
    for (int n = 0; n < (clSeqAttract::SCENE_NUM + 1) * SHORT_SCENE_END + FADE_OUT; ++n) {
        m_harness->frame();
        scenes.push_back(m_scene->getSceneNo());
        standing += scenes.back() == clSeqAttract::LAST_SCENE && m_scene->getSceneFrame() >= SHORT_SCENE_END ? 1 : 0;
    }
    const auto last = std::find(scenes.begin(), scenes.end(), clSeqAttract::LAST_SCENE);
    ASSERT_NE(last, scenes.end());
    // The search begins at the first frame of the last scene, since scene 0 at the start of the
    // film would otherwise satisfy it.
    EXPECT_NE(std::find(last, scenes.end(), 0), scenes.end()) << "the list starts again";
    EXPECT_EQ(standing, FADE_OUT) << "the fade-out with the scene standing at its end";
}

}  // namespace
