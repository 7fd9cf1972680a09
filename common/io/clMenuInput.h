#pragma once

#include "common/system/teSingleton.h"

// Menus steered with the bike: leaning moves the cursor with a key repeat whose rate
// depends on how far the bike is leaned, and three buttons give decide, up and down.
// Runs once a frame after the input device, while a screen has enabled it.
class clMenuInput {
public:
    static constexpr const char* REPEAT_SCRIPT = "data/lua/menu/menu_input.lua";

    // Menu button bits.
    static constexpr int BUTTON_DECIDE = 1;
    static constexpr int BUTTON_UP = 2;
    static constexpr int BUTTON_DOWN = 4;

    // Repeat sets.
    static constexpr int REPEAT_MENU = 0;
    static constexpr int REPEAT_NAME_ENTRY = 1;

    static clMenuInput* getInstance() { return teSingleton<clMenuInput>::getInstance(); }
    static clMenuInput* create();
    static void destroy();

    clMenuInput();
    ~clMenuInput();
    clMenuInput(const clMenuInput&) = delete;
    clMenuInput& operator=(const clMenuInput&) = delete;

    void exec();
    // Starts afresh; a button already held does not count as a press.
    void setEnable(bool on);
    bool isEnable() const { return m_enable; }
    // -1, 0 or +1 this frame.
    int getMoveCursor() const { return m_move_cursor; }
    // True when every bit of `mask` is among this frame's results in input-bit form.
    bool chkSW(unsigned long mask) const;

    void setRepeatSet(int set) { m_repeat_set = set == REPEAT_NAME_ENTRY ? REPEAT_NAME_ENTRY : REPEAT_MENU; }
    int getRepeatSet() const { return m_repeat_set; }
    int getSlowTime(int set) const { return m_slow[set]; }
    int getFastTime(int set) const { return m_fast[set]; }

private:
    void readScript_();
    // One unit of lean from `from` to `to`; true when a move fires.
    bool stepLean_(int from, int to);
    static int heldButtons_();

    bool m_enable = false;
    bool m_first_step = true;
    int m_lean_level = 0;
    int m_repeat_counter = 0;
    int m_move_cursor = 0;
    int m_new_buttons = 0;
    int m_held_buttons = 0;
    int m_repeat_set = REPEAT_MENU;
    int m_slow[2] = {36, 36};
    int m_fast[2] = {22, 22};
    teSingletonRegistration<clMenuInput> m_registration{this};
};
