#include "testmode/clTestModePCBCheck.h"

#include <string>

#include "common/jvs/clSystemJ8.h"

namespace {

constexpr int ROW_EXIT = 0;

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "I/O PCB CHECK"},
    {ROW_EXIT, clTestModeScreen::HEAD_X, 18, "EXIT"},
    {-3, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

constexpr int LABEL_ROW = 5;
constexpr int CONNECTION_ROW = 6;
constexpr int ID_ROW = 9;
constexpr std::size_t ID_LENGTH_MAX = 99;

}  // namespace

clTestModePCBCheck::clTestModePCBCheck(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_PCB_CHECK) {}

void clTestModePCBCheck::update()
{
    updateBlink_();
    // EXIT is the one row: SELECT leaves the cursor on it.
    if (!m_owner->m_select_down && !m_owner->m_select_up && m_owner->m_enter) {
        request_(TEST_MODE_IO);
    }
    drawTable_(ItemData);
    refreshLink_();
    drawLinkLines_();
    drawConnection_();
}

void clTestModePCBCheck::drawItemLine_(const stTestModeItem& item, float) const
{
    drawRow_(item, ROW_EXIT, false, false);
}

// The label, the state after ten blanks so that it stands right of the label, and the
// board's identification, gathered once when the board was set up.
void clTestModePCBCheck::drawConnection_() const
{
    const bool connected = clSystemJ8::sm_jamma_flag;
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, "I/O PCB CHECK : ", HEAD_X, rowY_(LABEL_ROW));
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, connected ? "          CONNECT OK" : "          CONNECT NG", HEAD_X,
                         rowY_(CONNECTION_ROW), connected ? clTestMode::COLOR_GREEN : clTestMode::COLOR_RED);
    const std::string id =
        connected ? clSystemJ8::getPCBReport(clSystemJ8::REPORT_BOARD_ID).substr(0, ID_LENGTH_MAX) : "";
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, id.c_str(), CENTER, rowY_(ID_ROW), clTestMode::JUST_CENTER);
}
