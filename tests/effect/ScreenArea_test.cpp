/*
 * Checks the screen rectangle that bounds a projected beam, and the union of two such rectangles.
 * A beam case builds a projector and a camera matrix, hands them to OfProjector with the light's
 * source and reach, and compares the result in fractions of the screen, where 0 to 1 runs from
 * left to right and from bottom to top. The outcomes covered are a part of the screen, all of it
 * and none of it.
 */
#include "effect/ScreenArea.h"

#include <gtest/gtest.h>

#include "effect/ProjectorMath.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

// A camera at the origin looking along −z, 90° each way.
clMatrix44f Camera()
{
    return nsProjector::Perspective(90.0f, 1.0f, 1.0f, 10000.0f) *
           nsProjector::LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
}

// A 60° projector at `eye` looking towards `target`, as a beam's texture projection.
clMatrix44f Projector(const stVector3& eye, const stVector3& target)
{
    // The product works from right to left: view, perspective, then bias. Up is +y, so a target
    // straight above or below the eye would leave the view without a sideways axis.
    return nsProjector::Bias() * nsProjector::Perspective(60.0f, 1.0f, 1.0f, 80000.0f) *
           nsProjector::LookAt(eye, target, {0.0f, 1.0f, 0.0f});
}

TEST(ScreenArea, ABeamIsBoundByItsPyramidOrTheWholeScreenOrNothing)
{
    struct stCase {
        const char* name;
        stVector3 eye;
        stVector3 target;
        stVector3 source;
        float reach;
        bool empty;
        bool whole;
    };
    // At 90° a point is in view while |x| is at most its depth. The last case starts at x = 500
    // and depth 200, so 500 / 200 = 2.5 lies well past the right edge at 1, and the beam leads
    // further right.
    const stCase cases[] = {
        {"ahead, away from the camera", {0, 0, -10}, {0, 0, -20}, {0, 0, -10}, 100, false, false},
        {"towards and past the camera", {0, 0, -10}, {0, 0, 10}, {0, 0, -10}, 100, false, true},
        {"light out of reach behind the projector", {0, 0, -10}, {0, 0, -20}, {0, 0, 2000}, 100, true, false},
        {"off the right edge", {500, 0, -200}, {600, 0, -200}, {500, 0, -200}, 100, true, false},
    };
    for (const stCase& c : cases) {
        const nsScreenArea::stArea area =
            nsScreenArea::OfProjector(Projector(c.eye, c.target), c.source, c.reach, Camera());
        EXPECT_EQ(area.isEmpty(), c.empty) << c.name;
        const bool whole = area.left == 0.0f && area.bottom == 0.0f && area.right == 1.0f && area.top == 1.0f;
        EXPECT_EQ(whole, c.whole) << c.name;
    }
    // Straight ahead the beam's axis falls in the middle, and its far end, 100 units on
    // and spread by 60°, keeps within the middle third.
    const nsScreenArea::stArea ahead =
        nsScreenArea::OfProjector(Projector({0, 0, -10}, {0, 0, -20}), {0, 0, -10}, 100, Camera());
    EXPECT_LT(ahead.left, 0.5f);
    EXPECT_GT(ahead.right, 0.5f);
    EXPECT_GT(ahead.left, 0.0f);
    EXPECT_LT(ahead.top, 1.0f);
}

TEST(ScreenArea, AUnionHoldsBothAndNothingAddsNothing)
{
    const nsScreenArea::stArea a = {0.1f, 0.2f, 0.3f, 0.4f};
    const nsScreenArea::stArea b = {0.5f, 0.0f, 0.6f, 0.3f};
    // The union takes the smaller left and bottom and the larger right and top. Two edges come
    // from each input, so returning either one unchanged would fail.
    const nsScreenArea::stArea both = nsScreenArea::Union(a, b);
    EXPECT_EQ(both.left, 0.1f);
    EXPECT_EQ(both.bottom, 0.0f);
    EXPECT_EQ(both.right, 0.6f);
    EXPECT_EQ(both.top, 0.4f);
    const nsScreenArea::stArea same = nsScreenArea::Union(nsScreenArea::None(), a);
    EXPECT_EQ(same.left, a.left);
    EXPECT_EQ(same.top, a.top);
    EXPECT_TRUE(nsScreenArea::None().isEmpty());
    EXPECT_FALSE(nsScreenArea::Whole().isEmpty());
}

}  // namespace
