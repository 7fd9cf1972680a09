/*
 * Checks render targets, each a frame buffer with its textures, on a live GL context. Bound
 * targets form a chain: bind remembers the target and viewport before it, and unbind, change and
 * the destructor must keep that chain and the viewports right. A target made from a table ID is a
 * handle on objects the manager owns, while one made from a parameter struct owns its objects and
 * deletes them. Double-buffered targets hold two sets that swap exchanges. A target that cannot be
 * completed ends the program, which the death tests check in a child process.
 */
#include "common/fbo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "common/draw/DebugDraw.h"
#include "common/gl/glpack.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/GLTestContext.h"

namespace {

// The manager is made once the context is up, because its targets are GL objects. getInstance
// gives it back for deletion, and by then the targets local to the test body are already gone.
class FrameBufferTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        new clFrameBufferObjectManager();
    }
    void TearDown() override { delete clFrameBufferObjectManager::getInstance(); }
};

// Starts at -1 so that a query that failed cannot pass for 0, the window's own frame buffer.
GLint BoundFrameBuffer()
{
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}

// Holds x, y, width and height in GL's order, so v[2] is the width.
struct stViewport {
    GLint v[4];
    bool operator==(const stViewport& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3]; }
};

stViewport Viewport()
{
    stViewport viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.v);
    return viewport;
}

// Answers for whichever frame buffer is bound, so the target under test has to be bound first.
GLenum Status() { return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT); }

}  // namespace

TEST_F(FrameBufferTest, EveryTargetOfTheTableIsComplete)
{
    for (int id = 0; id < FBO_MAX; ++id) {
        SCOPED_TRACE(id);
        clFrameBufferObject target(static_cast<emFrameBufferID>(id));
        EXPECT_TRUE(target.isShared());
        EXPECT_EQ(target.getWidth(), FBOParam[id].width);
        // A double-buffered target has a second set with its own attachments, so both are checked.
        // The swap comes after unbind because a bound target ignores it.
        for (int set = 0; set < (FBOParam[id].doubleBuffer ? 2 : 1); ++set) {
            target.bind();
            EXPECT_EQ(Status(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
            EXPECT_FALSE(clFrameBufferObject::checkError());
            // A depth texture must exist exactly when the table asks for one.
            EXPECT_EQ(target.getDepthTexture() != 0, FBOParam[id].depth);
            target.unbind();
            target.swap();
        }
    }
    // Half of 1360 × 768 each way.
    EXPECT_EQ(FBOParam[FBO_BRAKE_TAIL].width, 680);
    EXPECT_EQ(FBOParam[FBO_BRAKE_TAIL].height, 384);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferTest, UnbindingReturnsToThePreviousTargetWithItsViewport)
{
    // Differs in size from both targets, so a viewport that was not restored shows up.
    glViewport(0, 0, 1360, 768);
    const stViewport screen = Viewport();
    clFrameBufferObject a(FBO_HDR_DOWN);   // 320 × 240
    clFrameBufferObject b(FBO_BACK_MIRROR);  // 256 × 128
    a.bind();
    const stViewport ofA = Viewport();
    EXPECT_EQ(ofA.v[2], 320);
    b.bind();
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(b.getFrameBuffer()));
    EXPECT_EQ(Viewport().v[2], 256);
    // The chain is now screen, a, b. Unbinding walks it backwards, giving back the 320 wide
    // viewport first and the screen's last.
    EXPECT_EQ(b.getPrevious(), &a);
    b.unbind();
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(a.getFrameBuffer()));
    EXPECT_EQ(Viewport(), ofA);
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &a);
    a.unbind();
    EXPECT_EQ(BoundFrameBuffer(), 0);
    EXPECT_EQ(Viewport(), screen);
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
}

TEST_F(FrameBufferTest, RepeatedBindAndUnbindChangeNothing)
{
    clFrameBufferObject a(FBO_HDR_DOWN);
    // Unbinding a target that is not bound must do nothing.
    a.unbind();
    EXPECT_EQ(BoundFrameBuffer(), 0);
    a.bind();
    // An odd viewport that only a real bind would overwrite: the second bind has to leave the
    // width at 3 instead of setting 320.
    glViewport(1, 2, 3, 4);
    a.bind();
    EXPECT_EQ(Viewport().v[2], 3);
    // Had the second bind been recorded, the target would be its own predecessor and unbinding
    // could not lead back to the screen.
    EXPECT_EQ(a.getPrevious(), nullptr);
    a.unbind();
}

TEST_F(FrameBufferTest, SwapOnlyFlipsAnUnboundDoubleBufferedTarget)
{
    clFrameBufferObject doubled(FBO_SEQUENCE);
    const GLuint first = doubled.getTexture();
    doubled.bind();
    // Ignored while bound, since the set being drawn into must not change under the drawing.
    doubled.swap();
    EXPECT_EQ(doubled.getTexture(), first);
    doubled.unbind();
    doubled.swap();
    EXPECT_EQ(doubled.getBackTexture(), first);
    EXPECT_NE(doubled.getTexture(), first);

    clFrameBufferObject single(FBO_GHOST);
    const GLuint only = single.getTexture();
    // With a single set there is nothing to exchange, so the texture stays the same.
    single.swap();
    EXPECT_EQ(single.getTexture(), only);
}

TEST_F(FrameBufferTest, ChangePutsTheOtherTargetInThePlaceOfTheBoundOne)
{
    clFrameBufferObject outer(FBO_GAME_FLOW);
    clFrameBufferObject a(FBO_HDR_DOWN);
    clFrameBufferObject b(FBO_BACK_MIRROR);
    outer.bind();
    a.bind();
    // b takes over a's predecessor instead of stacking on top of a, so unbinding b later leads to
    // outer and not back to a.
    a.change(&b);
    EXPECT_FALSE(a.isBound());
    EXPECT_TRUE(b.isBound());
    EXPECT_EQ(b.getPrevious(), &outer);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(b.getFrameBuffer()));
    // Without a replacement, change acts as a plain unbind and returns to outer.
    b.change(nullptr);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(outer.getFrameBuffer()));
    outer.unbind();
}

// A screen torn down in the middle of its drawing must not leave the chain leading to a
// target that is gone.
TEST_F(FrameBufferTest, ATargetThatGoesWhileBoundLeavesTheChain)
{
    glViewport(0, 0, 1360, 768);
    const stViewport screen = Viewport();
    clFrameBufferObject outer(FBO_GAME_FLOW);
    outer.bind();
    const stViewport ofOuter = Viewport();
    {
        clFrameBufferObject top(FBO_HDR_DOWN);
        // Left bound on purpose: the destructor has to step back to outer and restore its
        // viewport.
        top.bind();
    }
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &outer);
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(outer.getFrameBuffer()));
    EXPECT_EQ(Viewport(), ofOuter);

    // Held by pointer so that it can go while top, bound after it, is still in use.
    auto middle = std::make_unique<clFrameBufferObject>(FBO_HDR_DOWN);
    clFrameBufferObject top(FBO_BACK_MIRROR);
    middle->bind();
    top.bind();
    // Takes a link out of the middle: outer, middle, top becomes outer, top. The bound target does
    // not change.
    middle.reset();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &top);
    EXPECT_EQ(top.getPrevious(), &outer);
    top.unbind();
    EXPECT_EQ(BoundFrameBuffer(), static_cast<GLint>(outer.getFrameBuffer()));
    // top was bound over middle's viewport, so when middle goes top must take over the viewport
    // middle had saved. Otherwise this would give 320 × 240.
    EXPECT_EQ(Viewport(), ofOuter);
    outer.unbind();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    EXPECT_EQ(Viewport(), screen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameBufferTest, HandleTakesTheOwnersCurrentSetAsItsFirst)
{
    clFrameBufferObject* owner = clFrameBufferObjectManager::getInstance()->getFrameBuffer(FBO_SEQUENCE);
    const GLuint ownerFirst = owner->getTexture();
    // Puts the owner's second texture in front before the handle is made.
    owner->swap();
    clFrameBufferObject handle(FBO_SEQUENCE);
    // Set numbers are relative to the handle: its set 0 is whichever set the owner had in front at
    // that moment, and its back is the owner's other one.
    EXPECT_EQ(handle.getCurrentSet(), 0);
    EXPECT_EQ(handle.getTexture(), owner->getTexture());
    EXPECT_EQ(handle.getBackTexture(), ownerFirst);
    EXPECT_EQ(handle.getDepthTexture(), owner->getDepthTexture());
}

TEST_F(FrameBufferTest, DeletingAHandleKeepsTheOwnersObjects)
{
    GLuint texture = 0;
    GLuint frameBuffer = 0;
    {
        clFrameBufferObject handle(FBO_LIGHT_TAIL);
        // The names are noted while the handle lives, to ask GL about them after it has gone.
        texture = handle.getExtraTexture(0);
        frameBuffer = handle.getFrameBuffer();
    }
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsFramebufferEXT(frameBuffer));
}

TEST_F(FrameBufferTest, OwnTargetDeletesItsObjects)
{
    stFrameBufferObjectParam param = FBOParam[FBO_LIGHT_TAIL];
    // Depth is switched on so that deleting the depth texture is covered too.
    param.depth = true;
    auto target = std::make_unique<clFrameBufferObject>(param);
    const GLuint colour = target->getTexture();
    const GLuint back = target->getBackExtraTexture(0);
    const GLuint depth = target->getDepthTexture();
    const GLuint frameBuffer = target->getFrameBuffer();
    target.reset();
    EXPECT_FALSE(glIsTexture(colour));
    EXPECT_FALSE(glIsTexture(back));
    EXPECT_FALSE(glIsTexture(depth));
    EXPECT_FALSE(glIsFramebufferEXT(frameBuffer));
}

TEST_F(FrameBufferTest, DrawBuffersCoverTheExtraAttachments)
{
    clFrameBufferObject target(FBO_LIGHT_TAIL);
    target.bind();
    // Two buffers: the main colour attachment and the one extra.
    EXPECT_EQ(target.setupDrawBuffers(), 2);
    GLint second = 0;
    glGetIntegerv(GL_DRAW_BUFFER1, &second);
    EXPECT_EQ(second, GL_COLOR_ATTACHMENT1_EXT);
    // Sends output to the extra attachment alone, by making it draw buffer 0. clearDrawBuffers
    // then puts attachment 0 back.
    target.setDrawBuffer(1);
    GLint only = 0;
    glGetIntegerv(GL_DRAW_BUFFER0, &only);
    EXPECT_EQ(only, GL_COLOR_ATTACHMENT1_EXT);
    target.clearDrawBuffers();
    glGetIntegerv(GL_DRAW_BUFFER0, &only);
    EXPECT_EQ(only, GL_COLOR_ATTACHMENT0_EXT);
    target.unbind();
}

TEST_F(FrameBufferTest, QuadDrawnIntoATargetReadsBack)
{
    clFrameBufferObject target(FBO_GAME_FLOW);
    target.bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    // Makes 0 to 1 span the target both ways, so the quad is placed as a fraction of its size.
    glupackOrtho2D(0, 1, 0, 1);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    DrawQuad(0.25f, 0.25f, 0.5f, 0.5f, 0, 0, 1, 1);
    unsigned char inside[4] = {};
    unsigned char outside[4] = {};
    // Both reads come before unbind, since glReadPixels takes its pixels from the bound frame
    // buffer.
    glReadPixels(680, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    target.unbind();
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(outside[1], 0);
}

TEST_F(FrameBufferTest, ClearBufferClearsBothSets)
{
    clFrameBufferObject target(FBO_SMALL);
    // Fills both sets with white. Two swaps bring the target back to set 0.
    for (int set = 0; set < 2; ++set) {
        target.bind();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        target.unbind();
        target.swap();
    }
    glClearColor(0, 0, 0, 0);
    // Has to reach the set at the back as well and still leave set 0 current.
    target.clearBuffer();
    EXPECT_EQ(target.getCurrentSet(), 0);
    for (int set = 0; set < 2; ++set) {
        target.bind();
        // Starts at 9 so that a read that failed cannot look like black.
        unsigned char pixel[3] = {9, 9, 9};
        glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0) << "set " << set;
        target.unbind();
        target.swap();
    }
}

TEST_F(FrameBufferTest, AttachDepthOfTheRightSizeKeepsTheTargetComplete)
{
    clFrameBufferObject source(FBO_SEQUENCE);
    // Declared after source, so it is destroyed first, while the depth textures attached to it
    // still exist.
    clFrameBufferObject target(FBO_EFFECT);
    target.attachDepth(source.getDepthTexture());
    target.attachBackDepth(source.getBackDepthTexture());
    target.bind();
    EXPECT_EQ(Status(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    target.unbind();
}

// The dying child's standard output is turned onto standard error, where the death
// test reads it.
TEST_F(FrameBufferTest, AttachingAColourTextureAsDepthEndsTheProgram)
{
    const ScopedFreshDeathTests fresh;
    // Attaching runs the completeness check, which prints the message and exits with code 1. The
    // statement runs in a child process, so the test itself goes on.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            clFrameBufferObject colour(FBO_GHOST);
            clFrameBufferObject target(FBO_EFFECT);
            target.attachDepth(colour.getTexture());
        },
        testing::ExitedWithCode(1), "Error!  missing a required image/buffer attachment!");
}

TEST_F(FrameBufferTest, TargetThatCannotBeCompletedEndsTheProgram)
{
    const ScopedFreshDeathTests fresh;
    stFrameBufferObjectParam param = FBOParam[FBO_GHOST];
    // A depth format for the texture that goes on the colour attachment cannot give a complete
    // frame buffer, so the constructor ends the program.
    param.format = GL_DEPTH_COMPONENT;
    param.internalFormat = GL_DEPTH_COMPONENT;
    param.type = GL_FLOAT;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            clFrameBufferObject broken(param);
        },
        testing::ExitedWithCode(1), "clFrameBufferObject Error Exit - common/fbo.cpp. [0-9]+");
}
