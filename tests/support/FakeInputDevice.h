#pragma once

#include "common/io/clInputDevice.h"

// An input device whose bits the test sets: `press` makes bits current for the next
// update, `release` clears them, `raiseExit` raises the exit request at the next update.
class FakeInputDevice final : public clInputDevice {
public:
    void press(int bits, unsigned char backends = BACKEND_JOYPAD)
    {
        if (backends & BACKEND_BOARD) {
            m_next_board |= bits;
        }
        if (backends & BACKEND_JOYPAD) {
            m_next_joypad |= bits;
        }
    }
    void release(int bits)
    {
        m_next_board &= ~bits;
        m_next_joypad &= ~bits;
    }
    void raiseExit() { m_exit_next = true; }
    int updates() const { return m_updates; }

    void update() override
    {
        clInputDevice::update();
        m_board.current = m_next_board;
        m_joypad.current = m_next_joypad;
        if (m_exit_next) {
            requestExit();
        }
        m_updates += 1;
    }

private:
    int m_next_board = 0;
    int m_next_joypad = 0;
    bool m_exit_next = false;
    int m_updates = 0;
};
