/*
 * Checks the course map in two ways. The first tests read dot positions, pictures and states
 * directly from the map and its 2D info; the later ones draw it and probe pixels, both in the
 * off-screen target and on the screen. Placement is relative to the bike's posture, so what lies
 * ahead of the bike must appear above the map centre whatever its heading. Both ways rest on the
 * scale of 0.0384 pixels per unit.
 */
#include "race_console/clConsoleMap.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/draw/clDrawManager.h"
#include "common/fbo.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clRaceLink.h"
#include "tests/race_console/RivalMakerScene.h"
#include "tests/support/common/PixelProbe.h"

namespace {

constexpr float PI = 3.14159265f;

// The bike's posture at (x, z) facing `heading` degrees.
clMatrix Posture(float x, float z, float heading)
{
    const float h = heading * PI / 180.0f;
    clMatrix m = clMatrix::identity();
    // Elements 8 and 10 are the forward direction in x and z: heading 0 faces +z and heading 90
    // faces +x. Elements 12 and 14 hold the position.
    m.m[0] = std::cos(h);
    m.m[2] = -std::sin(h);
    m.m[8] = std::sin(h);
    m.m[10] = std::cos(h);
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

class BattleLink final : public clRaceLink {
public:
    bool hasBattle() const override { return true; }
    // Seat 2 is left out of the group, so the battle test has one outsider among the other
    // cabinets.
    bool isFieldMember(int seat) const override { return seat != 2; }

private:
    teSingletonRegistration<clRaceLink> m_registration{this};
};

// The threshold lies below full white, so slightly softened pixels of the square still count.
bool IsWhite(const stPicture::tRGBA& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

class ConsoleMapTest : public RivalMakerScene {
protected:
    void SetUp() override
    {
        RivalMakerScene::SetUp();
        WriteCourseMapModels(m_dir.path());
        m_draw = std::make_unique<clDrawManager>();
    }
    void TearDown() override
    {
        // Goes before the base scene is torn down, because it was made after that scene was set
        // up.
        m_draw.reset();
        RivalMakerScene::TearDown();
    }

    std::unique_ptr<clDrawManager> m_draw;
};

TEST_F(ConsoleMapTest, ARunnerAHundredUnitsAheadIsDrawnAboveTheCentreAtAnyHeading)
{
    clConsoleMap2DInfo info(nullptr);
    EXPECT_NEAR(info.getScale(), 0.0384f, 1e-5f);
    for (float heading : {0.0f, 90.0f, 135.0f, -60.0f}) {
        const clMatrix posture = Posture(500.0f, -200.0f, heading);
        // Places the runner 100 units along the bike's forward direction; at heading 90 that is
        // (600, -200). The dot then belongs 100 * 0.0384 = 3.84 pixels above the centre, and up
        // means a smaller y.
        m_field->place(1, 500.0f + 100.0f * posture.m[8], 0.0f, -200.0f + 100.0f * posture.m[10]);
        info.update({1000.0f, 500.0f}, posture);
        EXPECT_NEAR(info.getDotPosition(1).x, 1000.0f, 1e-3f) << heading;
        EXPECT_NEAR(info.getDotPosition(1).y, 500.0f - 3.84f, 1e-3f) << heading;
    }
}

TEST_F(ConsoleMapTest, ATimeAttackShowsEachLapsDotOnlyInItsLap)
{
    m_work.setGameMode(GAME_MODE_TIME_ATTACK);
    m_work.setUseGhost(true);
    ASSERT_EQ(m_work.getMaxLap(), 3);
    for (int runner = 1; runner <= 3; ++runner) {
        m_field->place(runner, 0.0f, 0.0f, 50.0f * static_cast<float>(runner));
    }
    clSpriteManager list(64);
    clConsoleMap2DInfo info(&list);
    ASSERT_EQ(info.getDotCount(), 4);
    EXPECT_EQ(info.getPicture(0), 0);
    EXPECT_EQ(info.getPicture(1), 7);
    EXPECT_EQ(info.getPicture(2), 8);
    for (int lap = 1; lap <= 3; ++lap) {
        m_work.setLap(lap);
        list.begin();
        info.draw();
        list.end();
        // Dot 1 is drawn in all three laps, while dots 2 and 3 wait for their own lap.
        EXPECT_TRUE(info.isDrawn(1)) << lap;
        EXPECT_EQ(info.isDrawn(2), lap == 2) << lap;
        EXPECT_EQ(info.isDrawn(3), lap == 3) << lap;
    }
    // A dot whose runner has no lap record is not drawn.
    m_field->remove(3);
    list.begin();
    info.draw();
    list.end();
    EXPECT_FALSE(info.isDrawn(3));
}

TEST_F(ConsoleMapTest, InBattleACabinetOutsideTheGroupShowsTheOrdinaryPicture)
{
    m_work.setGameMode(GAME_MODE_BATTLE);
    {
        // Without a link, dots 1 to 3 take pictures 4, 5 and 6. The inner block ends this info
        // before the link is registered.
        clConsoleMap2DInfo info(nullptr);
        ASSERT_EQ(info.getDotCount(), 4);
        for (int dot = 1; dot < 4; ++dot) {
            EXPECT_EQ(info.getPicture(dot), 3 + dot) << dot;
        }
    }
    BattleLink link;
    // Built after the link, so that the group is known when the pictures are picked. The outsider
    // in seat 2 gets picture 1.
    clConsoleMap2DInfo info(nullptr);
    EXPECT_EQ(info.getPicture(1), 4);
    EXPECT_EQ(info.getPicture(2), 1);
    EXPECT_EQ(info.getPicture(3), 6);
}

TEST_F(ConsoleMapTest, TheGoalDuringTheOpeningGoesStraightToTheClosingRows)
{
    clConsoleMap map(BIKE_NAKED, nullptr);
    map.update();
    EXPECT_EQ(map.getState(), clConsoleMap::STATE_WAIT);
    map.m_started = true;
    map.update();
    EXPECT_EQ(map.getState(), clConsoleMap::STATE_OPEN);
    map.m_goal = true;
    map.update();
    // One update after the goal the map is already closing; it doesn't wait for the opening to run
    // out.
    EXPECT_EQ(map.getState(), clConsoleMap::STATE_CLOSE);
    EXPECT_EQ(map.getBaseAnime().getFrame(), 32);
}

// The map with the bike `ahead` units short of the square, `side` units to its right.
class ConsoleMapDrawTest : public ConsoleMapTest {
protected:
    void drawMap(clConsoleMap& map, float heading, float side)
    {
        const float h = heading * PI / 180.0f;
        const float fx = std::sin(h);
        const float fz = std::cos(h);
        // The bike's right is (−cos h, sin h) in x, z.
        map.m_param.posture = Posture(-1000.0f * fx + side * std::cos(h), -1000.0f * fz - side * std::sin(h), heading);
        // Clears the screen before each of the two rounds, so the pixels read afterwards are those
        // of the second.
        for (int i = 0; i < 2; ++i) {
            map.update();
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            glViewport(0, 0, 1360, 768);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            map.draw();
        }
    }
    // The middle row of the white pixels in the column at the map centre, from the top.
    static float WhiteRow(const stPicture& picture)
    {
        float sum = 0.0f;
        int count = 0;
        for (int y = 0; y < picture.height; ++y) {
            if (IsWhite(picture.at(picture.width / 2, y))) {
                sum += static_cast<float>(y);
                ++count;
            }
        }
        // The half moves from a pixel's top edge to its middle: rows 60, 61 and 62 give 61.5. A
        // column without white gives -1, which lands far outside the caller's tolerance.
        return count > 0 ? sum / static_cast<float>(count) + 0.5f : -1.0f;
    }
};

TEST_F(ConsoleMapDrawTest, TheSquareAheadLiesAboveTheMapCentreInTheTargetAtEveryHeading)
{
    clConsoleMap map(BIKE_NAKED, nullptr);
    map.m_visible = true;
    map.m_started = true;
    const clFrameBufferObject target(FBO_MASK);
    constexpr int cx = static_cast<int>(MAP_FIXTURE_CENTRE_X);
    constexpr int top = static_cast<int>(MAP_FIXTURE_CENTRE_Y) - 100;
    for (float heading : {0.0f, 90.0f}) {
        drawMap(map, heading, 0.0f);
        EXPECT_EQ(map.getCentre().x, MAP_FIXTURE_CENTRE_X);
        // The strip is five pixels wide around the centre column and ends at the centre row. The
        // square, 1000 units ahead, belongs 1000 * 0.0384 = 38.4 pixels above that row.
        const stPicture column = ReadTargetRegion(target, cx - 2, top, 5, 100);
        EXPECT_NEAR(static_cast<float>(top) + WhiteRow(column), MAP_FIXTURE_CENTRE_Y - 38.4f, 1.0f) << heading;
    }
}

TEST_F(ConsoleMapDrawTest, OnScreenTheMapShowsOnlyThroughTheWindowsMask)
{
    clConsoleMap map(BIKE_NAKED, nullptr);
    map.m_visible = true;
    map.m_started = true;
    // The sideways shift of 300 units is about 11.5 pixels, so the square falls inside the 30
    // pixel wide region on its side of the centre.
    constexpr int cy = static_cast<int>(MAP_FIXTURE_CENTRE_Y - 38.4f);
    // The square 300 units to the bike's left lands left of the centre, where the mask
    // is opaque; to its right, where it is clear.
    drawMap(map, 0.0f, -300.0f);
    const int shownLeft =
        CountPixels(ReadScreenRegion(static_cast<int>(MAP_FIXTURE_CENTRE_X) - 30, cy - 10, 30, 20), IsWhite);
    drawMap(map, 0.0f, 300.0f);
    const int shownRight =
        CountPixels(ReadScreenRegion(static_cast<int>(MAP_FIXTURE_CENTRE_X), cy - 10, 30, 20), IsWhite);
    // The left count proves that the square is drawn at all; without it, the zero on the right
    // could also come from an empty map.
    EXPECT_GT(shownLeft, 50);
    EXPECT_EQ(shownRight, 0);
}

}  // namespace
