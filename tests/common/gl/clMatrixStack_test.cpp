/*
 * Checks that clMatrixStack keeps a separate list of recorded operations for each matrix type and
 * that the matrix it returns is the outcome of replaying them. Tests record through the type
 * chosen with setType, modelview unless changed, then compare the result, the record count and the
 * changed flag. The counts matter as much as the matrices, because the list has a fixed limit and
 * loads must not fill it.
 */
#include "common/gl/clMatrixStack.h"

#include <gtest/gtest.h>

using nsSystem::nsMath::clMatrix44f;

namespace {

clMatrix44f Translation(float x, float y, float z)
{
    // Elements 12 to 14 hold the translation, the column-major layout that GL uses.
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

clMatrix44f Scale(float s)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = m.m[5] = m.m[10] = s;
    return m;
}

// Copies the 16 values out, so a result kept for later, such as `before`, does not depend on what
// the returned pointer shows after more operations.
clMatrix44f Current(const clMatrixStack& stack, int type = clMatrixStack::TYPE_MODELVIEW)
{
    clMatrix44f m;
    const float* values = stack.getMatrix(type);
    for (int i = 0; i < 16; ++i) {
        m.m[i] = values[i];
    }
    return m;
}

}  // namespace

TEST(clMatrixStack, ProductFollowsRecordOrder)
{
    clMatrixStack stack;
    stack.multMatrix(Translation(1, 0, 0));
    stack.multMatrix(Scale(2));
    EXPECT_EQ(Current(stack), Translation(1, 0, 0) * Scale(2));
    EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW), 2);
}

TEST(clMatrixStack, PopAfterLoadIdentityRestoresTheMatrixBeforeThePush)
{
    clMatrixStack stack;
    stack.multMatrix(Translation(0, 3, 0));
    const clMatrix44f before = Current(stack);
    stack.pushMatrix();
    stack.multMatrix(Scale(4));
    // The identity comes after the push, so it may not discard what was recorded earlier: the pop
    // still needs the translation by 3.
    stack.loadIdentity();
    stack.multMatrix(Translation(7, 7, 7));
    EXPECT_EQ(Current(stack), Translation(7, 7, 7));
    stack.popMatrix();
    EXPECT_EQ(Current(stack), before);
    EXPECT_TRUE(stack.isChanged(clMatrixStack::TYPE_MODELVIEW));
}

TEST(clMatrixStack, RepeatedLoadsKeepTheRecordCountConstant)
{
    clMatrixStack stack;
    stack.loadMatrix(Scale(2));
    stack.loadMatrix(Scale(3));
    const int count = stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW);
    EXPECT_EQ(count, 3);  // multiply, identity, multiply
    // If each load simply added an identity and a multiply, 100 rounds would take the count from 3
    // to 203. It stays at 3 because a new load takes the place of the previous one.
    for (int i = 0; i < 100; ++i) {
        stack.loadMatrix(Translation(static_cast<float>(i), 0, 0));
        EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW), count);
    }
    EXPECT_EQ(Current(stack), Translation(99, 0, 0));
}

// The saving made for repeated loads must stop at a push: dropping the first load here would leave
// the pop nothing to return to.
TEST(clMatrixStack, LoadAfterPushKeepsThePushedState)
{
    clMatrixStack stack;
    stack.loadMatrix(Scale(2));
    stack.pushMatrix();
    stack.loadMatrix(Scale(5));
    EXPECT_EQ(Current(stack), Scale(5));
    stack.popMatrix();
    EXPECT_EQ(Current(stack), Scale(2));
}

TEST(clMatrixStack, PopWithoutPushChangesNothing)
{
    clMatrixStack stack;
    stack.multMatrix(Scale(2));
    stack.popMatrix();
    // The unmatched pop is not recorded either, so the count still shows just the multiply.
    EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW), 1);
    EXPECT_EQ(Current(stack), Scale(2));
}

TEST(clMatrixStack, TypesKeepSeparateRecords)
{
    clMatrixStack stack;
    stack.setType(clMatrixStack::TYPE_PROJECTION);
    stack.multMatrix(Scale(3));
    stack.setType(clMatrixStack::TYPE_TEXTURE0 + 2);
    stack.multMatrix(Translation(0, 0, 1));
    EXPECT_EQ(Current(stack, clMatrixStack::TYPE_PROJECTION), Scale(3));
    EXPECT_EQ(Current(stack, clMatrixStack::TYPE_TEXTURE0 + 2), Translation(0, 0, 1));
    EXPECT_EQ(Current(stack), clMatrix44f::identity());
    // Modelview was never selected for an operation, so work on the other types must not flag it.
    EXPECT_FALSE(stack.isChanged(clMatrixStack::TYPE_MODELVIEW));
}

TEST(clMatrixStack, ClearMarksUsedTypesChangedAndEmptiesThem)
{
    clMatrixStack stack;
    stack.multMatrix(Scale(2));
    stack.clearMatrix();
    EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW), 0);
    // An emptied type that was in use counts as changed, since its matrix has gone from a scale to
    // identity; projection had no records and stays unflagged.
    EXPECT_TRUE(stack.isChanged(clMatrixStack::TYPE_MODELVIEW));
    EXPECT_FALSE(stack.isChanged(clMatrixStack::TYPE_PROJECTION));
    EXPECT_EQ(Current(stack), clMatrix44f::identity());
}

TEST(clMatrixStack, RecordsBeyondTheLimitAreDroppedWithoutTouchingOtherTypes)
{
    clMatrixStack stack;
    stack.setType(clMatrixStack::TYPE_PROJECTION);
    // The last 10 pushes find the list full. Checking modelview as well shows that they did not
    // spill into another type's records.
    for (int i = 0; i < clMatrixStack::RECORD_MAX + 10; ++i) {
        stack.pushMatrix();
    }
    EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_PROJECTION), clMatrixStack::RECORD_MAX);
    EXPECT_EQ(stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW), 0);
    EXPECT_EQ(Current(stack, clMatrixStack::TYPE_MODELVIEW), clMatrix44f::identity());
}

TEST(clMatrixStack, TypeOutsideTheTableRecordsNothing)
{
    clMatrixStack stack;
    // 12 is not a valid type: operations recorded under it are discarded, and asking for its
    // matrix gives identity instead of reading past the table.
    stack.setType(12);
    stack.multMatrix(Scale(2));
    stack.pushMatrix();
    for (int t = 0; t < clMatrixStack::TYPE_MAX; ++t) {
        EXPECT_EQ(stack.getRecordCount(t), 0);
    }
    EXPECT_EQ(Current(stack, 12), clMatrix44f::identity());
}
