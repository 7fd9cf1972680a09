/*
 * Checks what a rival's debug calls put on the screen and on the console. The fixture clears the
 * back buffer and sets a projection in which one world unit is one pixel, so a world place can be
 * read back as a colour. The test plants the aim, the far target and the steering through the
 * probe, calls drawDebug and then drawDist, and compares pixels and console rows.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/draw/clConsole.h"
#include "common/gl/glpack.h"
#include "race/clEnemy.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

using tRgb = std::array<int, 3>;

// The rival's drawings seen from above: one world unit a pixel, x to the right and z down
// from the middle of the window.
class EnemyDebugTest : public GLTestContext {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the GL calls below need a current context.
        GLTestContext::SetUp();
        clConsole::Init();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With depth test and blending off a line keeps its exact colour, which the equality in
        // seen() relies on.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-680.0, 680.0, -384.0, 384.0, -1000.0, 1000.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // A quarter turn about x sends world z to minus screen y, so a larger z lies lower in the
        // window and height drops out of the picture.
        glpackRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    }
    void TearDown() override { clConsole::Quit(); }

    static tRgb colourAt(int x, int z)
    {
        unsigned char pixel[3] = {};
        // GL counts pixel rows from the bottom, so z is subtracted: z 150 reads row 234.
        glReadPixels(680 + x, 384 - z, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Whether the colour shows within a pixel of the place: a thin line may land on
    // either side of a pixel border.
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
    clRivalWorld m_world{m_dir.path(), clRivalWorld::TRACK_JUMP_ROAD};
};

TEST_F(EnemyDebugTest, TheTargetsAreDrawnAndTheStateListedOnTheAlwaysShownPage)
{
    clEnemy rival(1, m_world.playerStart(), &m_world.setUp());
    clEnemyProbe probe(rival);
    // The halves put the lines on pixel centres. The aim's line runs to z 200.5 and so passes z
    // 150; the far target's runs to x -299.5 and passes x -200.
    probe.pos() = {0.5f, 0.0f, 0.5f};
    probe.direct() = {0.5f, 0.0f, 200.5f};
    probe.drawDirect() = {-299.5f, 0.0f, 0.5f};
    probe.steer() = 0.25f;
    rival.drawDebug();
    EXPECT_TRUE(seen(0, 150, (tRgb{0, 255, 0}))) << "the aim";
    EXPECT_TRUE(seen(-200, 0, (tRgb{0, 0, 255}))) << "the far target";
    EXPECT_FALSE(seen(100, 100, (tRgb{0, 255, 0})));
    // Written from column 1: cell 0 stays empty.
    const auto line = [](int row) { return std::string(clConsole::GetLine(row) + 1); };
    EXPECT_EQ(line(14).find("m_index_list[0] -> ["), 0u) << line(14);
    EXPECT_EQ(line(17), "") << "three lines";
    EXPECT_NE(line(19).find("matrix trans["), std::string::npos) << line(19);
    EXPECT_NE(line(21).find("m_steer [0.250000]"), std::string::npos) << line(21);
    EXPECT_NE(line(27).find("state[0]"), std::string::npos) << line(27);
    EXPECT_NE(line(28).find("line num[1]"), std::string::npos) << line(28);
    EXPECT_NE(line(31).find("direct3d[0.50000, 0.00000, 200.50000]"), std::string::npos) << line(31);
    EXPECT_NE(line(32).find("draw direct3d[-299.50000, 0.00000, 0.50000]"), std::string::npos) << line(32);
    rival.drawDist();
    EXPECT_NE(line(13).find("DISTINATE[ 0.50000, 0.00000, 200.50000 ]STATE[0]"), std::string::npos) << line(13);
}

}  // namespace
