/*
 * Checks how maskCoordinates expresses the four corners of a picture in the texture coordinates of
 * a mask, and what a dummy box keeps of the matrix and colours given to it. Placed turns six
 * floats into a box, and the mask tests pass two boxes with their sizes and read back u and v for
 * each corner.
 */
#include "common/sprite/clSpriteMask.h"

#include <gtest/gtest.h>

namespace {

clSpriteAnimeDummyBox Placed(float a, float b, float tx, float c, float d, float ty)
{
    clSpriteAnimeDummyBox box;
    const float matrix[6] = {a, b, tx, c, d, ty};
    box.setMatrix(matrix);
    return box;
}

TEST(SpriteMask, AMaskOnThePictureCoversItExactly)
{
    const clSpriteAnimeDummyBox box = Placed(1.0f, 0.0f, 40.0f, 0.0f, 1.0f, 30.0f);
    float uv[4][2];
    clSpriteMask::maskCoordinates(box, 64.0f, 32.0f, box, 64.0f, 32.0f, uv);
    const float expected[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(uv[k][0], expected[k][0]) << k;
        EXPECT_FLOAT_EQ(uv[k][1], expected[k][1]) << k;
    }
}

TEST(SpriteMask, AShiftedMaskShiftsTheCoordinates)
{
    const clSpriteAnimeDummyBox picture = Placed(1.0f, 0.0f, 40.0f, 0.0f, 1.0f, 30.0f);
    const clSpriteAnimeDummyBox mask = Placed(1.0f, 0.0f, 72.0f, 0.0f, 1.0f, 30.0f);
    float uv[4][2];
    clSpriteMask::maskCoordinates(picture, 64.0f, 32.0f, mask, 64.0f, 32.0f, uv);
    // The mask starts 32 to the right of the picture and is 64 wide, so the left edge gives (40 -
    // 72) / 64 = -0.5 and the right edge (104 - 72) / 64 = 0.5. The negative value must come
    // through unclamped.
    EXPECT_FLOAT_EQ(uv[0][0], -0.5f);
    EXPECT_FLOAT_EQ(uv[1][0], 0.5f);
    EXPECT_FLOAT_EQ(uv[2][1], 1.0f);
}

TEST(SpriteMask, TheDummyBoxRecordsItsPlacement)
{
    clSpriteAnimeDummyBox box = Placed(2.0f, 0.5f, 10.0f, 0.25f, 3.0f, 20.0f);
    EXPECT_TRUE(box.isMatrixType());
    EXPECT_FLOAT_EQ(box.m_position[0], 10.0f);
    EXPECT_FLOAT_EQ(box.m_position[1], 20.0f);
    // The scale is the diagonal of the matrix, entries 0 and 4; the 0.5 and 0.25 beside it do not
    // enter.
    EXPECT_FLOAT_EQ(box.m_scale[0], 2.0f);
    EXPECT_FLOAT_EQ(box.m_scale[1], 3.0f);
    box.setColorTransform(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(box.m_multiply[3], 4);
    EXPECT_EQ(box.m_add[0], 5);
    clSpriteMask mask;
    EXPECT_FALSE(mask.isActive());
    mask.init(5, 9, &box, &box);
    EXPECT_TRUE(mask.isActive());
}

}  // namespace
