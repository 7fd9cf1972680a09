/*
 * Draws the developer lines of a set-up into the back buffer of a real GL context and reads single
 * pixels back to check colour, width and place. The fixture writes scripts and line files first,
 * since the set-up loads them when it is constructed, and then sets a projection in which world x
 * and z map straight to pixels. A last test checks that drawing restores the GL state it changes.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/gl/glpack.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

using tRgb = std::array<int, 3>;

constexpr tRgb RED = {255, 0, 0};
constexpr tRgb YELLOW = {255, 255, 0};
constexpr tRgb MAGENTA = {255, 0, 255};
constexpr tRgb BLACK = {0, 0, 0};

// The developer drawings seen from above: one world unit a pixel, x to the right and z
// down from the middle of the window.
class CPUSetUpDrawTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteSetUpScripts(m_dir.path());
        const auto at = [](float x, float z) { return stLineFilePoint{x, z, 100.0f}; };
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_CENTER, {{at(-300, 100), at(300, 100)}});
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_DEMO_PLAYER, {{at(-300, -100), at(300, -100)}});
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_REVISE, {{at(-300, 0), at(300, 0)}});
        WriteLineFile(m_dir.path(), 0, nsSetUp::LINE_FILE_ENEMY,
                      {{at(-300, 200), at(300, 200)}, {at(-300, 250), at(300, 250)}, {at(-300, 300), at(300, 300)}});
        testing::internal::CaptureStdout();
        m_setUp = std::make_unique<clCPUSetUp>(0, clCPUSetUp::MODE_NORMAL, false);
        testing::internal::GetCapturedStdout();

        // Drawing and reading both use the back buffer, so no swap is needed before the pixels are
        // read.
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With depth test and blending off, a later drawing replaces an earlier one and the pixels
        // hold the plain line colours.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-680.0, 680.0, -384.0, 384.0, -1000.0, 1000.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // The turn about x maps world z to minus screen y and world height to depth, which gives
        // the view from above with z running down.
        glpackRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    }

    static tRgb colourAt(int x, int z)
    {
        unsigned char pixel[3] = {};
        // GL counts rows from the bottom, so z is subtracted: place (0, 100) is read at column
        // 680, row 284.
        glReadPixels(680 + x, 384 - z, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Whether the colour shows within a pixel of the place: a thin line on a pixel
    // border may land on either side of it.
    static bool seen(int x, int z, const tRgb& colour)
    {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (colourAt(x + dx, z + dz) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    TempWorkDir m_dir;
    // Ground and work space are declared before the set-up, so they exist when SetUp makes it and
    // are destroyed after it.
    ScopedGround m_ground{FlatGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 0.0f)};
    clWorkSpace m_ws;
    std::unique_ptr<clCPUSetUp> m_setUp;
};

}  // namespace

TEST_F(CPUSetUpDrawTest, TheCentreLineIsYellowWithRedEndsAndThePlayerDemoLineMagenta)
{
    m_setUp->drawCenterLine();
    EXPECT_EQ(colourAt(0, 100), YELLOW);
    // A width of 5 centred on z = 100 reaches from 98 to 102, so this is the outermost row of the
    // line. A thin line would leave it black.
    EXPECT_EQ(colourAt(0, 102), YELLOW) << "5 pixels wide";
    EXPECT_TRUE(seen(300, 90, RED)) << "end marker";
    EXPECT_TRUE(seen(-310, 100, RED)) << "end marker";
    EXPECT_TRUE(seen(0, -100, MAGENTA));
    EXPECT_EQ(colourAt(0, -103), BLACK) << "1 pixel wide";
    m_setUp->drawReviseLine();
    EXPECT_TRUE(seen(0, 0, RED));
}

TEST_F(CPUSetUpDrawTest, RacingLinesAreColouredByTheirPlaceAndTheChosenOnesWide)
{
    m_setUp->drawCPULine(true, false, 0, 1);
    EXPECT_EQ(colourAt(0, 200), RED);
    EXPECT_EQ(colourAt(0, 202), RED) << "line a is wide";
    EXPECT_EQ(colourAt(0, 250), YELLOW) << "line b";
    EXPECT_EQ(colourAt(0, 252), YELLOW) << "line b is wide";
    EXPECT_TRUE(seen(0, 300, (tRgb{0, 0, 255})));
    EXPECT_EQ(colourAt(0, 303), BLACK) << "1 pixel wide";
}

TEST_F(CPUSetUpDrawTest, EveryDrawingLeavesTheGLStateAsItFoundIt)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    m_setUp->drawCenterLine();
    m_setUp->drawReviseLine();
    m_setUp->drawCPULine(true, false, 0, 1);
    // Indices of -1 pick no line. SetUp writes no goal demo file either, so the calls below also
    // cover drawing a set without lines.
    m_setUp->drawCPULine(true, true, -1, -1);
    m_setUp->drawCPULine(false, false, -1, -1);
    m_setUp->drawGoalDemoLine();
    m_setUp->drawGoalLine(5.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 0.5f);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}
