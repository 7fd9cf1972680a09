/*
 * Runs the sound screen in two modes: SELECT picks a row, and after ENTER it changes that row's
 * volume or one digit of the request number. Each frame `update` advances what plays, takes at
 * most one input, sets the volume type for the cursor's row and then draws. m_values holds the two
 * volumes first, under the same numbers as their rows, then the three digits. Playback is
 * described by m_playing, m_play_counter (negative when idle) and m_step (0 or more only in the
 * speaker test), which have to be kept in step.
 */
#include "testmode/clTestModeSound.h"

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"

namespace {

using tManager = clTestModeManager;

// Ids from 0 are cursor rows; −3 is a heading that drawRow_ leaves white, as no cursor position is
// negative, and −5 is the message line. The two texts on row 1 are both 18 characters long and
// centred, so GREEN falls into the gap of the white one; a change to one length shifts them apart.
const stTestModeItem ItemData[] = {
    {-1, clTestModeScreen::CENTER, 0, "SOUND TEST"},
    {-2, clTestModeScreen::CENTER, 1, "            GREEN "},
    {-1, clTestModeScreen::CENTER, 1, "[DEFAULT IN      ]"},
    {-3, clTestModeScreen::HEAD_X, 4, "VOLUME"},
    {clTestModeSound::ROW_GAME, clTestModeScreen::HEAD_X, 5, " GAME   (0~15)"},
    {clTestModeSound::ROW_ATTRACT, clTestModeScreen::HEAD_X, 6, " ATTRACT(0~15)"},
    {clTestModeSound::ROW_REQUEST, clTestModeScreen::HEAD_X, 8, "REQUEST SONG NO."},
    {-5, clTestModeScreen::HEAD_X, 9, "MESSAGE"},
    {clTestModeSound::ROW_EXIT, clTestModeScreen::HEAD_X, 19, "EXIT"},
    {-4, clTestModeScreen::CENTER, 20, ""},
    {-1, clTestModeScreen::CENTER, 21, "SELECT SW : CHOOSE  ENTER SW : ENTER"},
    {-1, clTestModeScreen::CENTER, 22, "SERVICE SW : REQUEST ON/OFF"},
};

// Indexed by emValue, so the order must follow that enum: both volumes, then hundreds, tens and
// units.
const stTestModeRange AdjustData[clTestModeSound::VALUE_NUM] = {
    {tManager::DEFAULT_VOLUME, 0, tManager::VOLUME_MAX},
    {tManager::DEFAULT_VOLUME, 0, tManager::VOLUME_MAX},
    {0, 0, 9},
    {0, 0, 9},
    {0, 0, 9},
};

struct stSource {
    int id;
    float x;
    const char* message;
};
// The speaker test plays these in order; x is the sound's position, negative for the left, and the
// message shows while m_step points at the entry.
const stSource SourceDataList[] = {
    {269, -240.0f, "LEFT+BASS"},
    {270, 240.0f, "RIGHT+BASS"},
    {268, 0.0f, "LEFT+RIGHT+BASS"},
};
constexpr int STEP_NUM = static_cast<int>(sizeof SourceDataList / sizeof SourceDataList[0]);

constexpr float DIGIT_STEP = 12.0f;
// Where the developers' console shows the sound levels and the music's progress.
constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int CONSOLE_VOLUME_LINE = 15;
constexpr int CONSOLE_PROGRESS_LINE = 10;
constexpr uint32_t JOYPAD_BACK = nsInputBit::JOYPAD_BRAKE;

nsAudio::emOneshotType Oneshot(int step) { return static_cast<nsAudio::emOneshotType>(SourceDataList[step].id); }

}  // namespace

clTestModeSound::clTestModeSound(clTestMode* owner) : clTestModeScreen(owner, TEST_MODE_SOUND)
{
    if (const tManager* settings = tManager::getInstance()) {
        settings->isNormalLoad(tManager::SCREEN_SOUND);
        m_values[VALUE_GAME] = settings->m_game_volume;
        m_values[VALUE_ATTRACT] = settings->m_attract_volume;
    }
    nsAudio::SNDListenerResetParam();
}

clTestModeSound::~clTestModeSound()
{
    nsAudio::SNDStreamStop();
    if (tManager* settings = tManager::getInstance()) {
        settings->m_game_volume = m_values[VALUE_GAME];
        settings->m_attract_volume = m_values[VALUE_ATTRACT];
        settings->dataDump(tManager::SCREEN_SOUND);
    }
    // Needed when the screen closes with the cursor on ATTRACT, where `update` had switched to the
    // attract type.
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_MASTER);
}

int clTestModeSound::getNumber() const
{
    return m_values[VALUE_HUNDREDS] * 100 + m_values[VALUE_TENS] * 10 + m_values[VALUE_UNITS];
}

void clTestModeSound::update()
{
    updateBlink_();
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_VOLUME_LINE, "MASTER VOLUME[%f]",
                     nsAudio::SNDGetMasterVolume());
    // Runs before the input is read, so a sound started by SERVICE is first counted in the next
    // frame.
    updatePlay_();
    const bool editing = m_cursor_mode == 0;
    // One input acts per frame, in this order: SELECT, ENTER, SERVICE, then the joypad's back
    // button, which leaves editing and is read only with sm_jamma_flag off.
    if (const int step = selectStep_()) {
        select_(step);
    } else if (m_owner->m_enter) {
        enter_();
    } else if (m_owner->m_service) {
        requestPlay_();
    } else if (editing && !clSystemJ8::sm_jamma_flag) {
        const clInputDevice* input = clInputDevice::getInstance();
        if (input != nullptr && input->getTrigger(static_cast<int>(JOYPAD_BACK), clInputDevice::BACKEND_JOYPAD)) {
            m_cursor_mode = 1;
        }
    }
    nsAudio::SNDSwitchVolumeType(m_cursor == ROW_ATTRACT ? nsAudio::VOLUME_TYPE_ATTRACT : nsAudio::VOLUME_TYPE_MASTER);
    drawTable_(ItemData);
}

// SELECT DOWN lowers (-1), UP raises (+1); in cursor mode DOWN is the next row.
void clTestModeSound::select_(int delta)
{
    if (m_cursor_mode != 0) {
        moveCursor_(m_cursor, -delta, ROW_GAME, ROW_EXIT);
    } else if (m_cursor == ROW_REQUEST) {
        stepNumber_(delta);
    } else {
        // The cursor serves as the value index here, which fits GAME and ATTRACT only; EXIT cannot
        // arrive, since enter_ does not start editing on it.
        adjustValue(m_cursor, delta > 0, false);
    }
}

// A digit stepped with a decimal carry or borrow into the higher digits; the number
// stays within 0..16, past which raising gives 0 and lowering 16.
void clTestModeSound::stepNumber_(int delta)
{
    // What a digit holds just after wrapping: 0 when raised past 9, 9 when lowered past 0. Finding
    // it means a carry or borrow, so the loop goes on to the next higher digit: 009 raised at the
    // units gives 010, and 010 lowered there gives 009.
    const int wrapped = delta > 0 ? 0 : 9;
    for (int digit = m_digit; digit >= 0; --digit) {
        adjustValue(VALUE_HUNDREDS + digit, delta > 0, true);
        if (m_values[VALUE_HUNDREDS + digit] != wrapped) {
            break;
        }
    }
    // Checked on the whole number once the carries are done: raising the tens of 016 makes 026 and
    // so gives 000, while lowering the units of 000 borrows through to 999 and gives 016.
    if (getNumber() > LAST_NUMBER) {
        const int number = delta > 0 ? 0 : LAST_NUMBER;
        m_values[VALUE_HUNDREDS] = number / 100;
        m_values[VALUE_TENS] = number / 10 % 10;
        m_values[VALUE_UNITS] = number % 10;
    }
}

void clTestModeSound::enter_()
{
    if (m_cursor_mode != 0) {
        if (m_cursor == ROW_EXIT) {
            request_(TEST_MODE_TOP);
        } else {
            m_cursor_mode = 0;
            m_digit = 0;
        }
    } else if (m_cursor == ROW_REQUEST && m_digit < 2) {
        // After the press that starts editing on the hundreds, ENTER goes on to the tens and the
        // units, and the next press returns to cursor mode.
        m_digit += 1;
    } else {
        m_digit = 0;
        m_cursor_mode = 1;
    }
}

void clTestModeSound::adjustValue(int index, bool up, bool wrap)
{
    if (index < 0 || index >= VALUE_NUM) {
        return;
    }
    // Within this class only digits are stepped with `wrap`, so it also serves as the sign to stop
    // playback; a volume can thus be changed while something is heard.
    if (m_playing && wrap) {
        stop_();
    }
    const stTestModeRange& range = AdjustData[index];
    const int stepped = StepValue(m_values[index], up ? 1 : -1, range.minimum, range.maximum, wrap);
    if (stepped != m_values[index]) {
        m_values[index] = stepped;
        restartBlink_();
        if (index == VALUE_GAME) {
            nsAudio::SNDSetMasterVolumeType(stepped);
        } else if (index == VALUE_ATTRACT) {
            nsAudio::SNDSetAttractVolumeType(stepped);
        }
    }
    if (index > VALUE_ATTRACT) {
        return;
    }
    if (tManager* settings = tManager::getInstance()) {
        settings->m_game_volume = m_values[VALUE_GAME];
        settings->m_attract_volume = m_values[VALUE_ATTRACT];
        settings->dataDump(tManager::SCREEN_SOUND);
    }
}

void clTestModeSound::requestPlay_()
{
    if (m_playing) {
        stop_();
        return;
    }
    const int number = getNumber();
    // Number 0 matches neither branch and starts nothing. Tracks count from 0 in emBgmType, so 2
    // plays track 0 and 16 plays track 14; m_step stays −1 for them.
    if (number == SPEAKER_TEST) {
        m_play_counter = 0;
        m_playing = true;
        m_step = 0;
        playStep_();
    } else if (number >= FIRST_TRACK_NUMBER && number <= LAST_NUMBER) {
        nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(number - FIRST_TRACK_NUMBER),
                               nsAudio::SND_CTL_FROM_SILENCE);
        m_play_counter = 0;
        m_playing = true;
    }
}

void clTestModeSound::stop_()
{
    nsAudio::SNDStreamStop();
    // With m_step at −1 Oneshot would read before the start of SourceDataList.
    if (m_step >= 0) {
        nsAudio::SNDOneshotStop(Oneshot(m_step));
    }
    m_playing = false;
    m_play_counter = -1;
    m_step = -1;
}

void clTestModeSound::updatePlay_()
{
    if (m_play_counter < 0) {
        return;
    }
    m_play_counter += 1;
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, CONSOLE_PROGRESS_LINE, "STREAM PROGRESS[%d]",
                     nsAudio::SNDStreamGetProgress());
    if (m_play_counter == FADE_FRAME) {
        nsAudio::SNDStreamFadeOut(FADE_UPDATES);
    }
    // The 60 updates of the fade asked for at frame 600 have their time before this ends the run
    // at 661.
    if (m_play_counter > PLAY_FRAMES) {
        m_playing = false;
        m_play_counter = -1;
    }
    // The three sounds start at counts 0, 110 and 220 and the test ends at 330, well before the
    // fade. An m_step of −1 keeps music out of this branch.
    if (m_step >= 0 && m_play_counter % STEP_FRAMES == 0) {
        m_step += 1;
        if (m_step >= STEP_NUM) {
            m_playing = false;
            m_play_counter = -1;
            m_step = -1;
        } else {
            playStep_();
        }
    }
}

void clTestModeSound::playStep_()
{
    nsAudio::SNDOneshotSetPos(Oneshot(m_step), SourceDataList[m_step].x, 0.0f, 0.0f);
    nsAudio::SNDOneshotPlay(Oneshot(m_step));
}

void clTestModeSound::drawItemLine_(const stTestModeItem& item, float y) const
{
    if (item.id == -5) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_1, item.text, item.x, y);
        if (m_step >= 0) {
            m_owner->setDrawText(clTestMode::TEXT_FONT_2, SourceDataList[m_step].message, VAL_X, y);
        }
        return;
    }
    drawRow_(item, m_cursor, m_cursor_mode == 0, false);
    drawValue_(item.id, y);
}

void clTestModeSound::drawValue_(int row, float y) const
{
    if (row == ROW_REQUEST) {
        drawNumber_(y);
        return;
    }
    if (row != ROW_GAME && row != ROW_ATTRACT) {
        return;
    }
    const int value = m_values[row];
    const clTestMode::enTextColor color =
        valueColor_(value == AdjustData[row].defaultValue, m_cursor_mode == 0 && m_cursor == row);
    m_owner->setDrawText(clTestMode::TEXT_FONT_3, PaddedNumber(value).c_str(), VAL_X, y, color);
}

void clTestModeSound::drawNumber_(float y) const
{
    const bool editing = m_cursor_mode == 0 && m_cursor == ROW_REQUEST;
    // The colour is judged on the whole number, so the zeros of 005 are red too; during editing
    // only the chosen digit blinks.
    const clTestMode::enTextColor color = getNumber() == 0 ? clTestMode::COLOR_GREEN : clTestMode::COLOR_RED;
    for (int digit = 0; digit < 3; ++digit) {
        const char text[2] = {static_cast<char>('0' + m_values[VALUE_HUNDREDS + digit]), '\0'};
        const bool blanked = editing && digit == m_digit && !isBlinkOn_();
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, text, VAL_X + DIGIT_STEP * static_cast<float>(digit), y,
                             blanked ? clTestMode::COLOR_WHITE : color);
    }
    if (m_playing) {
        m_owner->setDrawText(clTestMode::TEXT_FONT_3, "   *", VAL_X, y, clTestMode::COLOR_RED);
    }
}
