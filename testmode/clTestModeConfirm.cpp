/*
 * Draws the state held in m_mode, which is the screen's own cursor mode: the two answers with the
 * chosen one blinking, the running notice, or the result.
 */
#include "testmode/clTestModeConfirm.h"

void clTestModeConfirm::draw(clTestMode& owner, float x, float y, float step, bool blinkOn) const
{
    const clTestMode::enTextColor blinking = blinkOn ? clTestMode::COLOR_RED : clTestMode::COLOR_WHITE;
    const clTestMode::enTextFont font = clTestMode::TEXT_FONT_3;
    switch (m_mode) {
    case MODE_ASK:
        owner.setDrawText(font, "NO", x, y, m_yes ? clTestMode::COLOR_WHITE : blinking);
        owner.setDrawText(font, "YES", x, y + step, m_yes ? blinking : clTestMode::COLOR_WHITE);
        break;
    case MODE_RUNNING:
        owner.setDrawText(font, "INITIALIZING", x, y, blinking);
        break;
    case MODE_DONE:
        if (m_succeeded) {
            owner.setDrawText(font, "COMPLETE!", x, y, clTestMode::COLOR_GREEN);
        } else {
            owner.setDrawText(font, "FAILED!", x, y, clTestMode::COLOR_RED);
        }
        break;
    // MODE_EDIT and MODE_CURSOR draw nothing, so a screen can call this in whatever mode it is.
    default:
        break;
    }
}
