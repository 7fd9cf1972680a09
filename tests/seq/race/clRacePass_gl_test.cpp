/*
 * Runs a single race in the screen harness and checks, frame by frame, which render passes are
 * announced and which draw steps are made. The fixture's listener turns each begin and end into a
 * list of passes with their nesting depth, while a probe collects the draw steps. Both records are
 * emptied after each drawn frame, so each comparison covers one frame alone. The first half of the
 * run draws with effects on and the second with them off: the pass list must stay the same while
 * the effect steps vanish.
 */
#include "seq/race/clRacePass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

using tTold = std::pair<clRacePass::enPass, int>;

// The passes of a single race's drawn frame as they begin, each with the passes it lies
// in.
const std::vector<tTold> SingleRacePasses = {
    {clRacePass::PASS_COURSE, 0},        {clRacePass::PASS_SHADOW_MAPS, 1},  {clRacePass::PASS_LIGHT_MAPS, 1},
    {clRacePass::PASS_LIGHT_FLIPS, 1},   {clRacePass::PASS_OBSTACLES, 1},    {clRacePass::PASS_BLUR, 1},
    {clRacePass::PASS_MAP_DEPTH, 1},     {clRacePass::PASS_VEHICLES, 0},     {clRacePass::PASS_BLUR_COPY, 0},
    {clRacePass::PASS_VEHICLE_GLOWS, 0}, {clRacePass::PASS_DASH, 0},         {clRacePass::PASS_PLAYER, 0},
    {clRacePass::PASS_TRANSLUCENT, 0},   {clRacePass::PASS_COURSE_LAMPS, 0}, {clRacePass::PASS_HUBS_FIRST, 0},
    {clRacePass::PASS_COMPOSITE, 0},     {clRacePass::PASS_LINES, 0},        {clRacePass::PASS_GLOW, 0},
    {clRacePass::PASS_HUBS_SECOND, 0},   {clRacePass::PASS_PRESENT, 0},
};

// The draw steps of the effects: the screen effect's, the vehicles' glows and their hubs'.
const char* const EffectSteps[] = {"screen", "tyre marks", "burning glow", "slipstream", "effect"};

class RacePassTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
        stCpuConfigFixture config;
        config.enemyMax = 1;
        WriteCpuConfigScripts(m_dir.path(), config);
        // The listener captures this fixture, so it must be removed before the fixture goes.
        clRacePass::setListener([this](clRacePass::enPass pass, bool begins) {
            if (begins) {
                // Stores the depth before raising it: an outermost pass gets 0, and one begun
                // inside PASS_COURSE gets 1.
                m_told.emplace_back(pass, m_depth++);
            } else {
                --m_depth;
            }
        });
    }
    void TearDown() override
    {
        // The listener and the effects switch are static and would carry over into later tests;
        // the listener goes first, so tearing down the harness cannot reach it.
        clRacePass::setListener({});
        clRacePass::setEffectsOff(false);
        m_harness.reset();
        clConfig::init();
        clConsole::Quit();
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    std::vector<tTold> m_told;
    int m_depth = 0;
};

TEST_F(RacePassTest, EachPassIsToldInDrawOrderAndWithTheEffectsOffNoEffectIsDrawn)
{
    constexpr int DRAW_EVERY = 30;
    m_harness = std::make_unique<ScreenHarness>();
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(DRAW_EVERY);
    h.setRasterised(false);
    h.work().setCourse(0);
    h.work().setBikeType(0);
    RaceDrawProbe probe;
    ASSERT_NE(seqRaceSingle(h.manager()), nullptr);
    int drawnOn = 0;
    int drawnOff = 0;
    for (int frame = 0; frame < 4 * DRAW_EVERY; ++frame) {
        // Of the 120 frames, 0 to 59 run with effects on and 60 to 119 with them off.
        const bool off = frame >= 2 * DRAW_EVERY;
        clRacePass::setEffectsOff(off);
        h.frame();
        // With one draw in 30 frames, most frames leave no steps and have nothing to compare.
        if (probe.steps().empty()) {
            continue;
        }
        ++(off ? drawnOff : drawnOn);
        // Each pass ends where it was begun, and the effects off tell the same passes.
        EXPECT_EQ(m_depth, 0) << frame;
        EXPECT_EQ(m_told, SingleRacePasses) << frame;
        for (const char* effect : EffectSteps) {
            // Checks both ways at once: each effect needs at least one step while on and none
            // while off.
            EXPECT_EQ(StepsOf(probe.steps(), effect).empty(), off) << frame << " " << effect;
        }
        for (const char* kept : {"map 2", "player", "flip", "hud"}) {
            // Exactly one step each, in both halves, shows the switch neither removes nor repeats
            // the rest of the picture.
            EXPECT_EQ(StepsOf(probe.steps(), kept).size(), 1U) << frame << " " << kept;
        }
        probe.clear();
        m_told.clear();
    }
    // Without a drawn frame in each half, the checks in the loop would pass without having run.
    EXPECT_GE(drawnOn, 1);
    EXPECT_GE(drawnOff, 1);
    h.manager().killAll();
    h.frames(2);
}

}  // namespace
