// The effect manager without a drawing: what it hands the managers it owns.
#include "effect/clEffectManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "effect/clCarHeadLightManager.h"
#include "effect/clCarNeonManager.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/FakeEffectManagers.h"

namespace {

using namespace nsFakeCarEffects;

constexpr int FACTORY = 4;

TEST(EffectManagerOwned, ThePlayersSteerAndLeanReachTheTrailsAndTheManagersGoInTheirOrder)
{
    // The log stands outside the inner block, because the fakes still write to it while the
    // manager that owns them is destroyed.
    TempWorkDir work;
    Log log;
    {
        testing::internal::CaptureStdout();
        clEffectManager effects(FACTORY, false);
        testing::internal::GetCapturedStdout();
        // The fakes take the place of the managers before any call is made, so each forwarded call
        // shows up in the log by name and value.
        effects.m_light_tails = std::make_unique<FakeLightTailManager>(&log, 0, 0);
        effects.m_brake_tails = std::make_unique<FakeBrakeTailManager>(&log, 0);
        effects.m_neon = std::make_unique<FakeNeonManager>(&log);
        effects.setPlayerSteer(0.5f);
        effects.setPlayerRoll(0.25f);
        effects.clearBuffer();
        // The steer reaches the brake trails alone. The lean goes to the light trails first and
        // then to the brake trails, and the clear goes to the light trails alone.
        EXPECT_EQ(log, (Log{"brakeTails.setPlayerSteer 0.500000", "lightTails.setPlayerRoll 0.250000",
                            "brakeTails.setPlayerRoll 0.250000", "lightTails.clearBuffer"}));
        // Emptied here so that the next check sees just what the destructor writes.
        log.clear();
    }
    EXPECT_EQ(log, (Log{"neon.deleted", "brakeTails.deleted", "lightTails.deleted"}));
    // Without them every call is skipped.
    testing::internal::CaptureStdout();
    clEffectManager bare(FACTORY, false);
    testing::internal::GetCapturedStdout();
    bare.setPlayerSteer(0.5f);
    bare.setPlayerRoll(0.25f);
    bare.clearBuffer();
}

TEST(EffectManagerOwned, TheScenesShadowsProjectThreeMaps)
{
    TempWorkDir work;
    Log log;
    // Built before the effect manager, whose constructor is what sends the light count to it.
    FakeShadowManager shadows(&log);
    testing::internal::CaptureStdout();
    const clEffectManager effects(FACTORY, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, Log{"shadows.setLightNum 3"});
    log.clear();
}

}  // namespace
