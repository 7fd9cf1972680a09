#include "seq/attract/seqAttract.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/sprite/clFader.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clScreenEffectHDR.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "network/clBattle.h"
#include "race/clBikeModel.h"
#include "race/scene/clScene.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/AttractFilmWriter.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"

namespace {

constexpr int FIRST_SCENE_END = 300;
constexpr int SHORT_SCENE_END = 10;
constexpr int PAIR_SCENE_END = 1500;
constexpr int LAST_SCENE_END = 1000;
constexpr int CAMERA_END = 2000;

// What one pass of the film left.
struct stPass {
    int frame;
    int pass;
    int scene;
    std::array<bool, clSeqAttract::WINDOW_NUM> windows;
    std::array<int, clSeqAttract::BIKE_SLOT_NUM> sparks;
    bool title;
    float fade;
    float fadeTarget;
    float fadeStep;
    bool monotone;
    int carsDrawn;
};

class AttractTest : public UnrasterisedScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        for (int type = 0; type < 9; ++type) {
            WriteBikeModelFiles(m_dir.path(), type, 1);
        }
        WriteAttractFilmFiles(m_dir.path());
        WriteFilmCamera(m_dir.path(), CAMERA_END);
    }

    // The fixture film: scene 0 with a naked bike and a cut-in on its first frame, nine
    // short scenes, scene 10 long with a super sports bike and a big scooter (the second
    // window falls in it), scene 11 with an american and two traffic cars, one of a model
    // number past the four (the third window and the title fall in it).
    void writeFilm(int lastEnd)
    {
        stAttractScriptFixture script;
        script.scenes[0] = FilmScene(FIRST_SCENE_END, {0});
        script.scenes[0].cutins = {{1, 0, 0}};
        for (int number = 1; number <= 9; ++number) {
            script.scenes[number] = FilmScene(SHORT_SCENE_END, {1});
        }
        // The motard asks for motion 2, then for one the film does not have.
        script.scenes[1].actions = {{2, 0, 2}, {4, 0, 9}};
        script.scenes[10] = FilmScene(PAIR_SCENE_END, {3, 2});
        script.scenes[11] = FilmScene(lastEnd, {4});
        script.scenes[11].others = {{1, false, "nofile"}, {4, false, "nofile"}};
        WriteAttractScript(m_dir.path(), script);
    }

    ScreenHarness& open(bool link = false)
    {
        ScreenHarness& h = start({}, link);
        m_attract = static_cast<clSeqAttract*>(seqAttract(h.manager()));
        return h;
    }

    // Runs the film to its end, one record a pass.
    std::vector<stPass> play(ScreenHarness& h)
    {
        std::vector<stPass> passes;
        h.setDrawEvery(50);
        int seen = 0;
        while (h.frameNumber() < 5000) {
            h.frame();
            if (!h.last().running) {
                break;
            }
            if (m_attract->getPass() == seen) {
                continue;
            }
            seen = m_attract->getPass();
            stPass p{h.frameNumber(), seen, m_attract->getSceneIndex(), {}, {}, m_attract->isTitleShown(),
                     m_attract->getFader().getFade(), m_attract->getFader().getTarget(),
                     m_attract->getFader().getStep(), m_attract->isMonotone(), m_attract->getCarsDrawn()};
            for (int j = 0; j < clSeqAttract::WINDOW_NUM; ++j) {
                p.windows[static_cast<std::size_t>(j)] = m_attract->isWindow(j);
            }
            for (int type = 0; type < clSeqAttract::BIKE_SLOT_NUM; ++type) {
                p.sparks[static_cast<std::size_t>(type)] = m_attract->getWindowSparks(type);
            }
            passes.push_back(p);
        }
        return passes;
    }

    clSeqAttract* m_attract = nullptr;
};

TEST_F(AttractTest, TheFilmPlaysItsMusicWindowsAndTitleByPassesAndEndsCovered)
{
    writeFilm(LAST_SCENE_END);
    ScreenHarness& h = open();
    EXPECT_TRUE(h.work().isAttract());
    const std::vector<stPass> passes = play(h);
    ASSERT_GT(passes.size(), 2850u);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].pass, static_cast<int>(i) + 1);
        EXPECT_EQ(passes[i].frame, passes[i].pass) << "one pass a frame, paused ones too";
    }
    // The music from pass 20 on, looping.
    EXPECT_EQ(framesOf("music 12 0"), std::vector<int>{20});
    EXPECT_EQ(framesOf("loop on"), std::vector<int>{20});

    // The cut-in on scene 0's first frame holds it there: the fade-in starts anew each
    // pass (a third of a second from covered), and runs on once the scene moves.
    int held = 0;
    while (passes[static_cast<std::size_t>(held)].fade == 1.0f / 20.0f) {
        const stPass& p = passes[static_cast<std::size_t>(held)];
        EXPECT_EQ(p.fadeTarget, 1.0f);
        EXPECT_FLOAT_EQ(p.fadeStep, 1.0f / 20.0f);
        EXPECT_TRUE(p.monotone) << p.pass;
        ++held;
    }
    EXPECT_EQ(held, clScene::CUTIN_PAUSE) << "the cut-in's pause";
    EXPECT_FLOAT_EQ(passes[static_cast<std::size_t>(held + 20)].fade, 1.0f);

    for (const stPass& p : passes) {
        for (int j = 0; j < clSeqAttract::WINDOW_NUM; ++j) {
            const clSeqAttract::stFrameWindow& w = clSeqAttract::ExtraFrames[j];
            EXPECT_EQ(p.windows[static_cast<std::size_t>(j)], w.first <= p.pass && p.pass <= w.last) << p.pass;
        }
        // Two side sparks a frame from the super sports bike in the second window, six
        // from the american in the third, none else.
        const std::array<int, 5> sparks = {0, 0, 0, p.windows[1] && p.scene == 10 ? 2 : 0,
                                           p.windows[2] && p.scene == 11 ? 6 : 0};
        EXPECT_EQ(p.sparks, sparks) << p.pass;
    }
    EXPECT_EQ(passes[1785].scene, 10) << "the fixture puts the second window in scene 10";
    EXPECT_EQ(passes[2800].scene, 11) << "and the third in scene 11";

    // The title from scene 11's frame end - 360 on, to the end.
    int lastStart = 0;
    while (passes[static_cast<std::size_t>(lastStart)].scene != 11) {
        ++lastStart;
    }
    int title = lastStart;
    while (!passes[static_cast<std::size_t>(title)].title) {
        ++title;
    }
    // Scene 11's pass i plays its frame i (the change comes before the update), after
    // which frame i + 1 is the next.
    EXPECT_EQ(title - lastStart + 1, LAST_SCENE_END - 360 - 1);
    EXPECT_TRUE(passes.back().title);
    EXPECT_EQ(static_cast<int>(passes.size()) - lastStart, LAST_SCENE_END - 1);
    EXPECT_EQ(passes.back().carsDrawn, 1) << "a car of model 4 draws nothing";
    // The run ends with the screen covered at once.
    EXPECT_EQ(h.last().fade, 0.0f);
    EXPECT_EQ(h.last().fadeTarget, 0.0f);
    h.frames(2);
    EXPECT_FALSE(h.sound().musicPlaying);
    EXPECT_FALSE(h.work().isAttract());
}

TEST_F(AttractTest, ALastSceneShorterThanTheTitleNeverShowsIt)
{
    writeFilm(200);
    ScreenHarness& h = open();
    for (const stPass& p : play(h)) {
        EXPECT_FALSE(p.title) << p.pass;
    }
}

// Killed at any frame: no music, the work space out of attract play, the effect
// singletons it made gone; ones made before it stay.
TEST_F(AttractTest, AKilledFilmLeavesNoMusicNoAttractAndOnlyTheSingletonsFoundBeforeIt)
{
    writeFilm(LAST_SCENE_END);
    for (const bool before : {false, true}) {
        for (const int frames : {1, 20, 170}) {
            SCOPED_TRACE(std::to_string(frames) + (before ? " found" : " made"));
            std::unique_ptr<clEffectManager> effects;
            std::unique_ptr<clScreenEffect> screen;
            if (before) {
                effects = std::make_unique<clEffectManager>(0, false);
                screen = std::make_unique<clScreenEffect>();
            }
            ScreenHarness& h = open();
            h.setDrawEvery(50);
            EXPECT_EQ(m_attract->madeEffects(), !before);
            EXPECT_EQ(m_attract->madeScreenEffect(), !before);
            h.frames(frames);
            EXPECT_EQ(h.sound().musicPlaying, frames >= 20);
            h.manager().killAll();
            h.frames(2);
            EXPECT_FALSE(h.last().running);
            EXPECT_FALSE(h.sound().musicPlaying);
            EXPECT_FALSE(h.work().isAttract());
            EXPECT_EQ(clEffectManager::getInstance(), effects.get());
            EXPECT_EQ(clScreenEffect::getInstance(), screen.get());
            m_harness.reset();
        }
    }
}

// The film's shadows: a lamp caster for each bike slot, on only while a bike of the scene
// poses it, and blobs under the scene's first thirty traffic cars (none under a car of a
// model number past the four); all gone with the film.
TEST_F(AttractTest, TheSceneBikesCastFromTheLampsAndItsCarsGetBlobsUntilTheFilmEnds)
{
    stAttractScriptFixture script;
    script.scenes[0] = FilmScene(FIRST_SCENE_END, {3});
    script.scenes[0].others = {{1, false, "nofile"}, {4, false, "nofile"}};
    for (int number = 1; number < clSeqAttract::SCENE_NUM; ++number) {
        script.scenes[number] = FilmScene(SHORT_SCENE_END, {1});
    }
    WriteAttractScript(m_dir.path(), script);
    ScreenHarness& h = open();
    const clShadowManager* shadows = clShadowManager::getInstance();
    ASSERT_NE(shadows, nullptr);
    const std::vector<clShadow*>& casters = shadows->getCasters();
    constexpr int BIKES = clSeqAttract::BIKE_SLOT_NUM;
    ASSERT_EQ(casters.size(), static_cast<std::size_t>(BIKES + clSeqAttract::CAR_SHADOW_NUM));
    h.setDrawEvery(1);
    h.frames(3);
    for (int type = 0; type < BIKES; ++type) {
        EXPECT_TRUE(casters[type]->isLampLight()) << type;
        EXPECT_EQ(casters[type]->m_enable, type == 3) << type;
    }
    const int firstCarType = clShadow::CAR_MODEL_TYPE + 1;
    EXPECT_TRUE(casters[BIKES]->m_enable && casters[BIKES]->getModelType() == firstCarType);
    EXPECT_TRUE(casters[BIKES + 1]->m_enable && casters[BIKES + 1]->getModelType() == clShadow::NO_MODEL_TYPE);
    for (std::size_t j = BIKES + 2; j < casters.size(); ++j) {
        EXPECT_FALSE(casters[j]->m_enable) << j;
    }
    h.manager().killAll();
    h.frames(2);
    EXPECT_EQ(clShadowManager::getInstance(), nullptr);
}

// Linked, the film waits for a partner still in the attract (link scene 3) at most 60
// frames, showing scene 4 meanwhile; a cabinet not in scene 3 starts at once.
TEST_F(AttractTest, ALinkedFilmWaitsForAPartnerInTheAttractAtMostSixtyFrames)
{
    writeFilm(LAST_SCENE_END);
    struct Case {
        int ownScene;
        int partnerLeaves;  // the frame the partner leaves scene 3; 0 never
        int firstPassFrame;
    };
    for (const Case& c : {Case{3, 0, 61}, Case{3, 10, 10}, Case{0, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.ownScene) + " " + std::to_string(c.partnerLeaves));
        ScreenHarness& h = start({}, true);
        FakeBattle& battle = *h.battle();
        battle.setScene(c.ownScene);
        battle.connect(1);
        battle.seat(1).setScene(clSeqAttract::LINK_SCENE_ATTRACT);
        m_attract = static_cast<clSeqAttract*>(seqAttract(h.manager()));
        int first = 0;
        while (first == 0 && h.frameNumber() < 100) {
            if (h.frameNumber() + 1 == c.partnerLeaves) {
                battle.seat(1).setScene(clSeqAttract::LINK_SCENE_ATTRACT_END);
            }
            h.frame();
            EXPECT_EQ(battle.getScene(), clSeqAttract::LINK_SCENE_ATTRACT_END);
            first = m_attract->getPass() == 1 ? h.frameNumber() : 0;
        }
        EXPECT_EQ(first, c.firstPassFrame);
        m_harness.reset();
    }
}

// While a cut-in plays the picture under its 2D is grey: the red bike standing in the
// middle before it, grey in the cut-in.
TEST_F(AttractTest, ACutInShowsThePictureInGrey)
{
    stAttractScriptFixture script;
    script.scenes[0] = FilmScene(300, {3});
    script.scenes[0].cutins = {{30, 0, 0}};
    WriteAttractScript(m_dir.path(), script);
    // The super sports bike in the tree's paint.
    WriteModelFile(m_dir.path(), BikeModel[3].bike[1], TreeBikeModel(3, 1));
    ScreenHarness& h = open();
    h.setComposed(true);
    // This test reads the picture back.
    h.setRasterised(true);
    auto colourful = [] {
        constexpr int X = 560, Y = 330, W = 240, H = 160;
        std::vector<unsigned char> rgb(static_cast<std::size_t>(W * H * 3));
        glReadPixels(X, Y, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int count = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            count += rgb[i] != rgb[i + 1] || rgb[i + 1] != rgb[i + 2] ? 1 : 0;
        }
        return count;
    };
    h.frames(25);
    EXPECT_FALSE(m_attract->isMonotone());
    EXPECT_GT(colourful(), 100) << "the bike's paint";
    h.frames(10);
    ASSERT_TRUE(m_attract->isMonotone());
    EXPECT_EQ(colourful(), 0);
}

// The generated data tree's film, on course 0 as the game flow plays it: its cut-in
// shows this frame's picture beside its 2D (which stays on the left) in grey.
TEST_F(AttractTest, TheGeneratedTreesFilmShowsItsCutInInGrey)
{
    WriteSeqDataTree(m_dir.path());
    ScreenHarness& h = start({});
    h.work().setCourse(0);
    m_attract = static_cast<clSeqAttract*>(seqAttract(h.manager()));
    h.setDrawEvery(50);
    h.runUntil([this] { return m_attract->isMonotone(); });
    ASSERT_TRUE(m_attract->isMonotone());
    EXPECT_EQ(m_attract->getSceneIndex(), TREE_FILM_CUTIN_SCENE);
    h.setDrawEvery(1);
    h.setComposed(true);
    // This test reads the picture back.
    h.setRasterised(true);
    h.frame();
    constexpr int X = 400, W = 900, H = 700;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(W * H * 3));
    glReadPixels(X, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int coloured = 0;
    int lit = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        coloured += rgb[i] != rgb[i + 1] || rgb[i + 1] != rgb[i + 2] ? 1 : 0;
        lit += rgb[i] > 20 ? 1 : 0;
    }
    EXPECT_EQ(coloured, 0);
    EXPECT_GT(lit, W * H / 10) << "this frame's road and ground, not a black picture";
}

// The film is graded with the attract set of glow values, not the race's.
TEST_F(AttractTest, TheFilmIsGradedWithTheAttractGlow)
{
    writeFilm(LAST_SCENE_END);
    WriteTreeSettingScripts(m_dir.path());
    open();
    EXPECT_FLOAT_EQ(clScreenEffect::getInstance()->getHDR().getExposure(), TREE_ATTRACT_EXPOSURE);
}

// A drawn frame takes the race's screen and vehicle passes around the bikes.
TEST_F(AttractTest, AFilmFrameTakesTheBlurTrailsBurstSpeedLinesAndGlow)
{
    writeFilm(LAST_SCENE_END);
    ScreenHarness& h = open();
    h.setDrawEvery(1);
    h.frames(2);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), SceneEffectSteps());
}

// In light mode the film leaves out its tyre marks, burst and glow; the burning-turn glow,
// the slipstream and the rest stay.
TEST_F(AttractTest, InLightModeAFilmFrameLeavesOutTheTyreMarksBurstAndGlow)
{
    writeFilm(LAST_SCENE_END);
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    ScreenHarness& h = open();
    h.setDrawEvery(1);
    h.frames(2);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), SceneEffectStepsWithout({"tyre marks", "screen 2", "screen 8"}));
}

// A bike standing in another's head-light beam is drawn lit by it, the factor rising a
// tenth a drawn frame; the bike behind stands in no beam.
TEST_F(AttractTest, ABikeInAnotherBikesBeamIsDrawnLitByIt)
{
    stAttractScriptFixture script;
    script.scenes[0] = FilmScene(FIRST_SCENE_END, {0});
    script.scenes[0].bikes.push_back(FilmBikeAhead(m_dir.path(), 3, 20.0f, CAMERA_END));
    WriteAttractScript(m_dir.path(), script);
    ScreenHarness& h = open();
    h.setDrawEvery(1);
    h.frames(4);
    EXPECT_FLOAT_EQ(m_attract->getHeadLightRate(3), 0.4f);
    EXPECT_FLOAT_EQ(m_attract->getHeadLightRate(0), 0.0f);
}

// The course's lamps show in the film; at a cut their streaks start afresh, so the frame
// after it shows nothing of the lamp the camera turned away from.
TEST_F(AttractTest, TheCourseLampsShowAndTheirStreaksAreGoneOnTheFrameAfterACut)
{
    constexpr int LAMP_SCENE_END = 30;
    stAttractScriptFixture script;
    script.scenes[0] = FilmScene(LAMP_SCENE_END, {});
    for (int number = 1; number < clSeqAttract::SCENE_NUM; ++number) {
        script.scenes[number] = FilmScene(SHORT_SCENE_END, {}, number == 1);
    }
    WriteAttractScript(m_dir.path(), script);
    WriteFilmLamp(m_dir.path(), {-8.0f, 6.0f, 0.0f});
    WriteTreeSettingScripts(m_dir.path());
    // The frame loop's draw manager, through which the lamps' material is set up.
    const clDrawManager draws;
    ScreenHarness& h = open();
    h.setComposed(true);
    h.setDrawEvery(1);
    // The picture is read once the film has faded in, a few frames before the cut.
    h.frames(LAMP_SCENE_END - 4);
    h.setRasterised(true);
    const auto lampPixels = [] {
        return CountPixels(ReadScreenRegion(0, 0, 1360, 768),
                           [](const stPicture::tRGBA& p) { return p[0] > 150 && p[1] > 120 && p[2] < 100; });
    };
    int before = 0;
    while (m_attract->getSceneIndex() == 0 && h.frameNumber() < LAMP_SCENE_END + 5) {
        h.frame();
        if (m_attract->getSceneIndex() == 0) {
            before = lampPixels();
        }
    }
    ASSERT_EQ(m_attract->getSceneIndex(), 1);
    EXPECT_GT(before, 500) << "the lamp ahead, with its streak";
    EXPECT_EQ(lampPixels(), 0) << "the frame after the cut";
}

}  // namespace
