/*
 * Switches between a menu and a single full-screen image. m_shown holds the state: HIDDEN draws
 * the menu, any other value enters the cursor row's prepared pattern into the sprite list each
 * frame. The patterns are set up once in the constructor, and m_list may be null, in which case
 * nothing is entered.
 */
#include "testmode/clTestModeMonitor.h"

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteManager.h"

namespace {

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "MONITOR TEST"},
    {clTestModeMonitor::ROW_GRADATION, clTestModeScreen::HEAD_X, 2, "GRADATION PATTERN"},
    {clTestModeMonitor::ROW_CROSSHATCH, clTestModeScreen::HEAD_X, 4, "CROSSHATCH PATTERN"},
    {clTestModeMonitor::ROW_WHITE, clTestModeScreen::HEAD_X, 6, "FULL WHITE"},
    {clTestModeMonitor::ROW_EXIT, clTestModeScreen::HEAD_X, 10, "EXIT"},
    {-2, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

clSpriteManager* NormalList()
{
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}

}  // namespace

clTestModeMonitor::clTestModeMonitor(clTestMode* owner, clSpriteManager* list)
    : clTestModeScreen(owner, TEST_MODE_MONITOR), m_list(list != nullptr ? list : NormalList())
{
    for (int row = 0; row < PATTERN_NUM; ++row) {
        clSpriteEntry& pattern = m_patterns[static_cast<std::size_t>(row)];
        pattern.m_image_id = PatternImages[static_cast<std::size_t>(row)];
        if (row == ROW_WHITE) {
            pattern.m_scale_x = WHITE_SCALE_X;
        }
    }
}

void clTestModeMonitor::update()
{
    updateBlink_();
    // While a pattern is shown SELECT does nothing.
    const bool selected = m_shown == HIDDEN && selectRow_(m_cursor, 0, ROW_EXIT);
    // While a pattern is shown `selected` is false without selectRow_() being called, so ENTER
    // closes it even if SELECT is pressed too.
    if (!selected && m_owner->m_enter) {
        enter_();
    }
    // Tested after enter_(), so the change between menu and image takes effect in the same frame.
    if (m_shown == HIDDEN) {
        drawMenu_();
    } else if (m_list != nullptr) {
        // A full list leaves the pattern out of this frame.
        m_list->entry(m_patterns[static_cast<std::size_t>(m_cursor)]);
    }
}

void clTestModeMonitor::enter_()
{
    if (m_shown != HIDDEN) {
        m_shown = HIDDEN;
    } else if (m_cursor == ROW_EXIT) {
        request_(TEST_MODE_TOP);
    } else {
        // EXIT is ruled out above and the cursor cannot move while an image is shown, so m_cursor
        // stays a valid index into m_patterns.
        m_shown = PatternImages[static_cast<std::size_t>(m_cursor)];
    }
}

// Every row but the title and the help, the empty one too, is drawn as a menu row.
void clTestModeMonitor::drawMenu_() const
{
    for (const stTestModeItem& item : ItemData) {
        // Only lines with id -1 are offered to drawFixedItem_(); one it declines is drawn as a row
        // as well.
        if (item.id != -1 || !drawFixedItem_(item)) {
            drawRow_(item, m_cursor, false, false);
        }
    }
}
