/*
 * Steps a fade value with update calls alone, needing no drawing, and checks that it lands exactly
 * on its target and stays there.
 */
#include "common/sprite/clFader.h"

#include <gtest/gtest.h>

namespace {

TEST(Fader, AHalfSecondFadeOutReachesExactlyZeroAfterThirtyUpdates)
{
    clFader fader(nullptr);
    fader.setFade(1.0f, 0.0f, 0.5f, true);
    // Half a second at 60 updates a second is 30 steps.
    EXPECT_FLOAT_EQ(fader.getStep(), 1.0f / 30.0f);
    for (int i = 0; i < 29; ++i) {
        fader.update();
        EXPECT_GT(fader.getFade(), 0.0f) << i;
    }
    fader.update();
    EXPECT_EQ(fader.getFade(), 0.0f);
    fader.update();
    EXPECT_EQ(fader.getFade(), 0.0f);
}

TEST(Fader, SetFadeClampsAndJumpsWhenGivenNoTime)
{
    clFader fader(nullptr);
    fader.setFade(0.0f, 1.0f, 0.0f, false);
    EXPECT_EQ(fader.getFade(), 1.0f);
    EXPECT_EQ(fader.getStep(), 1.0f);  // kept as it was
    EXPECT_FALSE(fader.isBlack());
    // Both ends are limited to 0..1 before the step is worked out; the raw values would give 5 /
    // 60.
    fader.setFade(-2.0f, 3.0f, 1.0f, true);
    EXPECT_EQ(fader.getFade(), 0.0f);
    EXPECT_EQ(fader.getTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fader.getStep(), 1.0f / 60.0f);
}

TEST(Fader, AFadeInNeverOvershootsItsTarget)
{
    clFader fader(nullptr);
    fader.setFade(0.0f, 0.5f, 0.1f, true);  // steps of 1/12
    // Six steps reach 0.5, and the other four must not move it.
    for (int i = 0; i < 10; ++i) {
        fader.update();
        EXPECT_LE(fader.getFade(), 0.5f);
    }
    EXPECT_EQ(fader.getFade(), 0.5f);
}

}  // namespace
