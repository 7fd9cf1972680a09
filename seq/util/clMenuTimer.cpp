/*
 * Shows a countdown as two digits that roll from one second to the next. set compares the new
 * whole second with the last one and starts a roll; update brings in the next lower number during
 * the roll and holds it at the end. m_shown and m_roll carry the time and the running roll between
 * the two.
 */
#include "seq/util/clMenuTimer.h"

#include <algorithm>
#include <cmath>

#include "common/sprite/clImageResourceManager.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"

using namespace nsMenuTimer;

namespace {

constexpr int NORMAL_PAIR = 0;
constexpr int WARNING_PAIR = 1;
constexpr int INCOMING_PAIR = 2;

int WholeSeconds(float seconds) { return static_cast<int>(std::trunc(seconds)); }

int PairOf(int seconds) { return seconds <= clMenuTimer::WARNING_SECONDS ? WARNING_PAIR : NORMAL_PAIR; }

}  // namespace

clMenuTimer::clMenuTimer()
{
    PlayFile(m_digits, ANIME, MENU_LOOP_WHOLE);
    m_digits.setImageReplace(ReplaceID10[NORMAL_PAIR], DIGIT_IMAGE_ZERO);
    m_digits.setImageReplace(ReplaceID01[NORMAL_PAIR], DIGIT_IMAGE_ZERO);
    for (int pair : {WARNING_PAIR, INCOMING_PAIR}) {
        m_digits.setImageReplace(ReplaceID10[pair], MENU_EMPTY_IMAGE);
        m_digits.setImageReplace(ReplaceID01[pair], MENU_EMPTY_IMAGE);
    }
    m_digits.loadSprite();
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int digit = 0; digit < 10; ++digit) {
            // The sprite was loaded with only the zero picture in its digits, so all ten are
            // loaded here for later swaps.
            images->load(DIGIT_IMAGE_ZERO + digit, false);
        }
    }
}

void clMenuTimer::set(float rest)
{
    const int now = std::max(0, WholeSeconds(rest));
    const int shown = WholeSeconds(m_shown);
    // Ticks only when the whole second drops, so a raised time is silent.
    if (now <= WARNING_SECONDS && now < shown) {
        PlayOneshot(TICK_SOUND);
    }
    // No roll starts at 0: the roll of second 1 has already brought in the 0.
    if (now != std::max(0, shown) && now > 0) {
        // A roll cut short may have left incoming digits, and the pair may change, so all are
        // emptied first.
        EmptyParts(m_digits, ReplaceID10);
        EmptyParts(m_digits, ReplaceID01);
        showDigits_(PairOf(now), now);
        m_roll = 1;
        m_digits.setAnime(ANM_ONCE, ROLL_FIRST, ROLL_FRAMES, 1);
    }
    m_shown = rest;
}

void clMenuTimer::update()
{
    if (m_roll == 1) {
        const int seconds = WholeSeconds(m_shown);
        const int next = std::max(0, seconds - 1);
        if (m_digits.getFrame() == ROLL_INCOMING_FRAME) {
            showDigits_(INCOMING_PAIR, next);
        }
        if (m_digits.isBound()) {
            // With 9 seconds left the roll goes from 9 to 8. The sprite then returns to its first
            // frame, so the 8 must move into the main pair.
            showDigits_(PairOf(seconds), next);
            m_digits.setImageReplace(ReplaceID10[INCOMING_PAIR], MENU_EMPTY_IMAGE);
            m_digits.setImageReplace(ReplaceID01[INCOMING_PAIR], MENU_EMPTY_IMAGE);
            m_roll = 0;
            m_digits.setAnime(ANM_HOLD, ROLL_FIRST, 1, 1);
        }
    }
    m_digits.update();
}

void clMenuTimer::draw(float x, float y)
{
    m_digits.setPosition(x, y);
    m_digits.draw();
}

void clMenuTimer::showDigits_(int pair, int value)
{
    // A value of 47 gives 4 and 7; only the last two digits show, so 123 gives 23.
    m_digits.setImageReplace(ReplaceID10[pair], DIGIT_IMAGE_ZERO + value / 10 % 10);
    m_digits.setImageReplace(ReplaceID01[pair], DIGIT_IMAGE_ZERO + value % 10);
}
