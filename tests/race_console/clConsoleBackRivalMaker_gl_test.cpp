/*
 * Places runners at chosen distances behind the player, runs the element one frame at a time and
 * checks which runners it marks, where and for how long. Each frame is an update followed by a
 * draw into the test's own sprite list, and the packet count tells whether anything was shown.
 * Position and lingering carry over from frame to frame, so the order of placements within a test
 * matters.
 */
#include "race_console/clConsoleBackRivalMaker.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteManager.h"
#include "tests/race_console/RivalMakerScene.h"

namespace {

// Large enough that a runner 16 points back still has a positive point, 4.
constexpr int PLAYER_POINT = 20;

class BackRivalMakerTest : public RivalMakerScene {
protected:
    void SetUp() override
    {
        RivalMakerScene::SetUp();
        m_field->place(0, 0.0f, 0.0f, 0.0f).point = PLAYER_POINT;
        m_back = std::make_unique<clConsoleBackRivalMaker>(BIKE_NAKED, &m_list);
        m_back->m_visible = true;
    }
    void TearDown() override
    {
        m_back.reset();
        RivalMakerScene::TearDown();
    }
    // Runner `runner` `behind` points behind the player, `side` units to the side.
    void put(int runner, int behind, float side)
    {
        // One point is ten units along the course: 5 points behind puts the runner at z = -50 and
        // point 15.
        m_field->place(runner, side, 0.0f, -10.0f * static_cast<float>(behind)).point = PLAYER_POINT - behind;
    }
    // One frame; the number of sprites the element entered.
    int frame()
    {
        m_back->update();
        m_list.begin();
        m_back->draw();
        m_list.end();
        return static_cast<int>(m_list.getFramePackets().size());
    }
    // The screen x a runner's offset from the line gives.
    static float ScreenX(int runner)
    {
        const clLap::_stlap& player = *clLap::searchStLap(0);
        const clLap::_stlap& lap = *clLap::searchStLap(runner);
        // A sideways difference of 100 units reaches half the screen's width. A difference of 40
        // gives 0.4 and x = 680 + 272 = 952; a full 100 gives 1360, which the outer clamp holds at
        // 1340.
        const float g = (getCenterLength(lap.point, lap.pos) - getCenterLength(player.point, player.pos)) / 100.0f;
        return std::clamp(680.0f + 680.0f * std::clamp(g, -1.0f, 1.0f), 20.0f, 1340.0f);
    }

    clSpriteManager m_list{64};
    std::unique_ptr<clConsoleBackRivalMaker> m_back;
};

TEST_F(BackRivalMakerTest, FifteenPointsBehindIsTheLastPlaceShownAtScaleSixTenths)
{
    // One point beyond the limit, next to a runner exactly on it; a distance of -1 marks the one
    // left out.
    put(1, 16, 0.0f);
    put(2, 15, 0.0f);
    frame();
    EXPECT_EQ(m_back->getData(1).distance, -1.0f);
    EXPECT_EQ(m_back->getData(1).linger, 0);
    const auto& shown = m_back->getData(2);
    EXPECT_EQ(shown.distance, 15.0f);
    EXPECT_FLOAT_EQ(shown.scale[0], 0.6f);
    EXPECT_FLOAT_EQ(shown.position[1], 735.0f);
    EXPECT_EQ(shown.linger, clConsoleBackRivalMaker::LINGER_FRAMES);
}

TEST_F(BackRivalMakerTest, ARunnerThatStopsQualifyingStaysFiveFramesAtItsLastPlace)
{
    put(2, 5, 0.0f);
    ASSERT_GT(frame(), 0);
    const float x = m_back->getData(2).screenX;
    // Level with the player, the runner no longer counts as behind, yet its marker must be drawn
    // at the old x until the linger count has run out.
    put(2, 0, 0.0f);
    for (int i = 0; i < clConsoleBackRivalMaker::LINGER_FRAMES; ++i) {
        EXPECT_GT(frame(), 0) << i;
        EXPECT_EQ(m_back->getData(2).screenX, x) << i;
    }
    EXPECT_EQ(frame(), 0);
}

TEST_F(BackRivalMakerTest, AShownRunnerSlidesSidewaysButOneThatReturnsJumps)
{
    put(2, 5, 0.0f);
    frame();
    const float before = m_back->getData(2).screenX;
    EXPECT_FLOAT_EQ(before, ScreenX(2));
    put(2, 5, 40.0f);
    frame();
    // A marker already on show covers three tenths of the remaining way in one frame.
    EXPECT_FLOAT_EQ(m_back->getData(2).screenX, before + (ScreenX(2) - before) * 0.3f);

    put(2, 0, 0.0f);
    // One frame more than the linger count, so the marker is truly gone and its return has no old
    // place to slide from.
    for (int i = 0; i <= clConsoleBackRivalMaker::LINGER_FRAMES; ++i) {
        frame();
    }
    put(2, 5, -40.0f);
    frame();
    EXPECT_FLOAT_EQ(m_back->getData(2).screenX, ScreenX(2));
}

}  // namespace
