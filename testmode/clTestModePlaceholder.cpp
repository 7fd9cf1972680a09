/*
 * Draws only a fixed title and a blinking EXIT row, the one row there is, so ENTER on any frame
 * asks the owner for the top menu.
 */
#include "testmode/clTestModePlaceholder.h"

namespace {

constexpr int TITLE_ROW = 0;
constexpr int EXIT_ROW = 19;

}  // namespace

clTestModePlaceholder::clTestModePlaceholder(clTestMode* owner, enTestModeId id, const char* title)
    : clTestModeScreen(owner, id), m_title(title)
{
}

void clTestModePlaceholder::update()
{
    updateBlink_();
    if (m_owner->m_enter) {
        request_(TEST_MODE_TOP);
    }
    drawFixedItem_({-1, CENTER, TITLE_ROW, m_title});
    drawItem_({0, HEAD_X, EXIT_ROW, "EXIT"}, clTestMode::TEXT_FONT_3, cursorColor_(false), clTestMode::JUST_LEFT);
}
