/*
 * Draws small scenes of grey rectangles into the sequence buffer, runs single passes of the screen
 * effect over them and checks the pixels read back. The fixture writes the script and the textures
 * first, and each test then makes its own effect, which takes its settings from them. The blur and
 * the drift burst also need a copy of an earlier picture, so those tests paint, copy with
 * flipBlur, paint again and only then draw. Painting leaves the sequence buffer bound for the pass
 * and the reading, and the tests unbind it at the end.
 */
#include "effect/clScreenEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "effect/clEffectManager.h"
#include "effect/clGlowList.h"
#include "effect/clScreenEffectDash.h"
#include "effect/clScreenEffectLine.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/effect/ScreenEffectTextureWriter.h"

namespace {

constexpr int W = 1360;
constexpr int H = 768;

// Full blur rates, and the glow on with bloom 1, exposure 1, no contrast.
std::string Script(int useHdr)
{
    // The rate functions return 1 whatever they are given, so the results depend on the test's own
    // settings. Only USE_HDR varies, and 0 turns the glow off.
    return "function GetBlurSpeedRate(c) return 1 end\n"
           "function GetBlurMaxRate(c) return 1 end\n"
           "function GetBlurRunRate(c) return 1 end\n"
           "USE_HDR = " +
           std::to_string(useHdr) +
           "\n"
           "function GetHDRIBloomRate(c) return 1 end\n"
           "function GetHDRIExposure(c) return 1 end\n";
}

// The graphic frame and the shader and render-target tables in a working folder with the
// program's shaders, the screen effect's textures and the test's script; the scene is
// drawn into the sequence buffer.
class ScreenEffectGLTest : public DrawTestScene {
protected:
    // The effect itself is not made here, so that a test can replace the script before
    // constructing one.
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteScreenEffectTextures(m_work.path());
        writeScript(Script(1));
        m_sequence = clGraphicFrame::getInstance()->getBuffer();
    }
    void TearDown() override
    {
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    void writeScript(const std::string& text) const
    {
        // Overwrites any earlier script; an effect made before the call is not expected to notice.
        WriteDataFile(m_work.path().string(), clScreenEffect::SCRIPT, text);
    }

    // The sequence buffer bound, black, with rectangles (pixels, top-left origin) in grey
    // levels.
    struct stRect {
        int x, y, w, h;
        float grey;
    };
    // Sets every state it depends on, because a pass run before may have left blending, culling or
    // the alpha test on. The depth is cleared along with the colour, so nothing from the last
    // frame can hide a rectangle.
    void paint(const std::vector<stRect>& rects) const
    {
        m_sequence->bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // Bottom and top are swapped, which puts y = 0 at the upper edge, and one unit is one
        // pixel.
        glpackOrtho(0.0, W, H, 0.0, -1.0, 1.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        GLSetRenderMatrix();
        for (const stRect& r : rects) {
            glColor4f(r.grey, r.grey, r.grey, 1.0f);
            glRecti(r.x, r.y, r.x + r.w, r.y + r.h);
        }
    }
    stPicture drawn() const { return ReadDrawnRegion(0, 0, W, H); }
    // One channel is enough, since the rectangles are painted with equal red, green and blue.
    static int Grey(const stPicture& picture, int x, int y) { return picture.at(x, y)[1]; }

    std::unique_ptr<GraphicFrameStack> m_stack;
    clFrameBufferObject* m_sequence = nullptr;
};

// The copy and the frame under it are given different pictures, so each sampled point tells which
// of the two it came from.
TEST_F(ScreenEffectGLTest, TheBlurShowsThePreviousCopySmearedOutwardFromBelowTheMiddle)
{
    clScreenEffect screen;
    ASSERT_NE(screen.getBlurBuffer(), nullptr);
    // The copy has half the size in each direction, 680 by 384.
    EXPECT_EQ(screen.getBlurBuffer()->getWidth(), W / 2);
    EXPECT_EQ(screen.getBlurBuffer()->getHeight(), H / 2);
    // A white band along the bottom is copied; the next frame is white on the right.
    paint({{0, H - 100, W, 100, 1.0f}});
    // Only the band is in the copy. The frame painted next is never copied before the blur is
    // drawn, so white at the lower left can come from nowhere else.
    screen.flipBlur();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), m_sequence) << "the copy gives the binding back";
    paint({{W / 2, 0, W / 2, H, 1.0f}});
    screen.setBlurForce(1.0f);
    screen.draw(clScreenEffect::ID_BLUR);
    const stPicture blurred = drawn();
    EXPECT_GT(Grey(blurred, 10, H - 10), 240) << "bottom left: the band at full strength";
    EXPECT_GT(Grey(blurred, 200, H - 140), 30) << "above the band: the band's streaks reach in";
    EXPECT_LT(Grey(blurred, 10, 10), 10) << "top left";
    // This corner is white in the new frame and black in the copy, so a value under 200 shows that
    // the blur covers the picture and does not just add light to it.
    EXPECT_LT(Grey(blurred, W - 10, 10), 200) << "top right: the copy's black laid over this frame's white";
    // The point lies 40 pixels right of the middle, still on the white half, and must keep nearly
    // all of its brightness.
    EXPECT_GT(Grey(blurred, W / 2 + 40, static_cast<int>(H * 0.4f)), 240) << "next to the centre the blur is faint";
    screen.setBlurForce(0.0f);
    // The copy still holds the white band, so a black reading proves that strength 0 keeps it out.
    paint({});
    screen.draw(clScreenEffect::ID_BLUR);
    EXPECT_LT(Grey(drawn(), 10, H - 10), 5) << "no strength, no blur";
    screen.flipBlur();
    m_sequence->unbind();
    EXPECT_EQ(screen.getBlurCopies(), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenEffectGLTest, AWhiteSquareGlowsWhileFarPixelsAndGreyStayAndTheSameFrameReadsTheSame)
{
    clScreenEffect screen;
    // The white square covers 630 to 730 across and 334 to 434 down, with its centre at (680,
    // 384). The grey one is far enough away to stay out of its glow.
    const std::vector<stRect> scene = {{630, 334, 100, 100, 1.0f}, {40, 40, 100, 100, 0.5f}};
    std::vector<stPicture> frames;
    // The same scene is drawn twice. Light carried over from the first frame would make the second
    // brighter and break the exact comparison below.
    for (int frame = 0; frame < 2; ++frame) {
        paint(scene);
        screen.draw(clScreenEffect::ID_HDR);
        frames.push_back(drawn());
    }
    const stPicture& picture = frames[0];
    EXPECT_GT(Grey(picture, 680, 384), 250) << "the square";
    // Column 618 is 12 pixels outside the square and was painted black, so any light there is
    // glow.
    EXPECT_GT(Grey(picture, 630 - 12, 384), 8) << "its glow beside it";
    EXPECT_GT(Grey(picture, 680, 334 - 12), 8) << "and above it";
    EXPECT_LE(Grey(picture, 1300, 700), 2) << "far away";
    // Half grey is 128 of 255. It must come through unchanged, as the glow is meant for bright
    // parts only.
    EXPECT_NEAR(Grey(picture, 90, 90), 128, 3) << "grey is not washed out";
    EXPECT_EQ(picture.rgba, frames[1].rgba);
    m_sequence->unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenEffectGLTest, WithTheGlowOffThePictureIsUnchanged)
{
    // Replaces the script from SetUp before the effect is constructed.
    writeScript(Script(0));
    clScreenEffect screen;
    paint({{630, 334, 100, 100, 1.0f}, {40, 40, 100, 100, 0.5f}});
    const stPicture before = drawn();
    screen.update(clScreenEffect::ID_HDR);
    screen.draw(clScreenEffect::ID_HDR);
    // Compared byte for byte, since a pass that is off must not even cause a rounding difference.
    EXPECT_EQ(drawn().rgba, before.rgba);
    m_sequence->unbind();
}

TEST_F(ScreenEffectGLTest, SpeedLinesDrawAtTheEdgesAndEveryPassGivesTheStateBack)
{
    clScreenEffect screen;
    screen.setSpeed(200.0f);
    screen.setSpeedBlur(0.8f);
    screen.setDrift(0, 3, 40, true);
    // The lines fade in over several updates; after 20 their alpha has reached the full 1 that is
    // checked next.
    for (int frame = 0; frame < 20; ++frame) {
        screen.update(clScreenEffect::ID_ALL);
    }
    EXPECT_FLOAT_EQ(screen.getLine().getAlpha(), 1.0f);
    paint({});
    screen.draw(clScreenEffect::ID_LINE);
    const stPicture lines = drawn();
    // The scene was painted black, so each pixel above 30 was drawn by the line pass.
    const int edge = CountPixels(lines, [](const stPicture::tRGBA& p) { return p[1] > 30; });
    EXPECT_GT(edge, 1000) << "streaks";
    EXPECT_LT(Grey(lines, W / 2, H / 2), 10) << "clear in the middle";
    // The white-out has nothing to show: the picture stays as the lines left it.
    screen.draw(clScreenEffect::ID_WHITE);
    EXPECT_EQ(drawn().rgba, lines.rgba) << "the white-out draws nothing";

    // Gives the passes that read the earlier picture a copy to work with before they are drawn one
    // by one.
    screen.flipBlur();
    // Fixes the active texture unit at a known value, so that a pass leaving another one active is
    // noticed.
    glpackActiveTexture(GL_TEXTURE0);
    GLint before[3] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &before[0]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &before[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &before[2]);
    // One bit at a time, so that a failure names the pass that caused it. The state is compared
    // with the values from before the first pass, so a change made by one would also show in those
    // after it.
    for (const int mask : {0x01, 0x02, 0x04, 0x08, 0x10}) {
        screen.draw(mask);
        GLint after[3] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &after[0]);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &after[1]);
        glGetIntegerv(GL_CURRENT_PROGRAM, &after[2]);
        EXPECT_EQ(std::vector<GLint>(before, before + 3), std::vector<GLint>(after, after + 3)) << mask;
        // The buffer class keeps its own record of what is bound, and this must agree with
        // OpenGL's binding checked above.
        EXPECT_EQ(clFrameBufferObject::getCurrent(), m_sequence) << mask;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << mask;
    }
    m_sequence->unbind();
}

TEST_F(ScreenEffectGLTest, WithoutLiveSpritesTheBurstSetsNoStateAndTheFlashStillShows)
{
    clScreenEffect screen;
    // At this force one update gives no live sprite, so the burst has nothing to draw.
    screen.setDriftForce(2);
    screen.update(clScreenEffect::ID_DASH);
    EXPECT_EQ(screen.getDash().getLiveCount(), 0);
    // All three are switched off first, so a pass that sets them up without sprites to draw would
    // be caught.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    screen.draw(clScreenEffect::ID_DASH);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    // The flash is updated apart from the sprites, so its fade has begun although none is alive.
    EXPECT_LT(screen.getDash().getFlash().getFade(), 1.0f) << "the flash fades";
}

TEST_F(ScreenEffectGLTest, TheBurstBendsThePictureUnderItsSprites)
{
    clScreenEffect screen;
    // The left half is white in the copy only. The scene is painted black again before the burst
    // is drawn, so bright pixels must have been fetched from the copy by the sprites.
    paint({{0, 0, W / 2, H, 1.0f}});
    screen.flipBlur();
    screen.setDriftForce(4);
    for (int frame = 0; frame < 3; ++frame) {
        screen.update(clScreenEffect::ID_DASH);
    }
    // Stops the test here if there are no sprites, as the pixel count below would then say nothing
    // about the bending.
    ASSERT_GT(screen.getDash().getLiveCount(), 0);
    paint({});
    screen.draw(clScreenEffect::ID_DASH);
    const stPicture bent = drawn();
    EXPECT_GT(CountPixels(bent, [](const stPicture::tRGBA& p) { return p[1] > 30; }), 100);
    m_sequence->unbind();
    // Puts the culled face and the alpha test back, so the burst's settings do not reach later
    // drawing.
    glpackCullFace(GL_BACK);
    glDisable(GL_ALPHA_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenEffectGLTest, AGlowBehindNearerSceneryAddsNothing)
{
    // Owns both the glow list and the depth copy that the glow pass uses, so it must live as long
    // as the screen effect draws.
    clEffectManager effects(0, false);
    clScreenEffect screen;
    WriteModelFile(m_work.path(), "data/model/glow_quad.bin", QuadModel());
    clDrawObject quad("data/model/glow_quad.bin", false, false, false);
    // Two frames: each glow meets its own frame's scenery.
    for (int frame = 0; frame < 2; ++frame) {
        // The left half of the scene lies at window depth 0.25, the right half is empty.
        paint({});
        // OpenGL writes no depth while the depth test is off, and paint switches it off. With
        // GL_ALWAYS the quad then writes its depth whatever is there.
        glEnable(GL_DEPTH_TEST);
        glpackDepthFunc(GL_ALWAYS);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        GLSetRenderMatrix();
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        // With identity matrices z = -0.5 becomes window depth (-0.5 + 1) / 2 = 0.25. The right
        // half keeps the cleared depth of 1.
        glVertex3f(-1.0f, -1.0f, -0.5f);
        glVertex3f(0.0f, -1.0f, -0.5f);
        glVertex3f(0.0f, 1.0f, -0.5f);
        glVertex3f(-1.0f, 1.0f, -0.5f);
        glEnd();
        // Must come after the scenery and before the glow is drawn, because the glow is tested
        // against this copy of the depth.
        effects.flipDepth();
        // A green glow over the whole screen at window depth 0.5.
        nsSystem::nsMath::clMatrix44f whole = nsSystem::nsMath::clMatrix44f::identity();
        // Doubles the quad so that it covers the screen. Its z stays 0, which is window depth 0.5:
        // behind the left half's 0.25 and in front of the empty right half.
        whole.m[0] = 2.0f;
        whole.m[5] = 2.0f;
        // The list gets the addresses of the model and the matrix, so both are kept alive until
        // the draw below.
        effects.m_glow_list->push(&quad, &whole);
        screen.draw(clScreenEffect::ID_HDR);
        const stPicture picture = drawn();
        EXPECT_GT(picture.at(W - 200, H / 2)[1], 100) << "the glow in the open " << frame;
        EXPECT_LE(picture.at(200, H / 2)[1], 2) << "none behind the scenery " << frame;
        // Drawing empties the list, so the second frame starts without the first one's glow.
        EXPECT_EQ(effects.m_glow_list->getCount(), 0);
    }
    m_sequence->unbind();
    // Undoes the GL_ALWAYS set for the scenery, which would let later drawing ignore the depth.
    glpackDepthFunc(GL_LEQUAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
