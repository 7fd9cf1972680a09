#pragma once

#include <cstdint>

// A joystick that exists only in software, attached through SDL 2 underneath the
// SDL 1.2 compatibility layer. The layer lists its joysticks when SDL starts, so the
// joystick must be made before SDL_Init. Each axis and button is set by the test.
class SimulatedJoystick {
public:
    SimulatedJoystick(int axes, int buttons);
    ~SimulatedJoystick();
    SimulatedJoystick(const SimulatedJoystick&) = delete;
    SimulatedJoystick& operator=(const SimulatedJoystick&) = delete;

    bool isAttached() const { return m_joystick != nullptr; }
    void setAxis(int axis, int16_t value);
    void setButton(int button, bool down);

private:
    void* m_library = nullptr;
    void* m_joystick = nullptr;
    int m_index = -1;
};
