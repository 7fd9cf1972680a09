// The name entry screen run through the frame loop: the place announcements, the
// letter board under scripted input, the refused and accepted names and what is stored.
#include "seq/seqNameEntry.h"

#include <gtest/gtest.h>

#include "common/io/clInputBits.h"
#include "common/io/clMenuInput.h"
#include "common/sprite/clFader.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/clMenuName.h"
#include "seq/util/clMenuWindow.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/race/RankingWriter.h"

namespace {

using tChars = clEntryName::tChars;
// The name the tests expect to be stored whenever the entered one is refused or empty.
constexpr tChars VARLO = {U'Ｖ', U'Ａ', U'Ｒ', U'Ｌ', U'Ｏ'};

// Copies exactly as many characters as the name holds, without checking the length of `text`, so a
// caller must pass at least that many; the names used here are five full-width characters.
tChars Chars(std::u32string_view text)
{
    tChars chars{};
    for (std::size_t k = 0; k < chars.size(); ++k) {
        chars[k] = text[k];
    }
    return chars;
}

// One frame's look at the announcement.
struct stRankFrame {
    int state;
    int frame;
};

// Each test calls open(), usually lets the announcement pass with toBoard(), plays the input in,
// and reads the result from the work space or the sound log.
class NameEntryTest : public UnrasterisedScreenTest {
protected:
    // Also called by hand at the end of each case in a loop, and then again by the framework, so
    // it must cope with having nothing left to destroy. Destroying the ranking manager lets the
    // next open() create one from newly written records.
    void TearDown() override
    {
        ScreenTest::TearDown();
        clRankingDataManager::destroy();
    }

    // The monthly records of course 0, place i named `names[i]`, then the screen.
    ScreenHarness& open(int monthPlace, int allTimePlace, const clEntryName& name, float seconds = 60.0f,
                        const std::vector<std::u32string>& names = {}, bool battle = false)
    {
        // The times rise by one second a record, 60000, 61000, 62000, so the order of `names` is
        // also the order of the places.
        for (std::size_t i = 0; i < names.size(); ++i) {
            stRankingFixture record;
            record.name = Chars(names[i]);
            record.id = static_cast<int>(i);
            record.time = 60000 + 1000 * static_cast<int>(i);
            WriteRankingRecordTA(m_dir.path().string(), true, record);
        }
        clRankingDataManager::create();
        ScreenHarness& h = start({{"name_entry", seconds}});
        // Only the pair of places of the chosen mode is filled; the other pair is -1, so a screen
        // that read the wrong mode's places would find none.
        h.work().setTAMonthRanking(battle ? -1 : monthPlace);
        h.work().setTARanking(battle ? -1 : allTimePlace);
        h.work().setBTMonthRanking(battle ? monthPlace : -1);
        h.work().setBTRanking(battle ? allTimePlace : -1);
        h.work().setName(name);
        // Remembered before the screen exists, so that the battle test can show that the screen
        // left it alone.
        m_timeAttackName = h.work().getTimeAttackName();
        // A known repeat set has to be in place before the screen is made: the screen switches to
        // its own set at once, and the time-out test checks that this one comes back at the end.
        clMenuInput::getInstance()->setRepeatSet(clMenuInput::REPEAT_MENU);
        m_screen = battle ? seqNameEntryBT(h.manager()) : seqNameEntryTA(h.manager());
        return h;
    }

    // Frames until the board takes input.
    void toBoard()
    {
        // An announcement may come first, so this waits on the window's state and not for a fixed
        // number of frames.
        m_harness->runUntil([&] { return m_screen->getWindow().getState() == clMenuWindow::WINDOW_OPEN; });
        m_harness->frame();
    }
    void decide()
    {
        m_harness->tapStart();
        m_harness->frame();
        m_harness->frame();
    }
    void pullBrake()
    {
        // The pull is held for four frames to show that a held brake counts once; the frame with
        // the brake released makes the next call a new pull.
        m_harness->input().setBrake(0.8f);
        m_harness->frames(4);
        m_harness->input().setBrake(0.0f);
        m_harness->frame();
    }
    // The look is taken after each frame, so element 0 is one frame later than the moment of the
    // call.
    std::vector<stRankFrame> watchRank(int frames)
    {
        std::vector<stRankFrame> seen;
        for (int i = 0; i < frames; ++i) {
            m_harness->frame();
            seen.push_back({m_screen->getRankState(), m_screen->getRank().getDispFrame()});
        }
        return seen;
    }
    // The time-attack name only; the battle variant stores into the work space's plain name, which
    // its test reads directly.
    clEntryName stored() const { return m_harness->work().getTimeAttackName(); }

    // The tests read it only before runToEnd(), since the screen is gone once it has run out.
    clSeqNameEntryThread* m_screen = nullptr;
    clEntryName m_timeAttackName;
};

TEST_F(NameEntryTest, ATimeOutWithNothingEnteredStoresTheDefaultName)
{
    ScreenHarness& h = open(2, -1, clEntryName::blank(), 3.0f);
    // Checked before the test runs a frame: the switch belongs to the making of the screen, not to
    // its first update.
    EXPECT_EQ(clMenuInput::getInstance()->getRepeatSet(), clMenuInput::REPEAT_NAME_ENTRY);
    EXPECT_EQ(m_screen->getWindow().getButton(), clMenuWindow::NO_BUTTON) << "a fresh play starts on Ａ";
    EXPECT_EQ(m_screen->getWindow().getColumn(), 0);
    h.runToEnd();
    EXPECT_EQ(stored(), clEntryName(false, VARLO));
    // In these tests sound 127 goes with a refused name and 126 with an accepted one.
    EXPECT_TRUE(heard("play 127"));
    EXPECT_FALSE(heard("play 126"));
    EXPECT_EQ(clMenuInput::getInstance()->getRepeatSet(), clMenuInput::REPEAT_MENU) << "the earlier set again";
}

TEST_F(NameEntryTest, ResetNamesAndCheckedWordsAreReplacedAndAGoodNameIsKept)
{
    struct Case {
        std::u32string_view name;
        bool accepted;
    };
    for (const Case& c : {Case{U"ＤＥＢＵＧ", false}, Case{U"ＶＩＣＴＯ", true}, Case{U"ｋａｚｕ１", true}}) {
        ScreenHarness& h = open(0, -1, clEntryName(false, Chars(c.name)));
        EXPECT_EQ(m_screen->getWindow().getButton(), clMenuWindow::BUTTON_END) << "a named play starts on END";
        toBoard();
        // The board cursor already stands on END, so this one press submits the name as it was
        // given, with no letter entered.
        decide();
        h.runToEnd();
        EXPECT_EQ(stored(), clEntryName(false, c.accepted ? Chars(c.name) : VARLO));
        EXPECT_EQ(heard("play 126"), c.accepted);
        EXPECT_EQ(heard("play 127"), !c.accepted);
        // The next case needs its own harness and ranking manager, and open() creates the manager
        // without destroying an earlier one.
        TearDown();
    }
}

TEST_F(NameEntryTest, FiveLettersEnteredJumpToEndAndFiveAIsReplaced)
{
    ScreenHarness& h = open(0, -1, clEntryName::blank());
    toBoard();
    // The board cursor is never moved, so each press enters another Ａ.
    for (int k = 0; k < 5; ++k) {
        decide();
    }
    EXPECT_EQ(m_screen->getEntered(), U"ＡＡＡＡＡ");
    EXPECT_EQ(m_screen->getWindow().getButton(), clMenuWindow::BUTTON_END) << "the fifth letter jumps to END";
    EXPECT_EQ(m_screen->getName().getPosition(), 4) << "the name cursor stays on the last letter";
    // This press falls on END, where the cursor jumped by itself, and submits the five letters. It
    // does not add a sixth "play 125", as the count below shows.
    decide();
    h.runToEnd();
    EXPECT_EQ(stored(), clEntryName(false, VARLO));
    EXPECT_EQ(framesOf("play 125").size(), 5u);
}

TEST_F(NameEntryTest, OneBrakePullErasesOneLetter)
{
    ScreenHarness& h = open(0, -1, clEntryName::blank());
    toBoard();
    decide();
    // One lean moves the board cursor by a single letter, from Ａ to Ｂ.
    h.lean(1);
    h.frames(2);
    decide();
    // Places not yet filled hold the full-width space, so the entered text keeps its length of
    // five.
    EXPECT_EQ(m_screen->getEntered(), U"ＡＢ\u3000\u3000\u3000");
    pullBrake();
    EXPECT_EQ(m_screen->getName().getPosition(), 1);
    pullBrake();
    EXPECT_EQ(m_screen->getName().getPosition(), 0);
    // The name cursor has gone back to 0, but the letter under it is still there: two pulls leave
    // Ａ in the name.
    EXPECT_EQ(m_screen->getEntered(), U"Ａ\u3000\u3000\u3000\u3000");
    EXPECT_EQ(framesOf("play 127").size(), 2u);
}

TEST_F(NameEntryTest, AMonthlyPlaceIsAnnouncedHeldAndLoopedThenTheFaderClears)
{
    ScreenHarness& h = open(2, -1, clEntryName::blank());
    h.runUntil([&] { return m_screen->getRankState() == clSeqNameEntryThread::RANK_OPENING; });
    EXPECT_EQ(framesOf("play 199"), std::vector<int>{h.frameNumber()});
    EXPECT_FLOAT_EQ(m_screen->getFader().getTarget(), 0.5f);
    // Long enough for the whole course of it: 13 frames to the end of the opening, 70 of hold and
    // a few of the loop.
    const std::vector<stRankFrame> seen = watchRank(90);
    // Place 3 has one digit: the opening is 801-814 (the first shown in the frame it
    // began), then it holds for 70 frames and loops from 821.
    auto firstIndex = [&](auto test) { return std::find_if(seen.begin(), seen.end(), test) - seen.begin() + 1; };
    EXPECT_EQ(seen[0].frame, 802);
    // The indexes count from 1, so each is the number of frames since the opening began: 814 is 13
    // frames after 801, and the loop follows at 13 + 70 = 83.
    const auto opened = firstIndex([](const stRankFrame& f) { return f.frame == 814; });
    const auto looped = firstIndex([](const stRankFrame& f) { return f.state == clSeqNameEntryThread::RANK_LOOP; });
    EXPECT_EQ(opened, 13);
    EXPECT_EQ(looped - opened, 70) << "held for 70 frames after the 14th";
    EXPECT_EQ(seen[static_cast<std::size_t>(looped - 1)].frame, 821);
    EXPECT_EQ(seen.back().state, clSeqNameEntryThread::RANK_LOOP);
    EXPECT_GE(seen.back().frame, 821);
    h.runUntil([&] { return m_screen->getRankState() == clSeqNameEntryThread::RANK_CLOSING; });
    EXPECT_EQ(framesOf("stop 199").size(), 1u);
    EXPECT_FLOAT_EQ(m_screen->getFader().getTarget(), 1.0f) << "a monthly-only run clears after one announcement";
    EXPECT_FALSE(heard("play 200"));
}

TEST_F(NameEntryTest, AnAllTimePlaceAddsASecondAnnouncementThatLoopsAtOnce)
{
    ScreenHarness& h = open(0, 0, clEntryName::blank());
    h.runUntil([&] { return heard("play 200"); });
    EXPECT_FLOAT_EQ(m_screen->getFader().getTarget(), 0.5f) << "still darkened between the two";
    const std::vector<stRankFrame> seen = watchRank(20);
    // Element 14 is 15 frames after the start. With the hold of a first announcement the loop
    // would begin only after 83.
    EXPECT_EQ(seen[14].state, clSeqNameEntryThread::RANK_LOOP) << "no hold the second time";
    EXPECT_GE(seen[14].frame, 1121) << "place 1 all-time: 900 + 200 + 21";
}

TEST_F(NameEntryTest, TheBattleVariantAnnouncesItsOwnPlaceAndStoresThePlayersName)
{
    ScreenHarness& h = open(4, -1, clEntryName(false, Chars(U"ＶＩＣＴＯ")), 60.0f, {}, true);
    h.runUntil([&] { return m_screen->getRankState() == clSeqNameEntryThread::RANK_OPENING; });
    EXPECT_TRUE(heard("play 201"));
    // The 201 here is a display frame and the 201 above is a sound number; they are equal but
    // unrelated.
    EXPECT_EQ(m_screen->getRank().getDispFrame(), 201) << "place 5: base 0 + 200 + 1";
    toBoard();
    decide();
    h.runToEnd();
    EXPECT_EQ(h.work().getName(), clEntryName(false, Chars(U"ＶＩＣＴＯ")));
    EXPECT_EQ(stored(), m_timeAttackName) << "the time-attack name is left as it was";
}

TEST_F(NameEntryTest, TheRecordRowShowsTheRecordAtTheMonthlyPlace)
{
    // The two places differ on purpose: index 2 is the third record, while a row that followed the
    // all-time place 0 could not show it.
    open(2, 0, clEntryName::blank(), 60.0f, {U"ＦＩＲＳＴ", U"ＳＥＣＯＮ", U"ＴＨＩＲＤ"});
    const clMenuName& record = m_screen->getRecordName();
    std::u32string shown;
    for (int k = 0; k < 5; ++k) {
        shown += record.getChar(k);
    }
    EXPECT_EQ(shown, U"ＴＨＩＲＤ");
}

}  // namespace
