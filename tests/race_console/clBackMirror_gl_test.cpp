/*
 * Draws coloured squares between the mirror's bind and unbind, lets the mirror put its strip on
 * the screen and reads the pixels back. The fixture sets up an ordinary camera view and clears the
 * window to black, so every lit pixel afterwards comes from the mirror. The order bind, scene,
 * unbind, draw matters, and the last test checks that unbind hands back the view and matrix that
 * bind replaced.
 */
#include "race_console/clBackMirror.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The strip: Position (680, 40), Size (256, 64).
constexpr int STRIP_X = 552;
// The strip's corner lies half its size from its centre: 680 - 256 / 2 = 552 across and 40 - 64 /
// 2 = 8 down.
constexpr int STRIP_Y = 8;
constexpr int STRIP_W = 256;
constexpr int STRIP_H = 64;

bool IsRed(const stPicture::tRGBA& c) { return c[0] > 128 && c[1] < 64 && c[2] < 64; }
bool IsGreen(const stPicture::tRGBA& c) { return c[1] > 128 && c[0] < 64 && c[2] < 64; }
bool IsLit(const stPicture::tRGBA& c) { return c[0] != 0 || c[1] != 0 || c[2] != 0; }

class BackMirrorTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
        m_view.setFrustum();
        m_view.setupView();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The static pointer would otherwise outlive m_view, which is destroyed with the fixture.
        clMMVIEW::active = nullptr;
        m_stack.reset();
    }

    // A flat square of half size 3 facing the camera's axis at (x, 0, z) of the world.
    static void Square(float x, float z, float r, float g)
    {
        // Texturing and lighting would alter the plain colours the pixel checks look for. Culling
        // is off because squares on opposite sides of the camera show it opposite windings.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glColor4f(r, g, 0.0f, 1.0f);
        glpackBegin(GL_QUADS);
        glVertex3f(x - 3.0f, -3.0f, z);
        glVertex3f(x + 3.0f, -3.0f, z);
        glVertex3f(x + 3.0f, 3.0f, z);
        glVertex3f(x - 3.0f, 3.0f, z);
        glEnd();
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_stack;
    clMMVIEW m_view{0, 0, 1360, 768, 60.0f, 1.0f, 1000.0f};
};

TEST_F(BackMirrorTest, TheStripShowsWhatLiesBehindTheCameraAndNothingElse)
{
    clBackMirror mirror;
    mirror.bind();
    // Red stands behind the camera at +z and green in front of it at -z, so only red may reach the
    // strip.
    Square(0.0f, 30.0f, 1.0f, 0.0f);
    Square(0.0f, -30.0f, 0.0f, 1.0f);
    mirror.unbind();
    mirror.draw();

    const stPicture strip = ReadScreenRegion(STRIP_X, STRIP_Y, STRIP_W, STRIP_H);
    EXPECT_GT(CountPixels(strip, IsRed), 0);
    EXPECT_EQ(CountPixels(strip, IsGreen), 0);
    const stPicture screen = ReadScreenRegion(0, 0, 1360, 768);
    // Equal counts mean that no pixel outside the strip was lit.
    EXPECT_EQ(CountPixels(screen, IsLit), CountPixels(strip, IsLit));
}

TEST_F(BackMirrorTest, ASquareBehindToTheRightLandsInTheStripsRightHalf)
{
    clBackMirror mirror;
    mirror.bind();
    // The square spans x from 9 to 15. A camera merely turned round would see it on its left; a
    // mirror keeps it on the right.
    Square(12.0f, 30.0f, 1.0f, 0.0f);
    mirror.unbind();
    mirror.draw();

    EXPECT_EQ(CountPixels(ReadScreenRegion(STRIP_X, STRIP_Y, STRIP_W / 2, STRIP_H), IsRed), 0);
    EXPECT_GT(CountPixels(ReadScreenRegion(STRIP_X + STRIP_W / 2, STRIP_Y, STRIP_W / 2, STRIP_H), IsRed), 0);
}

TEST_F(BackMirrorTest, UnbindReturnsToTheEarlierViewAndModelViewMatrix)
{
    // A matrix other than the identity, so that an unbind that merely loaded the identity would be
    // caught.
    glpackTranslatef(1.0f, 2.0f, 3.0f);
    glpackRotatef(30.0f, 0.0f, 1.0f, 0.0f);
    float before[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, before);

    clBackMirror mirror;
    mirror.bind();
    EXPECT_NE(clMMVIEW::active, &m_view);
    mirror.unbind();

    EXPECT_EQ(clMMVIEW::active, &m_view);
    float after[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    }
}

}  // namespace
