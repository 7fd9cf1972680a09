#pragma once

// The player's bike. For now it carries only what the race state reads of it: the
// speed and the top speed, in km/h, which the bike's physics writes every frame.
class clPlayerBike {
public:
    float getSpeed() const { return m_speed; }
    // The bike's top speed from its car status.
    float getMaxSpeed() const { return m_max_speed; }

    void setSpeed(float kmh) { m_speed = kmh; }
    void setMaxSpeed(float kmh) { m_max_speed = kmh; }

private:
    float m_speed = 0.0f;
    float m_max_speed = 0.0f;
};
