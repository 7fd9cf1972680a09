// The race HUD as the generated game tree lays it out for a player: each element drawn
// alone over a black screen reads back from the drawn picture, text sprite by text
// sprite in reading order, as the numbers it stands for: the speed with the gear and
// transmission, the race time and the lap rows, the lap over the lap count, the position
// over the riders, and the time-attack board's lap and total times, place and boost
// counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleLapElements.h"
#include "race_console/clConsoleRank.h"
#include "race_console/clConsoleSpeedMeter.h"
#include "race_console/clConsoleTime.h"
#include "race_console/clResultTimeAttack.h"
#include "tests/support/common/DrawnText.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/HudLayout.h"
#include "tests/support/race_console/HudSpriteTexts.h"

namespace {

using tLines = std::vector<std::string>;

// Laps in binary fractions of a second, so that the time's digits are exact: 0'29"625,
// 0'31"500 and a running third lap of 0'14"125, 1'15"250 in all.
constexpr float LAP_ONE = 29.625f;
constexpr float LAP_TWO = 31.5f;
constexpr float TOTAL = 75.25f;

class LegibleHudTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleImages(m_dir.path(), CLEAR_LABEL_FIELD);
        WriteRaceConsoleAnimations(m_dir.path());
        WriteLegibleHudAnimations(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
        m_sprites = std::make_unique<clSpriteManager>(512);
    }
    void TearDown() override
    {
        m_sprites.reset();
        m_stack.reset();
    }

    // `frames` updates of the element, which the race has started.
    template <class tElement>
    static void Run(tElement& element, int frames)
    {
        element.m_visible = true;
        element.m_started = true;
        for (int i = 0; i < frames; ++i) {
            element.update();
        }
    }

    // What the drawing `draw` enters into the list reads as on a black screen.
    template <class tDraw>
    tLines read(tDraw draw)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_sprites->begin();
        draw();
        m_sprites->end();
        const std::vector<stProbedSprite> sprites = ProbeSprites(m_sprites.get());
        m_sprites->draw();
        return ReadDrawnTexts(ReadScreenRegion(0, 0, 1360, 768), sprites, HudSpriteTexts());
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clSpriteManager> m_sprites;
};

TEST_F(LegibleHudTest, EveryMeterShowsTheSpeedAboveTheGearAndTheTransmission)
{
    m_work.setTransmission(TRANSMISSION_AUTOMATIC);
    for (emBikeID bike : {BIKE_NAKED, BIKE_SUPER_SPORTS, BIKE_BIG_SCOOTER, BIKE_AMERICAN, BIKE_MOTARD}) {
        clConsoleSpeedMeter meter(bike, m_sprites.get());
        meter.m_param.drawSpeed = 187.6f;
        meter.m_param.gear = 3;
        meter.m_param.drawRPM = 8765;
        Run(meter, 1);
        // The motard also shows the revolutions beside the gear.
        const tLines shown = {"187", bike == BIKE_MOTARD ? "4AT 8765" : "4AT"};
        EXPECT_EQ(read([&] { meter.draw(); }), shown) << bike;
    }
}

TEST_F(LegibleHudTest, TheClockShowsTheRaceTimeAndALapRowForEachLap)
{
    m_work.setGameMode(GAME_MODE_BATTLE);
    m_work.setBattleMaxLap(3);
    m_work.setLapTime(1, LAP_ONE);
    m_work.setLapTime(2, LAP_TWO);
    m_work.setTotalTime(TOTAL);
    clConsoleTime clock(BIKE_NAKED, m_sprites.get());
    for (int lap = 1; lap <= 3; ++lap) {
        m_work.setLap(lap);
        Run(clock, 40);
    }
    const tLines lines = read([&] { clock.draw(); });
    EXPECT_EQ(lines, (tLines{"1'15\"250", "1 0'29\"625", "2 0'31\"500", "3 0'14\"125"}));
}

TEST_F(LegibleHudTest, TheLapShowsOverTheLapCountAndThePositionOverTheRiders)
{
    m_work.setGameMode(GAME_MODE_BATTLE);
    m_work.setBattleMaxLap(3);
    m_work.setLap(1);
    m_work.setRank(2);
    clConsoleLap lap(BIKE_NAKED, m_sprites.get());
    clConsoleRank rank(BIKE_NAKED, m_sprites.get());
    Run(lap, 40);
    m_work.setLap(2);
    Run(lap, 60);
    Run(rank, 40);
    EXPECT_EQ(read([&] { lap.draw(); }), tLines{"2/3"});
    EXPECT_EQ(read([&] { rank.draw(); }), tLines{"3 /4"});
}

TEST_F(LegibleHudTest, TheTimeAttackBoardShowsEachLapsTimeTheTotalThePlaceAndTheBoosts)
{
    m_work.setGameMode(GAME_MODE_TIME_ATTACK);
    m_work.setLapTime(1, LAP_ONE);
    m_work.setLapTime(2, LAP_TWO);
    m_work.setLapTime(3, TOTAL - LAP_ONE - LAP_TWO);
    m_work.setTotalTime(TOTAL);
    clResultTimeAttack board(m_sprites.get());
    board.startResult();
    for (int i = 0; i < 300 && board.m_state == clResultTimeAttack::BUILD; ++i) {
        board.update();
    }
    ASSERT_EQ(m_work.getMaxLap(), 3);
    // Below the times the ranking place (the best time of the course's records) and
    // the boost counts of the three levels and in all, none used.
    EXPECT_EQ(read([&] { board.draw(); }),
              (tLines{"0'29\"625", "0'31\"500", "0'14\"125", "1'15\"250", "1st", "00 00 00 00"}));
}

}  // namespace
