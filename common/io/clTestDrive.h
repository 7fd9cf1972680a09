#pragma once

#include <cstdint>

#include "common/system/teSingleton.h"

// The soak-test input ("-testdrive"): plays the cabinet unattended with the throttle
// open, a new random steering every 300 frames, the decide button every 10,800 frames
// and a service credit every 30,000 frames. The input device adds it to the real
// controls while it exists.
class clTestDrive {
public:
    static constexpr int BUTTON_FRAMES = 10800;
    static constexpr int STEERING_FRAMES = 300;
    static constexpr int SERVICE_FRAMES = 30000;

    static clTestDrive* getInstance() { return teSingleton<clTestDrive>::getInstance(); }

    clTestDrive() = default;
    clTestDrive(const clTestDrive&) = delete;
    clTestDrive& operator=(const clTestDrive&) = delete;

    void update();
    bool getButton(uint32_t mask) const { return (m_held & mask) != 0; }
    bool getTrigger(uint32_t mask) const { return (m_new & mask) != 0; }
    float getHandle() const { return m_handle; }
    float getAccel() const { return m_accel; }
    // Extra update-only frames after each drawn frame while the soak test runs.
    int getSkipFrame() const { return 0; }

private:
    uint32_t m_held = 0;
    uint32_t m_new = 0;
    float m_handle = 0.0f;
    float m_accel = 0.0f;
    int m_service_count = 0;
    int m_button_count = 0;
    int m_steering_count = 0;
    teSingletonRegistration<clTestDrive> m_registration{this};
};
