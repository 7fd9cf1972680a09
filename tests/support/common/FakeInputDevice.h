#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "common/io/clInputDevice.h"

// A back-end whose controls the test sets: `next` bits and values become current at
// the next update.
class ScriptedInputBackend final : public clInputInterface {
public:
    ScriptedInputBackend() { m_active = true; }

    void update() override
    {
        beginFrame_();
        m_held = nextBits;
        m_axis = axes;
        endFrame_();
    }
    float getHandle() const override { return handle; }
    float getAccel() const override { return accel; }
    float getBrake() const override { return brake; }

    uint32_t nextBits = 0;
    std::vector<float> axes;  // the stick's axes from the next update on
    float handle = 0.0f;
    float accel = 0.0f;
    float brake = 0.0f;
};

// An input device whose bits the test sets: `press` makes bits current for the next
// update, `release` clears them, `raiseExit` raises the exit request at the next update.
// It still drains the window's events as the real one does.
class FakeInputDevice final : public clInputDevice {
public:
    FakeInputDevice() : FakeInputDevice(new ScriptedInputBackend, new ScriptedInputBackend) {}

    void press(int bits, unsigned char backends = BACKEND_JOYPAD)
    {
        if (backends & BACKEND_BOARD) {
            m_board_backend->nextBits |= bits;
        }
        if (backends & BACKEND_JOYPAD) {
            m_joypad_backend->nextBits |= bits;
        }
    }
    void release(int bits)
    {
        m_board_backend->nextBits &= ~bits;
        m_joypad_backend->nextBits &= ~bits;
    }
    // Steering, throttle and brake of the joystick back-end.
    void setHandle(float value) { m_joypad_backend->handle = value; }
    void setAccel(float value) { m_joypad_backend->accel = value; }
    void setBrake(float value) { m_joypad_backend->brake = value; }
    // Axis `i` of the joystick back-end from the next update on.
    void setAxis(int i, float value)
    {
        std::vector<float>& axes = m_joypad_backend->axes;
        axes.resize(std::max(axes.size(), static_cast<std::size_t>(i) + 1), 0.0f);
        axes[static_cast<std::size_t>(i)] = value;
    }
    void raiseExit() { m_exit_next = true; }
    int updates() const { return m_updates; }

    void update() override
    {
        clInputDevice::update();
        if (m_exit_next) {
            requestExit();
        }
        m_updates += 1;
    }

private:
    FakeInputDevice(ScriptedInputBackend* board, ScriptedInputBackend* joypad)
        : clInputDevice(std::unique_ptr<clInputInterface>(board), std::unique_ptr<clInputInterface>(joypad)),
          m_board_backend(board), m_joypad_backend(joypad)
    {
    }

    ScriptedInputBackend* m_board_backend;
    ScriptedInputBackend* m_joypad_backend;
    bool m_exit_next = false;
    int m_updates = 0;
};
