/*
 * Draws planes with two, three, four and one corners through the manager in a live GL context,
 * then queries GL to check that the surrounding state is unchanged.
 */
#include "race/coll/clPlaneHitManager.h"

#include <gtest/gtest.h>

#include "common/gl/GLInclude.h"
#include "tests/support/common/GLTestContext.h"

namespace {

using PlaneHitManagerDrawTest = GLTestContext;

TEST_F(PlaneHitManagerDrawTest, TheDeveloperViewLeavesTheGLStateAsItFoundIt)
{
    clPlaneHitManager::stPlane planes[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 2},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 3},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4},
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
    };
    const clPlaneHitManager manager({planes, 4}, 0);
    // Depth test, culling and the colour are set away from GL's defaults, so a draw() that reset
    // them instead of restoring them would fail.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    manager.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Starts false so that only a real answer from GL passes; the expected GL_TRUE is GL's initial
    // mask.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[3], 1.0f);
}

}  // namespace
