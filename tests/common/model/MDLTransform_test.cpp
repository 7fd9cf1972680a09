/*
 * Checks MDLTransform::matrix() against the same product worked out in doubles from separate
 * factors, and value() against the three arrays it numbers. Make fills a transform, Composed
 * multiplies its factors through Rotation and Multiply, and the test compares the sixteen elements
 * one by one.
 */
#include "common/model/MDLTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using tMatrix = std::array<double, 16>;  // column-major

// The product a·b, which applies b to a point first and a second. Element (row, column) lies at
// column * 4 + row, and the result must start zeroed because the inner loop adds to it.
tMatrix Multiply(const tMatrix& a, const tMatrix& b)
{
    tMatrix result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 4; ++k) {
                result[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
            }
        }
    }
    return result;
}

tMatrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// A rotation by `angle` about one axis, built by hand: the elements of the other two
// axes take the cosine and sine.
tMatrix Rotation(int axis, double angle)
{
    tMatrix m = Identity();
    // For axis 2 these are 0 and 1, so the sine lands in m[1] and its negative in m[4], which
    // turns x towards y.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    m[a * 4 + a] = std::cos(angle);
    m[a * 4 + b] = std::sin(angle);
    m[b * 4 + a] = -std::sin(angle);
    m[b * 4 + b] = std::cos(angle);
    return m;
}

// T·Rz·Ry·Rx·S composed from its factors.
tMatrix Composed(const MDLTransform& t)
{
    tMatrix scale = Identity();
    tMatrix translate = Identity();
    for (int i = 0; i < 3; ++i) {
        // Steps of 5 walk the diagonal, 0, 5 and 10; the translation fills the fourth column from
        // element 12.
        scale[i * 5] = t.scale[i];
        translate[12 + i] = t.translate[i];
    }
    return Multiply(translate, Multiply(Rotation(2, t.rotate[2]),
                                        Multiply(Rotation(1, t.rotate[1]), Multiply(Rotation(0, t.rotate[0]), scale))));
}

MDLTransform Make(std::array<float, 3> scale, std::array<float, 3> rotate, std::array<float, 3> translate)
{
    MDLTransform t;
    t.scale = scale;
    t.rotate = rotate;
    t.translate = translate;
    return t;
}

TEST(MDLTransformMatrix, IsScaleThenRotateXYZThenTranslateInColumnMajorOrder)
{
    // Single factors come first, so a failure points at one of them; the mixed cases then depend
    // on the order of the factors.
    const MDLTransform cases[] = {
        Make({1, 1, 1}, {0, 0, 0}, {0, 0, 0}),
        Make({2, 3, 4}, {0, 0, 0}, {5, -6, 7}),
        Make({1, 1, 1}, {0.5f, 0, 0}, {0, 0, 0}),
        Make({1, 1, 1}, {0, 0.7f, 0}, {0, 0, 0}),
        Make({1, 1, 1}, {0, 0, -1.2f}, {0, 0, 0}),
        Make({0.5f, 2, -1}, {0.3f, -1.1f, 2.5f}, {1, 2, 3}),
        Make({1, 1, 1}, {3.0f, 1.5f, -2.0f}, {-0.25f, 0.5f, 10}),
    };
    for (const MDLTransform& t : cases) {
        const std::array<float, 16> matrix = t.matrix();
        const tMatrix expected = Composed(t);
        for (int i = 0; i < 16; ++i) {
            // matrix() returns floats and the expected values are doubles, so they agree only
            // within rounding.
            EXPECT_NEAR(matrix[i], expected[i], 1e-5) << "element " << i;
        }
    }
}

TEST(MDLTransformMatrix, QuarterTurnAboutZTakesXToY)
{
    // The angle is half of pi rounded to a float. The first column, where the x axis goes, must
    // come out as (0, 1, 0).
    const std::array<float, 16> m = Make({1, 1, 1}, {0, 0, 1.5707964f}, {0, 0, 0}).matrix();
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[1], 1.0f, 1e-6);
    EXPECT_NEAR(m[4], -1.0f, 1e-6);
    EXPECT_NEAR(m[5], 0.0f, 1e-6);
}

TEST(MDLTransformValue, NumbersTheNineValuesInFileOrder)
{
    // Values 0 to 2 are the scale, 3 to 5 the rotation and 6 to 8 the translation.
    MDLTransform t = Make({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.value(i), static_cast<float>(i + 1));
    }
    // value() gives access to the element itself: 7 is 6 + 1, so the write must land in
    // translate[1].
    t.value(7) = -8.0f;
    EXPECT_EQ(t.translate[1], -8.0f);
}

}  // namespace
