/*
 * Exercises the cut-in, which shows a face, a window and a message for a set number of frames.
 * Lines come from direct requests or from race steps, which compare the runners' lap records and
 * react when the order changes. A single countdown timer drives both the slides and the fades, so
 * tests reach a given moment by updating until the timer gets there. The work space and the lap
 * tracker are shared state that a test arranges before each step.
 */
#include "race_console/clCutIn.h"

#include <gtest/gtest.h>

#include <string>

#include "common/draw/clConsole.h"
#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LapRecords.h"

namespace {

constexpr int PLAYER = 0;
constexpr int BOSS = 1;
constexpr int GUEST = 2;
constexpr int NO_GUEST = -1;

// A race on course 0 (the boss rides bike type 0) with the player, the boss and a third
// runner in the lap tracker, started, the player on another bike type.
class CutInTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The boss's bike type follows from the course. Giving the player another type keeps the
        // same-bike variants out of the tests that do not ask for them.
        m_work.setCourse(0);
        m_work.setBikeType(1);
        m_work.setStart(true);
        // The arguments are runner, lap, point and zero-based rank. The player starts ten points
        // behind the boss.
        m_laps.set(PLAYER, 1, 50, 3);
        m_laps.set(BOSS, 1, 60, 2);
        m_laps.set(GUEST, 1, 10, 5);
    }

    // Race steps until no line shows.
    static void RunOut(clCutIn& cut)
    {
        // The bound exceeds the longest line used here, 300 frames, so a line that never ends
        // cannot hang the test. The positions stay as they are meanwhile, so no new pass arises.
        for (int i = 0; i < 400 && cut.isShowing(); ++i) {
            cut.update(PLAYER, BOSS, NO_GUEST);
        }
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    // Declared after the folder because it takes its path on construction.
    LapRecords m_laps{m_dir.path(), 3};
};

TEST_F(CutInTest, ALineSlidesTheFaceInAndFadesThePictureInThenBothOut)
{
    clCutIn cut(clCutIn::DATUM_TOP, nullptr);
    cut.setMessage(22, 300);
    struct stCase {
        int timer;
        float faceX;
        float faceAlpha;
        float messageAlpha;
    };
    // The face stands at x 805 and starts and ends its slide 60 to the right.
    const stCase cases[] = {{300, 865, 0.0f, 0.0f}, {295, 835, 0.5f, 0.0f}, {290, 805, 1.0f, 0.0f},
                            {285, 805, 1.0f, 0.5f}, {280, 805, 1.0f, 1.0f}, {20, 805, 1.0f, 1.0f},
                            {15, 805, 1.0f, 0.5f},  {10, 805, 1.0f, 0.0f},  {5, 835, 0.5f, 0.0f}};
    for (const stCase& c : cases) {
        while (cut.getTimer() > c.timer) {
            cut.update();
        }
        std::array<clSpriteEntry, 3> e;
        ASSERT_TRUE(cut.getEntries(e)) << c.timer;
        EXPECT_EQ(e[0].m_x, c.faceX) << c.timer;
        EXPECT_FLOAT_EQ(e[0].m_modulate[3], c.faceAlpha) << c.timer;
        EXPECT_FLOAT_EQ(e[2].m_modulate[3], c.messageAlpha) << c.timer;
        // The window takes no part in the fades and stays opaque throughout.
        EXPECT_FLOAT_EQ(e[1].m_modulate[3], 1.0f) << c.timer;
    }
    while (cut.isShowing()) {
        cut.update();
    }
    std::array<clSpriteEntry, 3> e;
    EXPECT_FALSE(cut.getEntries(e));
}

TEST_F(CutInTest, RequestedLinesTakeTheSameBikeVariantUpToLine28)
{
    m_work.setBikeType(0);
    clCutIn cut(clCutIn::DATUM_TOP, nullptr);
    struct stCase {
        int line;
        int shown;
        int picture;
        int face;
    };
    for (const stCase& c :
         {stCase{8, 9, 224, 39}, stCase{30, 30, 153, 39}, stCase{28, 29, 142, 39}, stCase{35, 35, 314, 39}}) {
        cut.setMessage(c.line, 300);
        EXPECT_EQ(cut.getMessage(), c.shown) << c.line;
        EXPECT_EQ(cut.getMessageImage(), c.picture) << c.line;
        EXPECT_EQ(cut.getFaceImage(), c.face) << c.line;
    }
}

TEST_F(CutInTest, ANegativeRequestEndsTheShownLineInTwentyFrames)
{
    clCutIn cut(clCutIn::DATUM_TOP, nullptr);
    cut.setMessage(22, 120);
    for (int i = 0; i < 20; ++i) {
        cut.update();
    }
    ASSERT_EQ(cut.getTimer(), 100);
    // The remaining time is cut to 20, the point where the closing fade begins, so the line still
    // leaves smoothly instead of vanishing.
    cut.setMessage(-1, 0);
    EXPECT_EQ(cut.getTimer(), 20);
}

TEST_F(CutInTest, OutOfRangeRequestsReportTheRangeErrorAndChangeNothing)
{
    clCutIn cut(clCutIn::DATUM_TOP, nullptr);
    cut.setMessage(22, 300);
    struct stCase {
        std::function<void()> call;
        const char* message;
        const char* function;
    };
    // 36 is one past the last line, 35. Bike types run from 0 to 4, so 5 and -1 lie just outside
    // on either side.
    const stCase cases[] = {{[&] { cut.setMessage(36, 100); }, "message index error", "setMessage"},
                            {[&] { cut.setIntrudeMessage(5, 100); }, "bike type error", "setIntrudeMessage"},
                            {[&] { cut.setIntrudeMessage(-1, 100); }, "bike type error", "setIntrudeMessage"}};
    for (const stCase& c : cases) {
        testing::internal::CaptureStdout();
        c.call();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find(c.function), std::string::npos) << out;
        // A refused request must leave the line and its timer as they were, so the checks hold
        // after each case.
        EXPECT_EQ(cut.getMessage(), 22);
        EXPECT_EQ(cut.getTimer(), 300);
    }
    cut.setIntrudeMessage(4, 300);
    EXPECT_EQ(cut.getMessageImage(), 154);
}

TEST_F(CutInTest, PassingTheBossTwiceGivesLineZeroThenTwoAndNearPointsNeverCount)
{
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    m_laps.set(PLAYER, 1, 59, 3);
    m_laps.set(BOSS, 1, 60, 2);
    // The first step records who is ahead; a pass can be recognised only against an earlier order.
    cut.update(PLAYER, BOSS, NO_GUEST);
    m_laps.set(PLAYER, 1, 61, 1);  // ahead in rank, one point apart
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_FALSE(cut.isShowing());
    // Two points apart is enough. The pass is still reported now, so the step before must not have
    // recorded the new order when it ignored the gap of one.
    m_laps.set(PLAYER, 1, 62, 1);
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_EQ(cut.getMessage(), 0);
    EXPECT_EQ(cut.getMessageImage(), 207);
    RunOut(cut);
    m_laps.set(PLAYER, 1, 40, 3);  // passed by the boss: line 4
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_EQ(cut.getMessage(), 4);
    RunOut(cut);
    // The second time the player gets ahead the line is 2 instead of 0, so the element remembers
    // the first pass.
    m_laps.set(PLAYER, 1, 70, 1);
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_EQ(cut.getMessage(), 2);
}

TEST_F(CutInTest, PastTheClimaxOnTheFinalLapOnlyRequestedLinesShow)
{
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    m_laps.set(PLAYER, m_work.getMaxLap(), clCutIn::CLIMAX_POINT[0], 3);
    cut.update(PLAYER, BOSS, NO_GUEST);
    // The player is now first and beyond the boss, a change that would normally bring a line, but
    // the final stretch suppresses it. The crash event below is held back too, while a direct
    // request still goes through.
    m_laps.set(PLAYER, m_work.getMaxLap(), clCutIn::CLIMAX_POINT[0] + 20, 0);
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_FALSE(cut.isShowing());
    cut.setCrash(0);
    EXPECT_EQ(cut.getEventFlags() & 0x04, 0);
    cut.setMessage(24, 150);
    EXPECT_EQ(cut.getMessage(), 24);
    // Comparing addresses shows that both classes use one and the same table, not two copies with
    // equal values.
    EXPECT_EQ(&clCutIn::CLIMAX_POINT[0], &clAnnounce::CLIMAX_POINT[0]);
}

TEST_F(CutInTest, WithoutAGuestNoRandomNumberIsDrawn)
{
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    nsRand::Init(5489);
    const uint32_t first = nsRand::Generate(0, 1000);
    // Seeding again with the same value restarts the sequence. If the race step drew a number, the
    // next one would no longer be the first, and the comparison at the end would fail.
    nsRand::Init(5489);
    m_laps.set(PLAYER, m_work.getMaxLap(), 10, 4);
    m_laps.set(BOSS, m_work.getMaxLap(), 100, 0);
    cut.update(PLAYER, BOSS, NO_GUEST);
    EXPECT_FALSE(cut.isShowing());
    EXPECT_EQ(nsRand::Generate(0, 1000), first);
    EXPECT_EQ(cut.getEventFlags() & 0xaa, 0);
}

TEST_F(CutInTest, EachRaceStepWritesThePlayersPlaceOnTheAlwaysShownPage)
{
    clConsole::Init();
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    m_laps.set(PLAYER, 2, 77, 4, 1.5f, -2.25f);
    cut.update(PLAYER, BOSS, NO_GUEST);
    // Column 0 stays empty.
    const std::string pos = clConsole::GetLine(clConsole::height - 2) + 1;
    const std::string lap = clConsole::GetLine(clConsole::height - 1) + 1;
    clConsole::Quit();
    EXPECT_EQ(pos, "player pos info[x:1.50000, y:0.00000, z:-2.25000]");
    // The rank is written one higher than stored: 4 appears as 5.
    EXPECT_EQ(lap, "player lap info[lap:2, point:77 rank:5]");
}

TEST_F(CutInTest, AMissingLapRecordSkipsToTheCountdown)
{
    clCutIn cut(clCutIn::DATUM_BOTTOM, nullptr);
    cut.setMessage(22, 5);
    // Runner 40 has no lap record, as the tracker holds three. The step leaves out the comparison
    // but still counts down, first with the boss missing, then with the guest.
    cut.update(PLAYER, 40, NO_GUEST);
    EXPECT_EQ(cut.getTimer(), 4);
    cut.update(PLAYER, BOSS, 40);
    EXPECT_EQ(cut.getTimer(), 3);
}

TEST_F(CutInTest, TheAnchorPlacesWindowAndMessageAndSpritesGoFaceWindowMessage)
{
    struct stCase {
        int anchor;
        float windowX, windowY, messageX, messageY;
    };
    // The message sits 26 right of and 27 below the window: 346 + 26 = 372 and 0 + 27 = 27. Anchor
    // 3 gives the same places as anchor 0.
    const stCase cases[] = {
        {0, 346, 0, 372, 27}, {1, 325, 614, 351, 641}, {2, 639, 193, 665, 220}, {3, 346, 0, 372, 27}};
    for (const stCase& c : cases) {
        clCutIn cut(static_cast<clCutIn::enDatum>(c.anchor), nullptr);
        cut.setMessage(22, 300);
        std::array<clSpriteEntry, 3> e;
        ASSERT_TRUE(cut.getEntries(e));
        EXPECT_EQ(e[0].m_image_id, cut.getFaceImage());
        EXPECT_EQ(e[1].m_image_id, 645);
        EXPECT_EQ(e[2].m_image_id, cut.getMessageImage());
        EXPECT_EQ(e[1].m_x, c.windowX) << c.anchor;
        EXPECT_EQ(e[1].m_y, c.windowY) << c.anchor;
        EXPECT_EQ(e[2].m_x, c.messageX) << c.anchor;
        EXPECT_EQ(e[2].m_y, c.messageY) << c.anchor;
    }
    clCutIn cut(clCutIn::DATUM_TOP, nullptr);
    cut.setRaceDatum();
    cut.setMessage(22, 300);
    m_work.setTimeUp(true);
    std::array<clSpriteEntry, 3> e;
    // Time up hides a line that still has 300 frames left.
    EXPECT_FALSE(cut.getEntries(e));
    EXPECT_EQ(cut.getAnchor(), 1);
}

}  // namespace
