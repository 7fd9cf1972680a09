// The developers' ride scenes as the developer sees them, on the tools' data tree with
// the races' light points, course lamps and shadow models: the ridden bike and each rival
// cast shadows, the one the camera follows darkening the road under it, and the course
// lamps are drawn among the course's passes, as in a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "effect/clShadowManager.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/CourseLightTreeWriter.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/RecorderScriptWriter.h"
#include "tests/support/tools/ToolSceneFolder.h"
#include "tools/clSeqGhostRecord.h"
#include "tools/clSeqLineMake.h"
#include "tools/clSeqLineTraceReplay.h"

namespace {

constexpr int RIDE_FRAMES = 10;
// The road under the followed bike, in the picture's lower middle, and the road beside it.
constexpr int UNDER_X = 600;
constexpr int BESIDE_X = 200;
constexpr int PATCH_Y = 600;
constexpr int PATCH_W = 160;
constexpr int PATCH_H = 120;
// How much darker the road under the bike is than beside it.
constexpr double SHADOW_DEPTH = 40.0;

struct stRideRow {
    const char* name;
    clFiber* (*start)(clFiberManager&);
    int rivals;  // of the course set-up; the line replay's camera follows rival 0
    // The followed bike stands on the tree's road, where the shadows are laid; the
    // tutorial's start lies beside it.
    bool onRoad;
};

const stRideRow RideRows[] = {
    {"tutorial recorder", &seqGhostRecordTutorial, 0, false},
    {"line maker", &seqLineMake, 0, true},
    {"line replay's rival", &seqLineTraceReplay, 1, true},
};

class RideScenePictureTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
        WriteEffectTree(m_dir.path());
        WriteCourseLightTree(m_dir.path());
        WriteShadowTree(m_dir.path());
        stLineConfig config;
        config.startRatio = 1.0f;
        WriteLineConfig(m_dir.path(), config);
    }

    TempWorkDir m_dir;
};

TEST_F(RideScenePictureTest, TheFollowedBikeCastsItsShadowAndTheCourseLampsAreDrawn)
{
    for (const stRideRow& row : RideRows) {
        stCpuConfigFixture setUp;
        setUp.enemyMax = row.rivals;
        WriteCpuConfigScripts(m_dir.path(), setUp);
        ScreenHarness h;
        h.work().setCourse(0);
        h.work().setBikeType(0);
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        h.setComposed(true);
        // The scene's picture, read once it is put on the screen, under the HUD.
        double under = 0.0;
        double beside = 0.0;
        RaceDrawProbe probe;
        probe.setHook([&](const std::string& step) {
            if (step == "flip") {
                under = MeanLevel(ReadDrawnRegion(UNDER_X, PATCH_Y, PATCH_W, PATCH_H));
                beside = MeanLevel(ReadDrawnRegion(BESIDE_X, PATCH_Y, PATCH_W, PATCH_H));
            }
        });
        ASSERT_NE(row.start(h.manager()), nullptr) << row.name;
        h.input().setAccel(0.5f);
        h.frames(RIDE_FRAMES);
        probe.clear();
        h.setDrawEvery(1);
        h.frame();
        h.input().setAccel(0.0f);
        const std::vector<std::string>& steps = probe.steps();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "lamps"), 1) << row.name;
        // The ridden bike's caster and each rival's blob.
        const clShadowManager* shadows = clShadowManager::getInstance();
        EXPECT_EQ(shadows != nullptr ? shadows->getCasterCount() : 0, 1 + row.rivals) << row.name;
        if (row.onRoad) {
            EXPECT_LT(under, beside - SHADOW_DEPTH) << row.name;
        }
        h.manager().killAll();
        h.runToEnd(30);
    }
}

}  // namespace
