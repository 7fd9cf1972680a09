/*
 * Drives the name-entry window's cursor with single steps, row changes and direct jumps, and
 * compares row, column and button after them. The cursor runs round one ring of three letter rows
 * and a button row. A separate remembered column steers row changes, and the upper or lower case
 * setting decides which of two case buttons is hidden.
 */
#include "seq/util/clMenuWindow.h"

#include <gtest/gtest.h>

namespace {

using W = clMenuWindow;

struct stCursor {
    int row;
    int column;
    int button;
};

void Expect(const clMenuWindow& w, const stCursor& c, const char* what)
{
    EXPECT_EQ(w.getRow(), c.row) << what;
    EXPECT_EQ(w.getColumn(), c.column) << what;
    EXPECT_EQ(w.getButton(), c.button) << what;
}

// Puts the cursor on (row, column) of a letter row by steps from Ａ, as a player would.
void WalkTo(clMenuWindow& w, int row, int column)
{
    w.startOnFirstCell();
    // Ends only if the ring stops on the asked cell. A blank cell is stepped over, so asking for
    // one would loop for ever.
    while (w.getRow() != row || w.getColumn() != column) {
        w.move(1);
    }
}

}  // namespace

TEST(MenuWindowTest, TheRingRunsThroughTheRowsAndTheButtons)
{
    clMenuWindow w;
    WalkTo(w, 2, 28);
    EXPECT_EQ(w.getCursorChar(), U'：');
    w.move(1);
    Expect(w, {3, 0, W::BUTTON_LOWER}, "right from the last symbol: the case button shown in upper case");
    w.startOnFirstCell();
    w.move(-1);
    Expect(w, {3, 29, W::BUTTON_END}, "left from Ａ");
    w.move(1);
    Expect(w, {0, 0, W::NO_BUTTON}, "right from END");
    EXPECT_EQ(w.getCursorChar(), U'Ａ');
    w.move(1);
    w.move(1);
    w.move(1);
    w.move(1);
    w.move(1);
    EXPECT_EQ(w.getCursorChar(), U'Ｆ') << "the blank after Ｅ is skipped";
}

TEST(MenuWindowTest, RowChangesReturnToTheRememberedColumn)
{
    clMenuWindow w;
    WalkTo(w, 0, 2);
    EXPECT_EQ(w.getRemembered(), 2);
    // The remembered column stays 2 while the cursor shows column 1 on the digit row, which is why
    // the next row down lands on 2 again and not on 1.
    w.moveRow(1);
    Expect(w, {1, 1, W::NO_BUTTON}, "down from Ｃ: the digit of its group");
    EXPECT_EQ(w.getCursorChar(), U'１');
    EXPECT_EQ(w.getRemembered(), 2) << "a row change keeps the remembered column";
    w.moveRow(1);
    Expect(w, {2, 2, W::NO_BUTTON}, "down again: the remembered column");
    w.moveRow(1);
    Expect(w, {3, 2, W::BUTTON_LOWER}, "the button whose span holds the column");
    w.moveRow(1);
    Expect(w, {0, 2, W::NO_BUTTON}, "the rows wrap");
    w.moveRow(-1);
    w.moveRow(-1);
    Expect(w, {2, 2, W::NO_BUTTON}, "up through the buttons");
}

TEST(MenuWindowTest, TheButtonRowSkipsTheHiddenCaseButtonAndTakesHomeColumns)
{
    clMenuWindow w;
    w.startOnEnd();
    struct Step {
        int move;
        stCursor cursor;
    };
    // Upper case: button 0 is hidden.
    for (const Step& s :
         {Step{-1, {3, 24, W::BUTTON_RIGHT}}, Step{-1, {3, 21, W::BUTTON_LEFT}}, Step{-1, {3, 19, W::BUTTON_ERASE}},
          Step{-1, {3, 13, W::BUTTON_LOWER}}, Step{-1, {2, 28, W::NO_BUTTON}}}) {
        w.move(s.move);
        Expect(w, s.cursor, "upper case, moving left");
    }

    // The five steps left ended on the last symbol, so one step right goes back onto the case
    // button. Entered from this side it has column 0; entered from the right it has 13.
    w.move(1);
    ASSERT_EQ(w.getButton(), W::BUTTON_LOWER);
    w.setUpper(false);
    Expect(w, {3, 0, W::BUTTON_UPPER}, "switching case keeps the cursor on the case button");
    EXPECT_EQ(w.getCell(0).character, U'ａ');
    w.move(1);
    Expect(w, {3, 19, W::BUTTON_ERASE}, "lower case: button 1 is skipped");
    w.move(-1);
    Expect(w, {3, 13, W::BUTTON_UPPER}, "and skipped going back");
    EXPECT_EQ(w.getButton(W::BUTTON_LOWER).state, W::ELEMENT_HIDDEN);
    for (int i = 0; i < 200; ++i) {
        w.move(1);
        EXPECT_NE(w.getButton(), W::BUTTON_LOWER);
    }
    w.setUpper(true);
    EXPECT_EQ(w.getCell(0).character, U'Ａ');
}

TEST(MenuWindowTest, FocusFollowsTheCursorAndSetEndCursorFocusesEnd)
{
    clMenuWindow w;
    w.startOnFirstCell();
    w.open();
    EXPECT_EQ(w.getCell(0).state, W::ELEMENT_FOCUS_APPEAR);
    EXPECT_EQ(w.getCell(1).state, W::ELEMENT_APPEAR);
    EXPECT_EQ(w.getButton(W::BUTTON_UPPER).state, W::ELEMENT_HIDDEN);
    // The cell left behind goes straight to normal although it was still appearing.
    w.move(1);
    EXPECT_EQ(w.getCell(0).state, W::ELEMENT_NORMAL);
    EXPECT_EQ(w.getCell(1).state, W::ELEMENT_FOCUSED);
    w.setEndCursor();
    EXPECT_EQ(w.getCell(1).state, W::ELEMENT_NORMAL);
    EXPECT_EQ(w.getButton(W::BUTTON_END).state, W::ELEMENT_FOCUSED);
    // The jump puts the cursor on END's own column 27 and remembers it, whereas stepping left from
    // Ａ reaches END at column 29.
    Expect(w, {3, 27, W::BUTTON_END}, "END's home column");
    EXPECT_EQ(w.getRemembered(), 27);
    EXPECT_EQ(w.getCursorChar(), U'\u3000');
}
