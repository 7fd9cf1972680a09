/*
 * Checks the HUD elements for the rest time, the lap number, the lap announcement and the lap time
 * rows. Tests change the work space between updates, and the elements react at their next update
 * by rolling a digit, opening an announcement or filling rows. What they show is read back as
 * image replacements through Uv and as animation frames, where a row's first frame tells which
 * animation was chosen.
 */
#include "race_console/clConsoleLapElements.h"

#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "race_console/clConsoleTime.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

// The lap and time elements over the HUD's fixtures and a battle work space, whose lap
// count the test sets.
class LapElementsTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteRaceConsoleAnimations(m_dir.path());
        m_work.setGameMode(GAME_MODE_BATTLE);
        m_work.setBattleMaxLap(3);
        m_work.setLap(1);
    }

    template <class tElement>
    static void Run(tElement& element, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            element.update();
        }
    }

    // UV numbers are stored negated as image replacements, so this gives back the positive number.
    static int Uv(const clSpriteAnime& anime, int part) { return -anime.getImageReplace(part); }

    TempWorkDir m_dir;
    clWorkSpace m_work;
};

TEST_F(LapElementsTest, TheRestTimePicksItsDigitsAndSet)
{
    struct stCase {
        float rest;
        int digits[3];
        int openFrame;
    };
    // The fraction is cut off, not rounded: 99.9 shows 0, 9, 9 and stays in the first set. From
    // 100 the set at frame 201 is used, and a negative time shows zeros.
    const stCase cases[] = {{99.9f, {0, 9, 9}, 1}, {100.0f, {1, 0, 0}, 201}, {-2.0f, {0, 0, 0}, 1}};
    for (const stCase& c : cases) {
        m_work.setRestTime(c.rest);
        clConsoleRestTime rest(BIKE_NAKED, nullptr, GAME_MODE_SINGLE);
        rest.m_started = true;
        rest.update();
        // Each digit is set in two parts, one counting from 9 and the other from 19, and both must
        // agree.
        const int parts[3][2] = {{419, 469}, {420, 470}, {421, 471}};
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(Uv(rest.getAnime(), parts[d][0]), 9 + c.digits[d]) << c.rest;
            EXPECT_EQ(Uv(rest.getAnime(), parts[d][1]), 19 + c.digits[d]) << c.rest;
        }
        EXPECT_EQ(rest.getAnime().getFrame(), c.openFrame + 1) << c.rest;
    }
}

TEST_F(LapElementsTest, ALapChangeRollsTheDigitAndTheLastLapUsesTheFinalRows)
{
    clConsoleLap lap(BIKE_NAKED, nullptr);
    // The total counts from 91 for one lap, so three laps give 93. The current lap counts from 82
    // in the same way.
    EXPECT_EQ(Uv(lap.getAnime(), 466), 91 + 2);
    EXPECT_EQ(Uv(lap.getAnime(), 415), 82);
    lap.m_started = true;
    Run(lap, 40);
    m_work.setLap(2);
    lap.update();
    // During the roll part 415 keeps the old lap while 416 brings in the new one. When the roll is
    // over, 415 takes the new number itself.
    EXPECT_EQ(Uv(lap.getAnime(), 415), 82);
    EXPECT_EQ(Uv(lap.getAnime(), 416), 83);
    EXPECT_EQ(lap.getAnime().getFrame(), 122);
    Run(lap, 40);
    EXPECT_EQ(Uv(lap.getAnime(), 415), 83);
    m_work.setLap(3);
    lap.update();
    EXPECT_EQ(lap.getAnime().getFrame(), 152);  // the change to the final lap
    Run(lap, 40);
    // The running row moves on with every update, so a range is checked instead of one frame.
    EXPECT_GE(lap.getAnime().getFrame(), 181);  // the final lap's running row
    EXPECT_LT(lap.getAnime().getFrame(), 240);
}

TEST_F(LapElementsTest, LapCountsOutsideTheTablesAreClamped)
{
    struct stCase {
        int maxLap;
        int maxUv;
    };
    // The total is held between 1 and 10: 0 and -4 show 91 like one lap, 15 shows 100 like ten.
    for (const stCase c : {stCase{0, 91}, stCase{-4, 91}, stCase{10, 100}, stCase{15, 100}}) {
        m_work.setBattleMaxLap(c.maxLap);
        // Puts the current lap outside the race as well, for example lap 18 of 15 or lap -1 of -4.
        m_work.setLap(c.maxLap + 3);
        clConsoleLap lap(BIKE_NAKED, nullptr);
        clConsoleChangeLap change(BIKE_NAKED, nullptr);
        clConsoleTime time(BIKE_NAKED, nullptr);
        EXPECT_EQ(Uv(lap.getAnime(), 466), c.maxUv) << c.maxLap;
        for (clConsoleBase* element : {static_cast<clConsoleBase*>(&lap), static_cast<clConsoleBase*>(&change),
                                       static_cast<clConsoleBase*>(&time)}) {
            element->m_started = true;
            Run(*element, 80);
        }
        // Brings the lap back to the limit, so the elements also go through a change of lap with
        // these values.
        m_work.setLap(c.maxLap);
        Run(lap, 80);
        Run(change, 80);
        Run(time, 80);
    }
}

TEST_F(LapElementsTest, AnAnnouncementComesInHoldsAndGoesOut)
{
    clConsoleChangeLap change(BIKE_NAKED, nullptr);
    Run(change, 5);
    EXPECT_EQ(change.getState(), 0);  // none for lap 1
    // The time of the finished lap has to be there before the lap changes, because the next update
    // fills the announcement from it.
    m_work.setLapTime(1, 83.4567f);
    m_work.setLap(2);
    int frames = 0;
    change.update();
    EXPECT_EQ(change.getState(), 1);
    EXPECT_EQ(Uv(change.getAnime(), 1476), 177);
    EXPECT_EQ(Uv(change.getAnime(), 532), 164);
    // The update that opened the announcement is not counted, so 40, 30 and 15 are the updates
    // needed to leave states 1, 2 and 3.
    while (change.getState() == 1) {
        change.update();
        ++frames;
    }
    EXPECT_EQ(frames, 40);
    frames = 0;
    while (change.getState() == 2) {
        change.update();
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(change.getAnime().getFrame(), 46);
    frames = 0;
    while (change.getState() == 3) {
        change.update();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    m_work.setLap(3);
    change.update();
    EXPECT_EQ(change.getAnime().getFrame(), 82);  // the final-lap announcement
    // The goal sends an announcement that is still coming in straight to its way out, skipping the
    // hold.
    change.m_goal = true;
    change.update();
    EXPECT_EQ(change.getState(), 3);
}

TEST_F(LapElementsTest, NoAnnouncementAfterTheGoalOrTimeup)
{
    for (bool timeup : {false, true}) {
        clConsoleChangeLap change(BIKE_NAKED, nullptr);
        (timeup ? change.m_timeup : change.m_goal) = true;
        m_work.setLap(2);
        change.update();
        EXPECT_EQ(change.getState(), 0) << timeup;
        // The next element must be built in lap 1 again, or setting lap 2 would be no change for
        // it and the check would prove nothing.
        m_work.setLap(1);
    }
}

TEST_F(LapElementsTest, AtLapFiveOfFiveTheRowsShowLapsThreeFourAndTheRunningFifth)
{
    m_work.setBattleMaxLap(5);
    // Index 0 is a filler, since laps count from 1. The times are exact in binary, so no digit can
    // slip through rounding.
    const float laps[] = {0.0f, 61.0f, 62.0f, 63.5f, 64.25f};
    for (int lap = 1; lap <= 4; ++lap) {
        m_work.setLapTime(lap, laps[lap]);
    }
    // The running lap is the total less the finished laps: 263.25 - 250.75 = 12.5.
    m_work.setTotalTime(61.0f + 62.0f + 63.5f + 64.25f + 12.5f);
    m_work.setLap(5);
    clConsoleTime time(BIKE_NAKED, nullptr);
    time.m_started = true;
    Run(time, 3);
    // Lap numbers count from 204 for lap 1, and the part number rises by one with the row.
    EXPECT_EQ(Uv(time.getRowAnime(0), 829), 204 + 2);
    EXPECT_EQ(Uv(time.getRowAnime(1), 830), 204 + 3);
    EXPECT_EQ(Uv(time.getRowAnime(2), 831), 204 + 4);
    // Row 0 lap 3 (1:03.5), row 1 lap 4 (1:04.25), row 2 the running 12.5 s.
    EXPECT_EQ(Uv(time.getRowAnime(0), 1273), 187 + 3);
    // Parts 1272 to 1275 hold tens of seconds, seconds, tenths and hundredths, each counting from
    // 187. The running 12.5 gives 188, 189 and 192.
    EXPECT_EQ(Uv(time.getRowAnime(0), 1274), 187 + 5);
    EXPECT_EQ(Uv(time.getRowAnime(1), 1275), 187 + 5);
    EXPECT_EQ(Uv(time.getRowAnime(2), 1272), 187 + 1);
    EXPECT_EQ(Uv(time.getRowAnime(2), 1273), 187 + 2);
    EXPECT_EQ(Uv(time.getRowAnime(2), 1274), 187 + 5);
}

}  // namespace
