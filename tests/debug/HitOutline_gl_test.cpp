/*
 * Checks the vehicle's hit outline: where its corners land in the world, and the height text
 * printed with it. Corners is tested as plain arithmetic on a turned and moved matrix, with and
 * without hit data; Draw needs the GL fixture and is read back through the console page.
 */
#include "debug/HitOutline.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/GLTestContext.h"

namespace {

// A quarter turn about the vertical (x to -z, z to x) at (100, 5, -40).
clMatrix TurnedAt()
{
    clMatrix m{};
    m.m[2] = -1.0f;
    m.m[5] = 1.0f;
    m.m[8] = 1.0f;
    m.m[12] = 100.0f;
    m.m[13] = 5.0f;
    m.m[14] = -40.0f;
    m.m[15] = 1.0f;
    return m;
}

TEST(HitOutline, TheCornersTurnInTheGroundPlaneAndStandTwelveAboveThePosition)
{
    cchc::stHitData hit{};
    hit.corner[0] = {1.0f, 50.0f, 3.0f};
    hit.corner[1] = {-1.0f, -50.0f, 3.0f};
    hit.corner[2] = {-1.0f, 0.0f, -2.0f};
    hit.corner[3] = {1.0f, 0.0f, -2.0f};
    struct Case {
        const cchc::stHitData* hit;
        float x0, z0, x2, z2;  // corners 0 and 2 in the vehicle's frame
    };
    // Without hit data a built-in rectangle is used, whose corner 0 is (2, 12) and corner 2 is
    // (-2, -7).
    for (const Case& c : {Case{nullptr, 2.0f, 12.0f, -2.0f, -7.0f}, Case{&hit, 1.0f, 3.0f, -1.0f, -2.0f}}) {
        const auto corners = nsHitOutline::Corners(TurnedAt(), c.hit);
        for (const stVector3& corner : corners) {
            EXPECT_FLOAT_EQ(corner.y, 5.0f + 12.0f) << "whatever the corner's height";
        }
        // The turn sends local z to world x and local x to minus world z. For the built-in corner
        // 0 that gives x = 100 + 12 = 112 and z = -40 - 2 = -42.
        EXPECT_FLOAT_EQ(corners[0].x, 100.0f + c.z0);
        EXPECT_FLOAT_EQ(corners[0].z, -40.0f - c.x0);
        EXPECT_FLOAT_EQ(corners[2].x, 100.0f + c.z2);
        EXPECT_FLOAT_EQ(corners[2].z, -40.0f - c.x2);
    }
}

using HitOutlineDraw = GLTestContext;

TEST_F(HitOutlineDraw, TheHeightReadOutIsTheMatrixHeightAndThreePointThree)
{
    ConsolePage page(8);
    nsHitOutline::Draw(TurnedAt(), nullptr);
    // 5 + 3.3 printed with six decimals; the twelve added to the corners plays no part in this
    // text.
    EXPECT_EQ(ConsolePage::line(14, 1), "player height[8.300000]");
}

}  // namespace
