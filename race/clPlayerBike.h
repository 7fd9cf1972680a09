#pragma once

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The player's bike. For now it carries only what the race state and the race sounds
// read of it, which the bike's physics writes every frame: speeds in km/h, the engine,
// the controls as shaped for the physics, where it is and how it touches the ground,
// the walls and the other vehicles.
class clPlayerBike {
public:
    // Kinds of vehicle a hit can be with.
    enum emCrashCarType {
        CRASH_CAR_NONE = -1,
        CRASH_CAR_PLAYER = 0,
        CRASH_CAR_RIVAL = 1,
        CRASH_CAR_TRAFFIC = 2,
    };
    // The vehicle-hit angle once it has been read.
    static constexpr float NO_CRASH_ANGLE = -180.0f;

    float getSpeed() const { return m_speed; }
    // The bike's top speed from its car status.
    float getMaxSpeed() const { return m_max_speed; }
    void setSpeed(float kmh) { m_speed = kmh; }
    void setMaxSpeed(float kmh) { m_max_speed = kmh; }

    // The displayed engine revolutions and the gear.
    float getDrawRPM2() const { return m_draw_rpm; }
    int getGear() const { return m_gear; }
    void setDrawRPM2(float rpm) { m_draw_rpm = rpm; }
    void setGear(int gear) { m_gear = gear; }
    // The shaped throttle and brake inputs, -1..1.
    float getThrottle() const { return m_throttle; }
    float getBrake() const { return m_brake; }
    void setThrottle(float value) { m_throttle = value; }
    void setBrake(float value) { m_brake = value; }

    // Translation in elements 12, 13, 14.
    const nsSystem::nsMath::clMatrix44f& getPostureMatrix() const { return m_posture; }
    void setPostureMatrix(const nsSystem::nsMath::clMatrix44f& posture) { m_posture = posture; }
    // The velocity in metres per second.
    const stVector3& getForce() const { return m_force; }
    void setForce(const stVector3& force) { m_force = force; }

    int getBurningturnPoint() const { return m_burning_turn_point; }
    void setBurningturnPoint(int points) { m_burning_turn_point = points; }

    // Touching a wall this frame; crashed; the invulnerability after a crash; wiping
    // out; airborne after a jump.
    bool isWallHit() const { return m_wall_hit; }
    bool checkCrash() const { return m_crash; }
    bool checkWipe() const { return m_wipe_guard; }
    bool getWipe() const { return m_wipe; }
    bool checkJump() const { return m_jump; }
    void setWallHit(bool on) { m_wall_hit = on; }
    void setCrash(bool on) { m_crash = on; }
    void setWipeGuard(bool on) { m_wipe_guard = on; }
    void setWipe(bool on) { m_wipe = on; }
    void setJump(bool on) { m_jump = on; }

    // A hit with another vehicle is pending; the kind last hit; its angle in degrees,
    // which a read resets, so a second read in one frame gives NO_CRASH_ANGLE.
    bool checkCarCrash() const { return m_car_crash; }
    int getCrashCarType() const { return m_crash_car_type; }
    float getCarCrashAngle()
    {
        const float angle = m_car_crash_angle;
        m_car_crash_angle = NO_CRASH_ANGLE;
        return angle;
    }
    void setCarCrash(bool pending, int type, float angle)
    {
        m_car_crash = pending;
        m_crash_car_type = type;
        m_car_crash_angle = angle;
    }

    // Height of the front or rear tyre over the ground, above 0 when lifted.
    float getGapFront() const { return m_gap_front; }
    float getGapRear() const { return m_gap_rear; }
    void setGaps(float front, float rear)
    {
        m_gap_front = front;
        m_gap_rear = rear;
    }
    // The revolutions reached the gear's high-load mark; the roll reached the car
    // status's roll-effect mark.
    bool checkHighLoad() const { return m_high_load; }
    bool getRoolEffect() const { return m_roll_effect; }
    void setHighLoad(bool on) { m_high_load = on; }
    void setRoolEffect(bool on) { m_roll_effect = on; }

private:
    float m_speed = 0.0f;
    float m_max_speed = 0.0f;
    float m_draw_rpm = 0.0f;
    int m_gear = 0;
    float m_throttle = 0.0f;
    float m_brake = 0.0f;
    nsSystem::nsMath::clMatrix44f m_posture = nsSystem::nsMath::clMatrix44f::identity();
    stVector3 m_force = {0.0f, 0.0f, 0.0f};
    int m_burning_turn_point = 0;
    bool m_wall_hit = false;
    bool m_crash = false;
    bool m_wipe_guard = false;
    bool m_wipe = false;
    bool m_jump = false;
    bool m_car_crash = false;
    int m_crash_car_type = CRASH_CAR_NONE;
    float m_car_crash_angle = NO_CRASH_ANGLE;
    float m_gap_front = 0.0f;
    float m_gap_rear = 0.0f;
    bool m_high_load = false;
    bool m_roll_effect = false;
};
