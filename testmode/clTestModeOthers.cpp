/*
 * Shows version and clock, and runs the factory reset behind a question. Once the operator agrees,
 * enter_() does the quick part in initialize_() at once and starts m_clear for the rankings.
 * update() polls m_clear each frame and, when it is done, gives m_confirm the joint result, with
 * m_init_ok keeping the first half until then.
 */
#include "testmode/clTestModeOthers.h"

#include <string>

#include "audio/SndInterface.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"

namespace {

enum emLine { LINE_VERSION = -5, LINE_CLOCK = -6 };

const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "OTHERS"},
    {LINE_VERSION, clTestModeScreen::HEAD_X, 4, "VER"},
    {LINE_CLOCK, clTestModeScreen::HEAD_X, 7, "CLOCK"},
    {-3, clTestModeScreen::HEAD_X, 10, "LANGUAGE               ENG"},
    {clTestModeOthers::ROW_CLOCK_SETTING, clTestModeScreen::HEAD_X, 12, "CLOCK SETTING"},
    {clTestModeOthers::ROW_BACKUP_INITIALIZE, clTestModeScreen::HEAD_X, 13, "BACKUP MEMORY INITIALIZE"},
    {clTestModeOthers::ROW_EXIT, clTestModeScreen::HEAD_X, 19, "EXIT"},
    {-4, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
};

}  // namespace

// Coming back from CLOCK SETTING puts the cursor on its row again; any other way in starts on
// EXIT.
clTestModeOthers::clTestModeOthers(clTestMode* owner)
    : clTestModeScreen(owner, TEST_MODE_OTHERS),
      m_cursor(owner->m_previous_id == TEST_MODE_CLOCK_SETTING ? ROW_CLOCK_SETTING : ROW_EXIT)
{
}

clTestModeOthers::~clTestModeOthers() { m_clear.wait(); }

void clTestModeOthers::update()
{
    updateBlink_();
    // Fetched anew every frame, so the displayed clock keeps running.
    m_now = GameDate();
    if (m_owner->m_select_down) {
        selectAsked_(m_confirm, m_cursor, 1, ROW_CLOCK_SETTING, ROW_EXIT);
    } else if (m_owner->m_select_up) {
        selectAsked_(m_confirm, m_cursor, -1, ROW_CLOCK_SETTING, ROW_EXIT);
    } else if (m_owner->m_enter) {
        enter_();
    }
    // Asked only while the confirmation is running, so the state of m_clear counts only during a
    // reset. Both halves must have succeeded.
    if (m_confirm.isRunning() && m_clear.isDone()) {
        m_confirm.finish(m_init_ok && m_clear.isSucceeded());
    }
    drawTable_(ItemData);
}

void clTestModeOthers::enter_()
{
    // ENTER is dead during a reset, so it can neither start a second one nor leave through EXIT.
    if (m_confirm.isRunning()) {
        return;
    }
    // The first ENTER after the result only dismisses it and gives the cursor back; it does not
    // also act on the row.
    if (m_cursor_mode == clTestModeConfirm::MODE_DONE) {
        m_cursor_mode = clTestModeConfirm::MODE_CURSOR;
    } else if (m_cursor == ROW_CLOCK_SETTING) {
        request_(TEST_MODE_CLOCK_SETTING);
    } else if (m_cursor == ROW_EXIT) {
        request_(TEST_MODE_TOP);
    } else if (!m_confirm.isAsking()) {
        // The first ENTER on the row only asks. A later one reaches decide(), and the reset starts
        // only if that returns true.
        m_confirm.ask();
    } else if (m_confirm.decide()) {
        m_init_ok = initialize_();
        m_clear.start();
    }
}

bool clTestModeOthers::initialize_()
{
    bool ok = true;
    clBookKeeping* bookkeeping = clBookKeeping::getInstance();
    // `ok` stands last here and below so that an earlier failure does not skip the later calls; in
    // front, it would short-circuit them. Within this chain a failed initialize() does skip
    // dump().
    ok = bookkeeping != nullptr && bookkeeping->initialize() && bookkeeping->dump() && ok;
    clTestModeManager* settings = clTestModeManager::getInstance();
    if (settings != nullptr) {
        // Must precede dumpAllData(), which would otherwise save the old settings.
        settings->initialize();
    }
    ok = settings != nullptr && settings->dumpAllData() && ok;
    ok = clHandleSetting::clear() && ok;
    ok = clHandleSetting::write() && ok;
    // Called whatever `ok` says: a failed write does not keep the cleared calibration from being
    // set up.
    clHandleSetting::setupToDevice();
    if (settings != nullptr) {
        // Hands the reset volumes to the sound side at once; read after initialize(), they are the
        // new values.
        nsAudio::SNDSetMasterVolumeType(settings->m_game_volume);
        nsAudio::SNDSetAttractVolumeType(settings->m_attract_volume);
    }
    return ok;
}

void clTestModeOthers::drawItemLine_(const stTestModeItem& item, float y) const
{
    // Lines with a negative id are plain text and stop before drawRow_(). The version and clock
    // lines get a second text at VAL_X on the same height.
    if (item.id < 0) {
        m_owner->setDrawText(item.id == -4 ? clTestMode::TEXT_FONT_3 : clTestMode::TEXT_FONT_1, item.text, item.x, y);
    }
    if (item.id == LINE_VERSION) {
        const std::string version = clConfig::getVersionString() + "\n" + clConfig::getReleaseDate();
        m_owner->setDrawText(clTestMode::TEXT_FONT_1, version.c_str(), VAL_X, y);
    } else if (item.id == LINE_CLOCK) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_1, DateText(m_now).c_str(), VAL_X, y);
    }
    if (item.id < 0) {
        return;
    }
    drawRow_(item, m_cursor, m_confirm.isRunning(), m_confirm.isAsking());
    if (item.id == ROW_BACKUP_INITIALIZE) {
        // The confirmation is given the distance between two rows, so its own lines can follow the
        // table's spacing.
        m_confirm.draw(*m_owner, YES_NO_X, y, rowY_(1) - rowY_(0), isBlinkOn_());
    }
}
