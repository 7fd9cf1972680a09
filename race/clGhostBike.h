#pragma once

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// A recorded run replayed as a bike. For now it carries only what the race sounds read
// of it, which the replay writes every frame.
class clGhostBike {
public:
    // Translation in elements 12, 13, 14.
    const nsSystem::nsMath::clMatrix44f& getPostureMatrix() const { return m_posture; }
    void setPostureMatrix(const nsSystem::nsMath::clMatrix44f& posture) { m_posture = posture; }
    // The velocity.
    const stVector3& getForce() const { return m_force; }
    void setForce(const stVector3& force) { m_force = force; }
    // The displayed engine revolutions, the gear and the recorded throttle.
    float getDrawRPM() const { return m_draw_rpm; }
    void setDrawRPM(float rpm) { m_draw_rpm = rpm; }
    int getGear() const { return m_gear; }
    void setGear(int gear) { m_gear = gear; }
    float getThrottle() const { return m_throttle; }
    void setThrottle(float value) { m_throttle = value; }

private:
    nsSystem::nsMath::clMatrix44f m_posture = nsSystem::nsMath::clMatrix44f::identity();
    stVector3 m_force = {0.0f, 0.0f, 0.0f};
    float m_draw_rpm = 0.0f;
    int m_gear = 0;
    float m_throttle = 0.0f;
};
