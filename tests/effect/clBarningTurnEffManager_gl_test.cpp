/*
 * Checks the glow and slipstream managers, which collect entries by push() and use them up in one
 * draw(). The fixture sets up a flat view with one bike; the tests push entries, draw, then read
 * back parts of the window, the entry count or the GL state. Each manager holds at most ENTRY_MAX
 * entries and drops a push beyond that.
 */
#include "effect/clBarningTurnEffManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "effect/clSlipStreamEffManager.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/race/BikeModelWriter.h"

namespace {

// The bike's place in the flat view: its body and rider in the middle of the screen.
constexpr float BIKE_Y = -2.0f;

// What a pass could leave changed behind it.
struct stGLState {
    GLint program;
    GLint framebuffer;
    GLint activeTexture;
    GLboolean blend;
    GLboolean depthTest;
    GLboolean depthMask;
    GLboolean lighting;
    GLint viewport[4];
    // The viewport counts by its width and height only; its origin, elements 0 and 1, is read but
    // not compared.
    bool operator==(const stGLState& o) const
    {
        return program == o.program && framebuffer == o.framebuffer && activeTexture == o.activeTexture &&
               blend == o.blend && depthTest == o.depthTest && depthMask == o.depthMask && lighting == o.lighting &&
               viewport[2] == o.viewport[2] && viewport[3] == o.viewport[3];
    }
};

stGLState ReadState()
{
    stGLState s{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &s.framebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    // The depth write mask is a value and not a capability, so glIsEnabled() cannot report it.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    s.lighting = glIsEnabled(GL_LIGHTING);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    return s;
}

// Reddish pixels: the red glow added over black.
int RedPixels(const stPicture& picture)
{
    // Red must exceed 20 and be more than twice the blue: (30, 0, 10) counts, while white or grey
    // does not. Green is left out, so an orange glow counts too.
    return CountPixels(picture, [](const stPicture::tRGBA& p) { return p[0] > 20 && p[0] > 2 * p[2]; });
}

// The flat view over the graphic frame's tables, with one bike of a plain quad.
class BurningTurnGlowTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteBikeModelFiles(m_work.path(), 0, 1);
        m_bike = std::make_unique<clBikeModel>(0, 1, false, false, 0, false, false);
        // Element 13 is the height in the matrix's translation. It is set before
        // setRiderPosition() so that the rider is placed for the moved bike.
        m_bike->m_matrix.m[13] = BIKE_Y;
        m_bike->setRiderPosition();
        m_glow = std::make_unique<clBarningTurnEffManager>();
        setUpFlatView();
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, with the base fixture's own teardown last.
        m_glow.reset();
        m_bike.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    // The middle of the screen, where the bike stands, and a corner far from it.
    static stPicture middle() { return ReadDrawnRegion(480, 184, 400, 400); }
    static stPicture corner() { return ReadDrawnRegion(0, 0, 200, 150); }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clBikeModel> m_bike;
    std::unique_ptr<clBarningTurnEffManager> m_glow;
};

TEST_F(BurningTurnGlowTest, APushedBikeGlowsInItsColourAroundItAndNotAgainUnlessPushedAgain)
{
    // The colour has no blue at all, which is what RedPixels() relies on to tell the glow from
    // grey.
    m_glow->push(m_bike.get(), {1.0f, 0.2f, 0.0f});
    m_glow->draw();
    EXPECT_EQ(m_glow->getCount(), 0);
    const int lit = RedPixels(middle());
    EXPECT_GT(lit, 1000);
    // An empty corner shows that the glow stays near the bike and does not tint the whole screen.
    EXPECT_EQ(RedPixels(corner()), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The next frame without a push draws nothing over the cleared picture.
    clear();
    m_glow->draw();
    EXPECT_EQ(RedPixels(middle()), 0);
}

TEST_F(BurningTurnGlowTest, ANinthPushIsIgnored)
{
    // The same bike is pushed each time, so the count also shows that repeated pushes take entries
    // of their own and are not merged.
    for (int i = 0; i < clBarningTurnEffManager::ENTRY_MAX + 1; ++i) {
        m_glow->push(m_bike.get(), {1.0f, 0.0f, 0.0f});
    }
    EXPECT_EQ(m_glow->getCount(), clBarningTurnEffManager::ENTRY_MAX);
    m_glow->clear();
    EXPECT_EQ(m_glow->getCount(), 0);
}

TEST_F(BurningTurnGlowTest, ABikeRemovedBeforeTheDrawLeavesTheOthersEntries)
{
    clBikeModel other;
    m_glow->push(m_bike.get(), {1.0f, 0.0f, 0.0f});
    m_glow->push(&other, {1.0f, 0.0f, 0.0f});
    m_glow->push(m_bike.get(), {1.0f, 0.0f, 0.0f});
    // The bike holds the first and the last of three entries. Both have to go, which leaves 3 - 2
    // = 1, the one for the other bike.
    m_glow->remove(m_bike.get());
    EXPECT_EQ(m_glow->getCount(), 1);
}

TEST_F(BurningTurnGlowTest, FramesWithoutEntriesDrawNothingAndChangeNoState)
{
    clSlipStreamEffManager stream;
    // Pushing and then clearing gives a manager that has been used but is empty, while the
    // slipstream's has never had an entry.
    m_glow->push(m_bike.get(), {1.0f, 0.0f, 0.0f});
    m_glow->clear();
    const stGLState before = ReadState();
    m_glow->draw();
    stream.draw();
    EXPECT_TRUE(ReadState() == before);
    EXPECT_EQ(RedPixels(middle()), 0);
}

TEST_F(BurningTurnGlowTest, TheSlipstreamTakesEightEntriesAndADrawConsumesThem)
{
    clSlipStreamEffManager stream;
    for (int i = 0; i < clSlipStreamEffManager::ENTRY_MAX + 1; ++i) {
        // The first argument runs through 0 to 4 and starts again, so the entries that are kept
        // cover each of these values.
        stream.push(i % 5, 1.0f, 0.1f, m_bike->m_matrix);
    }
    EXPECT_EQ(stream.getCount(), clSlipStreamEffManager::ENTRY_MAX);
    const stGLState before = ReadState();
    stream.draw();
    EXPECT_EQ(stream.getCount(), 0);
    // Unlike the test with empty managers, this draw had entries to work on, so the state compared
    // here must have been left alone or put back.
    EXPECT_TRUE(ReadState() == before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
