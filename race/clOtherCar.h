#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// A traffic car. For now it carries only what the race sounds read of it (where it is,
// how fast it goes) and the engine channel it feeds while it is among the five nearest.
class clOtherCar {
public:
    // Translation in elements 12, 13, 14.
    const clMatrix& getPostureMatrix() const { return m_posture; }
    void setPostureMatrix(const clMatrix& posture) { m_posture = posture; }
    float getPosX() const { return m_posture.m[12]; }
    float getPosZ() const { return m_posture.m[14]; }
    // The velocity in units per frame.
    const stVector3& getVelocity() const { return m_velocity; }
    void setVelocity(const stVector3& velocity) { m_velocity = velocity; }
    float getSpeed() const { return m_speed; }
    float getMaxSpeed() const { return m_max_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    void setMaxSpeed(float speed) { m_max_speed = speed; }

    // Feeds traffic engine channel 0..4 for this frame: its pitch from the car's speed
    // (800 revolutions standing, 12000 at top speed), the band kept in `band` between
    // frames, its place and velocity, and once the race has started its volume, 1 within
    // hearing range of the listener and 0 beyond.
    void setUpEngineSnd(int channel, int& band, const clMatrix& listener) const;

private:
    clMatrix m_posture = clMatrix::identity();
    stVector3 m_velocity = {0.0f, 0.0f, 0.0f};
    float m_speed = 0.0f;
    float m_max_speed = 0.0f;
};
