#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// A CPU rival. For now it carries only what the race sounds read of it, which the
// rival's own update writes every frame.
class clEnemy {
public:
    // Translation in elements 12, 13, 14.
    const clMatrix& getPostureMatrix() const { return m_posture; }
    void setPostureMatrix(const clMatrix& posture) { m_posture = posture; }
    float getRPM() const { return m_rpm; }
    void setRPM(float rpm) { m_rpm = rpm; }
    int getGear() const { return m_gear; }
    void setGear(int gear) { m_gear = gear; }
    // The velocity in units per frame.
    const stVector3& getVelocity() const { return m_velocity; }
    void setVelocity(const stVector3& velocity) { m_velocity = velocity; }
    // Positive while the rival is held back, counted down each update to -1.
    int getHoldBack() const { return m_hold_back; }
    void setHoldBack(int updates) { m_hold_back = updates; }

private:
    clMatrix m_posture = clMatrix::identity();
    float m_rpm = 0.0f;
    int m_gear = 0;
    stVector3 m_velocity = {0.0f, 0.0f, 0.0f};
    int m_hold_back = -1;
};
