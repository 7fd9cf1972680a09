#pragma once

#include <SDL.h>

#include "common/io/clInputInterface.h"

// The first SDL joystick that opens, so the game can be played and developed without
// the cabinet: axis 0 steers, axis 3 is throttle one way and brake the other, and the
// buttons set input bits of their own and, with button 6 held, TEST and SERVICE.
class clInputDeviceJoypad final : public clInputInterface {
public:
    // A stick inside this raw distance from the centre reads 0.
    static constexpr int DEAD_ZONE = 3200;

    clInputDeviceJoypad();
    ~clInputDeviceJoypad() override;

    void update() override;
    float getHandle() const override { return getAxis(0); }
    float getAccel() const override { return getAxisCount() >= 4 ? -getAxis(3) : 0.0f; }
    float getBrake() const override;

    int getIndex() const { return m_index; }

private:
    SDL_Joystick* m_joystick = nullptr;
    int m_index = -1;
};
