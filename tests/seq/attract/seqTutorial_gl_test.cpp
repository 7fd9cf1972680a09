// The tutorial on the race tree: the bike scenes' lengths, the ghost's keys read only on
// bike frames, the text pages standing still, the diagnostic lines, the bike riding on
// through the fade-out, and the scene objects it found left standing.
#include "seq/attract/seqTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTailManager.h"
#include "effect/clScreenEffect.h"
#include "effect/clScreenEffectBlur.h"
#include "effect/clShadowManager.h"
#include "race/clGhostManager.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/attract/TutorialPages.h"
#include "seq/attract/seqLogo.h"
#include "seq/attract/seqTips.h"
#include "seq/attract/seqWarning.h"
#include "seq/flow/FlowChildren.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

constexpr int SHADOW_MAP_SIZE = 256;

// What one frame of the tutorial left.
struct stTutorialFrame {
    int scene;
    bool running;
    int keyFrame;
    float x;
    float z;
};

// A drawn frame's steps: the bike between the race's passes before it and after it.
std::vector<std::string> FrameSteps()
{
    std::vector<std::string> steps = SceneEffectSteps();
    steps.insert(steps.end() - 2, "player");
    return steps;
}

class TutorialTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
        WriteDataFile(m_dir.path().string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
        stCpuConfigFixture config;
        config.enemyMax = 0;
        WriteCpuConfigScripts(m_dir.path(), config);
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        m_harness->setDrawEvery(60);
    }
    void TearDown() override { m_harness.reset(); }

    // The tutorial to its end, one record a frame while it runs.
    std::vector<stTutorialFrame> play()
    {
        ScreenHarness& h = *m_harness;
        const auto* tutorial = static_cast<clSeqTutorialThread*>(seqTutorial(h.manager()));
        EXPECT_NE(tutorial, nullptr);
        std::vector<stTutorialFrame> frames;
        for (int n = 0; n < 5000; ++n) {
            h.frame();
            if (!h.manager().getMember()) {
                break;
            }
            frames.push_back({tutorial->getScene(), tutorial->isRunning(), tutorial->getKeyFrame(),
                              tutorial->getBikeX(), tutorial->getBikeZ()});
        }
        return frames;
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(TutorialTest, TheBikeRidesItsScenesUnderTheGhostsKeysAndStandsStillOnTheTextPages)
{
    const int page = clConsole::target;
    clConsole::Init();
    clConsole::SetTarget(8);
    const std::vector<stTutorialFrame> frames = play();
    ASSERT_FALSE(frames.empty());
    // The frames each scene took, the key frames read in them and whether the bike
    // moved while a text page showed.
    std::vector<int> length(nsTutorial::SCENE_NUM, 0);
    std::vector<int> keys(nsTutorial::SCENE_NUM, 0);
    bool movedOnAPage = false;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const stTutorialFrame& f = frames[i];
        const stTutorialFrame& before = frames[i - 1];
        if (f.scene != before.scene || i + 10 >= frames.size()) {
            continue;
        }
        length[static_cast<std::size_t>(f.scene)] += 1;
        keys[static_cast<std::size_t>(f.scene)] += f.keyFrame - before.keyFrame;
        movedOnAPage |= !f.running && (f.x != before.x || f.z != before.z);
    }
    // Counted from each scene's second frame, so one less; scene 0 follows the fade-in
    // (10 frames, the first of them not counted) without a change of scene.
    for (int scene : {0, 2, 4, 6}) {
        const int ridden = nsTutorial::TimerList[scene].frames - 1;
        const int fadeIn = scene == 0 ? clSeqTutorialThread::FADE_FRAMES : 0;
        EXPECT_EQ(length[static_cast<std::size_t>(scene)], ridden - 1 + fadeIn) << scene;
        EXPECT_EQ(keys[static_cast<std::size_t>(scene)], scene == 0 ? ridden : ridden - 1) << scene;
    }
    for (int scene : {1, 3, 5, 7}) {
        EXPECT_EQ(keys[static_cast<std::size_t>(scene)], 0) << scene;
        EXPECT_GT(length[static_cast<std::size_t>(scene)], 60) << "a page is read for a second " << scene;
    }
    EXPECT_FALSE(movedOnAPage);
    // The first pose, the 847 ridden frames and the 10 of the fade-out.
    EXPECT_EQ(frames.back().keyFrame, 1 + 847 + 10);
    const stTutorialFrame& fadeStart = frames[frames.size() - 10];
    EXPECT_TRUE(fadeStart.x != frames.back().x || fadeStart.z != frames.back().z) << "rides on through the fade";
    EXPECT_FLOAT_EQ(m_harness->last().fadeTarget, 0.0f);

    // Written from column 1.
    EXPECT_EQ(std::string(clConsole::GetLine(1) + 1), "------ TUTORIAL DEBUG ------");
    EXPECT_EQ(std::string(clConsole::GetLine(15) + 1), "SCENE NUM[8]");
    clConsole::Quit();
    clConsole::SetTarget(page);
}

TEST_F(TutorialTest, TheSceneObjectsItFoundStayAndThoseItMadeAreGone)
{
    for (bool found : {true, false}) {
        std::unique_ptr<clGhostManager> ghosts;
        std::unique_ptr<clEffectManager> effects;
        std::unique_ptr<clScreenEffect> screen;
        std::unique_ptr<clCPUSetUp> setUp;
        std::unique_ptr<clShadowManager> shadows;
        if (found) {
            shadows = std::make_unique<clShadowManager>(SHADOW_MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, true);
            ghosts = std::make_unique<clGhostManager>(clGhostManager::MODE_TUTORIAL, -1);
            effects = std::make_unique<clEffectManager>(clEffCourseType(0), true);
            screen = std::make_unique<clScreenEffect>();
            setUp = std::make_unique<clCPUSetUp>(0, clCPUSetUp::MODE_NORMAL, false);
        }
        ScreenHarness& h = *m_harness;
        seqTutorial(h.manager());
        h.frames(5);
        EXPECT_NE(clGhostManager::getInstance(), nullptr);
        EXPECT_NE(clEffectManager::getInstance(), nullptr);
        ASSERT_NE(clShadowManager::getInstance(), nullptr);
        EXPECT_EQ(clShadowManager::getInstance()->getCasterCount(), 1) << "the player's, from the lamps";
        // Killed midway, as the flow does on a coin.
        h.manager().killAll();
        h.frames(2);
        ASSERT_FALSE(h.manager().getMember()) << found;
        EXPECT_EQ(clGhostManager::getInstance(), ghosts.get()) << found;
        EXPECT_EQ(clEffectManager::getInstance(), effects.get()) << found;
        EXPECT_EQ(clScreenEffect::getInstance(), screen.get()) << found;
        EXPECT_EQ(clCPUSetUp::getInstance(), setUp.get()) << found;
        EXPECT_EQ(clShadowManager::getInstance(), shadows.get()) << found;
        if (found) {
            EXPECT_EQ(shadows->getCasterCount(), 0) << "the player's caster leaves with the tutorial";
        }
    }
}

TEST_F(TutorialTest, TheFlowsTableMakesTheLogoTutorialTipsAndWarningScreensThemselves)
{
    struct Case {
        emFlowChild child;
        bool (*isScreen)(clFiber*);
    };
    const auto logo = [](clFiber* f) { return dynamic_cast<clSeqLogoThread*>(f) != nullptr; };
    for (const Case& c :
         {Case{CHILD_MAKER_LOGO, logo}, Case{CHILD_LOGO, logo},
          Case{CHILD_TUTORIAL, [](clFiber* f) { return dynamic_cast<clSeqTutorialThread*>(f) != nullptr; }},
          Case{CHILD_TIPS, [](clFiber* f) { return dynamic_cast<clSeqTipsThread*>(f) != nullptr; }},
          Case{CHILD_WARNING, [](clFiber* f) { return dynamic_cast<clSeqWarningThread*>(f) != nullptr; }}}) {
        const stFlowChild& entry = FlowChildren.child[c.child];
        ASSERT_NE(entry.create, nullptr) << entry.name;
        clFiber* screen = entry.create(m_harness->manager());
        EXPECT_TRUE(c.isScreen(screen)) << entry.name;
        m_harness->frame();
        m_harness->manager().killAll();
        m_harness->runToEnd(10);
        ASSERT_FALSE(m_harness->manager().getMember()) << entry.name;
    }
}

// The riding bike feeds the lamp trails its lean and the screen effects its speed, which
// they follow each frame (a blur found at half strength eases off for the slow bike); a
// drawn frame takes the race's passes around the bike.
TEST_F(TutorialTest, TheEffectsFollowTheRidingBikeAndAFrameTakesTheRacesPasses)
{
    WriteTreeSettingScripts(m_dir.path());
    clScreenEffect screen;
    screen.getBlur().setRateForce(0.5f);
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    const auto* tutorial = static_cast<clSeqTutorialThread*>(seqTutorial(h.manager()));
    ASSERT_NE(tutorial, nullptr);
    bool leaned = false;
    float fastest = 0.0f;
    for (int n = 0; n < 60; ++n) {
        h.frame();
        leaned = leaned || clEffectManager::getInstance()->m_light_tails->getPlayerRoll() != 0.0f;
        fastest = std::max(fastest, tutorial->getBikeSpeed());
    }
    EXPECT_TRUE(leaned);
    ASSERT_LT(fastest, 100.0f) << "a speed that blurs";
    EXPECT_LT(screen.getBlur().getStrength(), 0.1f);
    h.setDrawEvery(1);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), FrameSteps());
}

// Light mode leaves nothing out of the tutorial's picture.
TEST_F(TutorialTest, InLightModeAFrameStillTakesAllTheRacesPasses)
{
    const ConfigSwitch lightMode("LIGHT_MODE", 1);
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(1);
    ASSERT_NE(seqTutorial(h.manager()), nullptr);
    h.frames(2);
    const RaceDrawProbe probe;
    h.frame();
    EXPECT_EQ(probe.steps(), FrameSteps());
}

}  // namespace
