/*
 * Keeps a list of active error codes and draws one text line for each. Every frame, update turns
 * the sources into add_ and remove_ calls and picks the pop-up's code; draw then reads both and
 * changes nothing in the list. The list stays packed, with codes in front and -1 behind, and holds
 * no code twice. The backup and clock flags live outside the object and are shared by all
 * instances.
 */
#include "seq/front/clErrorDisp.h"

#include <algorithm>

#include "common/io/clCoin.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/j8jvio.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"

// Indexed by emCode, whose order puts coin error 3 before coin error 2.
const char* const clErrorDisp::DebugString[CODE_NUM] = {
    "LINK ERROR\nPCB ID CORRUPTED",
    "LINK ERROR\nNETWORK TIMED OUT",
    "COIN ERROR 1",
    "COIN ERROR 3",
    "COIN ERROR 2",
    "BACKUP ERROR\nSOME BACKUP DATA INITIALIZED",
    "CLOCK ERROR",
};

const int clErrorDisp::ReplaceID[2] = {399, 486};

namespace {

constexpr int FONT_TYPE = 1;
constexpr int DATUM = 5;

bool l_is_backup_error = false;
bool l_is_clock_error = false;

}  // namespace

clErrorDisp::stSources clErrorDisp::readSources()
{
    stSources sources;
    const clTestModeManager* settings = clTestModeManager::getInstance();
    sources.settings = settings != nullptr;
    if (const clCoin* coin = teSingleton<clCoin>::getInstance()) {
        sources.coinError = coin->getError(0);
    }
    sources.serviceError = j8JvioGetServiceError() != 0;
    // The cabinet link is not part of this program yet: no link, no link errors.
    return sources;
}

clErrorDisp::clErrorDisp() : m_popup(std::make_unique<clSpriteAnime>())
{
    m_codes.fill(-1);
    for (std::unique_ptr<clSpriteFont>& line : m_lines) {
        line = std::make_unique<clSpriteFont>();
        line->setFontType(FONT_TYPE);
        line->setDatrums(DATUM);
    }
    m_popup->setAnime(POPUP_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
}

clErrorDisp::~clErrorDisp() = default;

void clErrorDisp::setBackupError(bool on) { l_is_backup_error = on; }
bool clErrorDisp::isBackupError() { return l_is_backup_error; }
void clErrorDisp::setClockError(bool on) { l_is_clock_error = on; }
bool clErrorDisp::isClockError() { return l_is_clock_error; }

// A code already listed keeps its place, so an error that lasts does not move. As there are as
// many entries as codes and no duplicates, a free entry is there for any new code.
void clErrorDisp::add_(int code)
{
    if (std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end()) {
        return;
    }
    const auto empty = std::find(m_codes.begin(), m_codes.end(), -1);
    if (empty != m_codes.end()) {
        *empty = code;
    }
}

void clErrorDisp::remove_(int code)
{
    const auto at = std::find(m_codes.begin(), m_codes.end(), code);
    if (at != m_codes.end()) {
        // Closes the gap so that the order of the rest is kept: 2, 5, 6 without 5 becomes 2, 6,
        // -1. draw relies on this, as it stops at the first -1.
        std::move(at + 1, m_codes.end(), at);
        m_codes.back() = -1;
    }
}

void clErrorDisp::set_(int code, bool on)
{
    if (on) {
        add_(code);
    } else {
        remove_(code);
    }
}

void clErrorDisp::update(const stSources& sources)
{
    // Switching the network errors off also drops their codes, so an error that persists rejoins
    // at the end of the list when they are switched on again.
    if (!m_network || !sources.link) {
        remove_(CODE_PCB_ID);
        remove_(CODE_TIMED_OUT);
        m_popup_code = -1;
    } else if (sources.conflict) {
        add_(CODE_PCB_ID);
        remove_(CODE_TIMED_OUT);
        m_popup_code = CODE_PCB_ID;
    } else {
        remove_(CODE_PCB_ID);
        // A time-out needs linked operation to be set and fewer than two cabinets connected; a
        // conflict, handled above, takes precedence over it.
        const bool timedOut = sources.settings && sources.connected < 2 && sources.linkedSetting;
        set_(CODE_TIMED_OUT, timedOut);
        m_popup_code = timedOut ? CODE_TIMED_OUT : -1;
    }
    // The order of these calls decides the order of errors that begin in the same frame. Value 2
    // of the coin error belongs to CODE_COIN_3, while CODE_COIN_2 comes from the service error.
    set_(CODE_COIN_1, m_coin && sources.coinError == 1);
    set_(CODE_COIN_3, m_coin && sources.coinError == 2);
    set_(CODE_COIN_2, m_coin && sources.serviceError);
    set_(CODE_BACKUP, l_is_backup_error);
    set_(CODE_CLOCK, l_is_clock_error);
    m_popup->update();
}

void clErrorDisp::draw()
{
    for (int entry = 0; entry < CODE_NUM; ++entry) {
        const int code = m_codes[static_cast<std::size_t>(entry)];
        if (code < 0) {
            break;
        }
        clSpriteFont& line = *m_lines[static_cast<std::size_t>(entry)];
        line.setString(DebugString[code]);
        line.setPosition(TEXT_X, TEXT_Y + LINE_STEP * static_cast<float>(entry));
        line.draw();
    }
    if (m_popup_code >= 0 && m_network_pop) {
        // The animation is set only when the mode has to change, since setting it every frame
        // would keep restarting it. The image is set each time, because the code may switch
        // between 0 and 1 while the loop runs.
        if (m_popup->getMode() != ANM_LOOP) {
            m_popup->setAnime(ANM_LOOP, 0, 0, 1);
        }
        m_popup->setImageReplace(POPUP_IMAGE, ReplaceID[m_popup_code]);
    } else if (m_popup->getMode() != ANM_HIDE_AT_END) {
        m_popup->setAnime(ANM_HIDE_AT_END, 0, 0, 1);
    }
    m_popup->draw();
}
