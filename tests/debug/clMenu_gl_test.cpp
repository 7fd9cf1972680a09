/*
 * Draws a debug menu once in a real GL window and checks both halves of the result: the panel's
 * pixels, read back from the screen, and its text, read from the console page. MenuDrawTest places
 * the menu, clears the window to a green the menu does not use, and draws. Tests fill the menu
 * first, since the panel's size and scroll position come from its items and cursor.
 */
#include "debug/clMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PixelProbe.h"

namespace {

constexpr int PANEL_X = 100;
constexpr int PANEL_Y = 100;

bool IsRGB(const stPicture::tRGBA& pixel, int r, int g, int b)
{
    return pixel[0] == r && pixel[1] == g && pixel[2] == b;
}

// A panel of `items` buttons drawn once at (100, 100) over a cleared window.
class MenuDrawTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        menu.m_x = PANEL_X;
        menu.m_y = PANEL_Y;
    }
    void TearDown() override
    {
        // Puts depth test, lighting and matrices back to a plain state while the context still
        // exists.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        GLClearMatrix();
        GLTestContext::TearDown();
    }
    void drawOnce()
    {
        glClearColor(0.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        menu.draw();
        // Waits for the drawing to be complete before a test reads pixels.
        glFinish();
    }
    void addButtons(int count)
    {
        for (int i = 0; i < count; ++i) {
            menu.addButton(("item" + std::to_string(i)).c_str(), i + 1);
        }
    }
    // The console row of a panel row whose top is at `rowTop`: the one nearest its middle.
    static int consoleRow(int rowTop) { return (rowTop + clMenu::CELL_H / 2) * clConsole::height / 768; }

    ConsolePage console{0};
    clMenu menu{"Panel"};
};

TEST_F(MenuDrawTest, TheEmptyPanelIsGrayUnderABlueTitleBar)
{
    drawOnce();
    const stPicture area = ReadScreenRegion(PANEL_X - 10, PANEL_Y - 10, 300, 60);
    const int gray = CountPixels(area, [](const auto& p) { return IsRGB(p, 192, 192, 192); });
    const int blue = CountPixels(area, [](const auto& p) { return IsRGB(p, 0, 0, 255); });
    // Eight pixels for each of the five letters of "Panel" plus 6 of margin: 46 wide, and 21 high
    // with no items.
    const int panel = 8 * 5 + 6;
    // The title bar covers the panel but its rim and the frame's edges.
    EXPECT_NEAR(blue, (panel - 4) * 13, panel);
    // Blue and gray together must fill about 46 * 21 = 966 pixels; the margin of 134 is the
    // panel's outline, where edge lines have other colours.
    EXPECT_NEAR(gray + blue, panel * 21, 2 * (panel + 21));
    EXPECT_EQ(ConsolePage::line(consoleRow(PANEL_Y + 2), (PANEL_X + 2) / 8), "Panel");
}

TEST_F(MenuDrawTest, TwentyRowsAreShownFromTheTopItemWithTheCursorBarOnItsRow)
{
    addButtons(25);
    // The window of 20 rows scrolls just far enough to show the cursor: 24 - 19 = 5.
    menu.setCursor(24);  // top 5
    drawOnce();
    for (int r = 0; r < clMenu::ROWS_SHOWN; ++r) {
        const int rowTop = PANEL_Y + 17 + 13 * r;
        EXPECT_EQ(ConsolePage::line(consoleRow(rowTop), (PANEL_X + 2) / 8), "item" + std::to_string(5 + r)) << r;
    }
    const stPicture lastRow = ReadScreenRegion(PANEL_X + 2, PANEL_Y + 17 + 13 * 19, 8 * 6 + 2, 13);
    // Rows start 17 pixels below the panel's top. The bar is 50 pixels wide, the six letters of
    // "item24" plus 2, and its 650 pixels are black without a gap because the label is looked up
    // in the console page instead.
    EXPECT_EQ(CountPixels(lastRow, [](const auto& p) { return IsRGB(p, 0, 0, 0); }), (8 * 6 + 2) * 13);
    const stPicture firstRow = ReadScreenRegion(PANEL_X + 2, PANEL_Y + 17, 8 * 5 + 2, 13);
    EXPECT_EQ(CountPixels(firstRow, [](const auto& p) { return IsRGB(p, 0, 0, 0); }), 0);
}

TEST_F(MenuDrawTest, ValuesFollowTheirLabelsAndAnErasedTailIsNotDrawn)
{
    menu.addSpinButton("spin", 1, 0, 4, 3);
    menu.addSwitch("switch", 2, true);
    menu.addSpinF("float", 3, 0.0f, 1.0f, 0.25f, 0.5f);
    menu.addTwoSpin("two", 4, 0, 9, 7, 0, 9, 8);
    menu.setCursor(3);
    // Takes away the last row while the cursor is still on it; drawing must cope with a cursor
    // past the end.
    menu.erase(4);
    drawOnce();
    const int column = (PANEL_X + 2) / 8;
    EXPECT_EQ(ConsolePage::line(consoleRow(PANEL_Y + 17), column), "spin 3");
    EXPECT_EQ(ConsolePage::line(consoleRow(PANEL_Y + 30), column), "switch ON");
    EXPECT_EQ(ConsolePage::line(consoleRow(PANEL_Y + 43), column), "float 0.50");
    // The fourth row's place, at 17 + 3 * 13 = 56 below the panel's top, stays blank.
    EXPECT_EQ(ConsolePage::line(consoleRow(PANEL_Y + 56), column), "");
}

TEST_F(MenuDrawTest, AHiddenMenuDrawsNothing)
{
    menu.m_visible = false;
    drawOnce();
    const stPicture area = ReadScreenRegion(PANEL_X, PANEL_Y, 50, 21);
    // The clear colour's 0.5 may be stored as 127 or 128, so both count as untouched background.
    EXPECT_EQ(CountPixels(area, [](const auto& p) { return IsRGB(p, 0, 128, 0) || IsRGB(p, 0, 127, 0); }), 50 * 21);
}

}  // namespace
