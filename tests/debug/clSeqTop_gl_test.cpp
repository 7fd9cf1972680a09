/*
 * Walks the top menu with scripted presses and checks its drawn rows, the values it passes on and
 * the sequence it starts. The menu's choice outlives a run, so tests that depend on the values
 * reset it with setChoice first, and some run the menu a second time to see what was kept. Started
 * sequences are read from m_started, the menu's texts from the console lines and its panel from
 * the picture.
 */
#include "debug/clSeqTop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/draw/clFont.h"
#include "debug/clSeqDebugGostel.h"
#include "race/clWorkSpace.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/common/PixelProbe.h"

namespace {

using SeqTopTest = DebugSceneTest;

TEST_F(SeqTopTest, TheTopMenuIsDrawnStraightToTheScreenWithItsRows)
{
    clSeqTop::setChoice({});
    run(SEQ_ID_TOP, {}, 3);
    // Turns the pixel height of the title's middle into a console line, 12 pixels to a line.
    EXPECT_EQ(m_lines[(20 + 2 + clMenu::CELL_H / 2) / 12].substr(0, 8), "Top Menu");
    EXPECT_EQ(shown("Run [COURSE]"), "0");
    EXPECT_EQ(shown("    [BIKE COLOR]"), "1");
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
    EXPECT_TRUE(m_unbuffered);
    const int blue = CountPixels(m_picture, [](const auto& p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; });
    EXPECT_GT(blue, 300 * 11) << "the title bar";
    EXPECT_TRUE(m_started.empty());
}

TEST_F(SeqTopTest, TheRowsTextsAreDrawnOverThePanelInTheirRows)
{
    clSeqTop::setChoice({});
    run(SEQ_ID_TOP, {}, 3);
    // Copied because the next run overwrites m_picture.
    const stPicture bare = m_picture;
    {
        // The console's font: the grid drawn over the frame.
        clGlobalFont font;
        // The same menu and choice as before, now with the font alive, so the pixels that differ
        // are those of the texts.
        run(SEQ_ID_TOP, {}, 3);
    }
    struct Case {
        int top;  // of the row's area on the panel
        const char* text;
    };
    const int rowsTop = 20 + clMenu::TITLE_H;
    for (const Case& c : {Case{22, "Top Menu"}, Case{rowsTop, "Run [COURSE] 0"}, Case{rowsTop + 4 * 13, "Viewer"},
                          Case{rowsTop + 16 * 13, "End"}}) {
        int changed = 0;
        for (int y = c.top; y < c.top + clMenu::CELL_H; ++y) {
            for (int x = 0; x < m_picture.width; ++x) {
                changed += m_picture.at(x, y) != bare.at(x, y) ? 1 : 0;
            }
        }
        // Asks for more than 8 changed pixels a character within the row's own band: 112 for the
        // 14 characters of "Run [COURSE] 0", 24 for "End".
        EXPECT_GT(changed, 8 * static_cast<int>(std::string(c.text).size())) << c.text;
    }
}

TEST_F(SeqTopTest, RunKeepsTheChoiceInTheWorkSpaceAndShowsItNextTime)
{
    // Left from bike 0 wraps to 4. The decide falls on the colour row and still starts the run, so
    // course, bike and colour act as one entry.
    clSeqTop::setChoice({});
    // Course 3 (right three times), bike 4 (left once from 0), colour 2 (right once).
    run(SEQ_ID_TOP, {{STICK_RIGHT}, {STICK_RIGHT}, {STICK_RIGHT}, {STICK_DOWN}, {STICK_LEFT}, {STICK_DOWN},
                     {STICK_RIGHT}, {DECIDE}});
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_RUN});
    EXPECT_EQ(m_course, 3);
    EXPECT_EQ(m_bike, 4);
    EXPECT_EQ(m_color, 2);

    m_started.clear();
    // No setChoice before this run: the values shown are those the decided run left behind.
    run(SEQ_ID_TOP, {}, 3);
    EXPECT_EQ(shown("Run [COURSE]"), "3");
    EXPECT_EQ(shown("    [BIKE TYPE]"), "4");
    EXPECT_EQ(shown("    [BIKE COLOR]"), "2");
}

TEST_F(SeqTopTest, AnUndecidedColourIsLostWhenAnotherRowIsDecided)
{
    clSeqTop::setChoice({});
    // Colour to 3, then down past the separator to "Viewer".
    run(SEQ_ID_TOP, {{STICK_DOWN}, {STICK_DOWN}, {STICK_RIGHT}, {STICK_RIGHT}, {STICK_DOWN}, {DECIDE}});
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_VIEW});
    // A fresh work space supplies the expected colour, so the 3 set on the row was not passed on.
    EXPECT_EQ(m_color, clWorkSpace().getBikeColor()) << "the work space's own start value";
    m_started.clear();
    run(SEQ_ID_TOP, {}, 3);
    EXPECT_EQ(shown("    [BIKE COLOR]"), "1");
}

TEST_F(SeqTopTest, EachButtonStartsItsSequenceAndEndEndsTheLoop)
{
    struct Case {
        int downs;
        int started;  // -1: none, the loop ended
    };
    // Separators are skipped by the cursor, so the presses are fewer than the panel rows: "End" is
    // on row 16 but 13 presses down.
    const Case cases[] = {{4, SEQ_ID_TEST_RACE}, {5, SEQ_ID_MAIN}, {6, SEQ_ID_INITIALIZE}, {7, SEQ_ID_TEST_MODE},
                          {8, SEQ_ID_DEBUG_DELGANO}, {12, SEQ_ID_DEBUG_GOSTEL}, {13, -1}};
    m_creators.entry[SEQ_ID_INITIALIZE] = &NotingEntry<SEQ_ID_INITIALIZE>;
    for (const Case& c : cases) {
        m_started.clear();
        std::vector<stStep> steps;
        for (int i = 0; i < c.downs; ++i) {
            steps.push_back({STICK_DOWN});
        }
        steps.push_back({DECIDE});
        // The empty scene really runs here, so it gets a few idle frames and a leave press to
        // bring the menu back.
        if (c.started == SEQ_ID_DEBUG_GOSTEL) {
            steps.push_back({0, 5});
            steps.push_back({LEAVE});
        }
        run(SEQ_ID_TOP, steps, 100);
        if (c.started == SEQ_ID_DEBUG_GOSTEL) {
            EXPECT_TRUE(m_started.empty()) << "the empty scene went back to the top menu";
            EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
            // With the menu up again nothing ends the loop before its limit, so the frame count
            // below does not apply.
            continue;
        }
        EXPECT_EQ(m_started, c.started < 0 ? std::vector<int>{} : std::vector<int>{c.started}) << c.downs;
        EXPECT_LT(m_frames, 40) << c.downs;
    }
}

TEST_F(SeqTopTest, TheEmptySceneLeavesForTheTopMenuOnButtonEightOnly)
{
    // 0xff holds buttons 0 to 7 together with two stick directions for three frames; button eight
    // lies just outside that mask.
    run(SEQ_ID_DEBUG_GOSTEL, {{DECIDE}, {STICK_DOWN | STICK_LEFT | 0xff, 3}, {0, 3}}, 12);
    EXPECT_FALSE(std::find(m_lines.begin(), m_lines.end(), "End") != m_lines.end()) << "still the empty scene";
    run(SEQ_ID_DEBUG_GOSTEL, {{0, 3}, {LEAVE}}, 12);
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end()) << "the top menu again";
}

}  // namespace
