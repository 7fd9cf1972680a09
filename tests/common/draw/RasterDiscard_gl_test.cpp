/*
 * Checks on a real GL context that a ScopedRasterDiscard drops draws and clears while it lives,
 * and that one made with false changes nothing. Both tests start from a black window, draw inside
 * the scope, and count the pixels read back once it has ended. They finish by clearing to black
 * again.
 */
#include "tests/support/common/RasterDiscard.h"

#include <gtest/gtest.h>

#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PixelProbe.h"

namespace {

class RasterDiscardTest : public GLTestContext {
protected:
    static void ClearTo(float red, float green, float blue)
    {
        glClearColor(red, green, blue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear colour goes back to GL's default, so a later plain glClear does not repeat
        // this one.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // A white quad over the whole window, through the fixed pipeline.
    static void DrawWhiteQuad()
    {
        // Identity matrices make ±1 the edges of the viewport. Both are pushed and popped, so the
        // caller's matrices survive, but the white colour stays set.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    static int WhitePixels()
    {
        const stPicture picture = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
        return CountPixels(picture, [](const stPicture::tRGBA& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; });
    }
};

// The driver takes the switch in our context without an error, drops both the quad and
// the clear while it holds, and draws again once the scope ends.
TEST_F(RasterDiscardTest, DrawsAndClearsNothingWhileItHoldsAndEverythingAfter)
{
    ClearTo(0.0f, 0.0f, 0.0f);
    {
        const ScopedRasterDiscard discard;
        EXPECT_TRUE(IsRasterDiscarded());
        EXPECT_EQ(glIsEnabled(GL_RASTERIZER_DISCARD), GL_TRUE);
        DrawWhiteQuad();
        // Red rather than black, so a clear that got through would show in the count of pixels
        // that are not black, as a leaked quad would.
        ClearTo(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_FALSE(IsRasterDiscarded());
    glFinish();
    const stPicture dropped = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
    EXPECT_EQ(CountPixels(dropped, [](const stPicture::tRGBA& p) { return p[0] != 0 || p[1] != 0 || p[2] != 0; }), 0);

    // The same quad now fills the window, which shows that the black result above came from the
    // discard and not from a quad that covers nothing.
    DrawWhiteQuad();
    EXPECT_EQ(WhitePixels(), SCREEN_W * SCREEN_H);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ClearTo(0.0f, 0.0f, 0.0f);
}

// The scope object exists here too, so the test tells its mere presence from the switch it was
// given.
TEST_F(RasterDiscardTest, MadeOffItLeavesTheDrawingAlone)
{
    ClearTo(0.0f, 0.0f, 0.0f);
    {
        const ScopedRasterDiscard discard(false);
        EXPECT_FALSE(IsRasterDiscarded());
        DrawWhiteQuad();
    }
    EXPECT_EQ(WhitePixels(), SCREEN_W * SCREEN_H);
    ClearTo(0.0f, 0.0f, 0.0f);
}

}  // namespace
