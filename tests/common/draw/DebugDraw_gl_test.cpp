/*
 * Draws with the debug helpers on a real GL context and checks what they leave behind: pixels of
 * the back buffer, GL switches, the current colour and raster position, and the glpack matrices.
 * The first two tests set some of that state to the opposite of what they expect before they draw,
 * so a default value cannot pass for the helpers' work.
 */
#include "common/draw/DebugDraw.h"

#include <gtest/gtest.h>

#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"

namespace {

class DebugDrawTest : public GLTestContext {};

// A single row needs no padding, so three bytes are enough whatever the pack alignment. Both
// coordinates count from the bottom left, as GL window coordinates do.
unsigned char GreenAt(int x, int y)
{
    unsigned char pixel[3] = {};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    return pixel[1];
}

}  // namespace

TEST_F(DebugDrawTest, DrawScreenCoversTheViewportAndLeavesItsStateBehind)
{
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glpackMatrixMode(GL_PROJECTION);
    glpackTranslatef(5.0f, 0.0f, 0.0f);  // would push the quad off screen if kept
    glpackMatrixMode(GL_MODELVIEW);
    glColor4f(0, 1, 0, 1);
    DrawScreen();
    EXPECT_EQ(GreenAt(1, 1), 255);
    EXPECT_EQ(GreenAt(1359, 767), 255);

    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_ALWAYS);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    for (GLenum capability : {GL_BLEND, GL_LIGHTING, GL_CULL_FACE, GL_DEPTH_TEST, GL_COLOR_MATERIAL}) {
        EXPECT_TRUE(glIsEnabled(capability)) << capability;
    }
    // Element 12 is the x translation of a column-major matrix. Finding the 5 there shows that
    // DrawScreen put the caller's projection back after drawing its own quad.
    float projection[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[12], 5.0f);
}

TEST_F(DebugDrawTest, LinesLeaveLightingAndCullingOff)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    const clVector3f points[3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0}};
    DrawLineArray(points, 3, clVector4f{1, 0, 0, 1});
    DrawLine(clVector3f{0, 0, 0}, clVector3f{1, 1, 0}, clVector4f{1, 1, 1, 1});
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DebugDrawTest, DrawStringPlacesTheRasterPositionByLines)
{
    // The raster position is in window coordinates, so the expected y is measured down from this
    // height.
    glViewport(0, 0, 640, 480);
    char text[] = "one\ntwo";
    DrawString(10, 2, text);
    float position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 10.0f);
    // Lines are 18 pixels high and y counts from the bottom: 480 less 36 for starting at row 2, 18
    // for the newline and another 18 gives 408.
    EXPECT_FLOAT_EQ(position[1], 480.0f - 18 * 2 - 18 - 18);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // No record left means that the projection pushes made for the text were all popped.
    EXPECT_EQ(GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_PROJECTION), 0);
}
