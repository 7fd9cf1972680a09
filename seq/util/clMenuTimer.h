#pragma once

#include "common/sprite/clSpriteAnime.h"

// The countdown of a timed menu screen: two digits of the whole seconds left, in the
// warning colours from 5 seconds down, each new value rolling in over one second, and a
// tick at every fall of the whole seconds to 5, 4, 3, 2, 1 and 0. Values of 100 seconds
// or more show their last two digits.
class clMenuTimer {
public:
    static constexpr int ANIME = 133;
    static constexpr int DIGIT_IMAGE_ZERO = 284;  // digit d is image 284 + d
    static constexpr int TICK_SOUND = 124;
    static constexpr int WARNING_SECONDS = 5;
    static constexpr int ROLL_FIRST = 5;
    static constexpr int ROLL_FRAMES = 60;
    static constexpr int ROLL_INCOMING_FRAME = 45;

    // The digits sprite looping its file, showing 00, with the pictures of all ten
    // digits loaded.
    clMenuTimer();

    // The time left is now `rest` seconds (the timer step).
    void set(float rest);
    // One frame of the roll, then the digits step.
    void update();
    // The digits draw into `manager` (null: the frame's normal list).
    void setSpriteManager(clSpriteManager* manager) { m_digits.setSpriteManager(manager); }
    // Draws the digits at (x, y).
    void draw(float x, float y);

    bool isRolling() const { return m_roll != 0; }
    float getShown() const { return m_shown; }
    const clSpriteAnime& getDigits() const { return m_digits; }

private:
    // Shows `value` in pair `pair` (0 normal, 1 warning, 2 incoming).
    void showDigits_(int pair, int value);

    int m_roll = 0;
    float m_shown = 0.0f;
    clSpriteAnime m_digits;
};
