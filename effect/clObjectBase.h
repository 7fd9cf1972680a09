#pragma once

class clDrawPrimitives;

// One particle of a vehicle's smoke or snow: where it is, how it turns, grows and fades,
// and how fast each of those changes per frame. The owner fills the records of a fixed
// pool and reuses the dead ones; every value starts at 0 and the particle dead.
class clObjectBase {
public:
    clObjectBase() = default;
    virtual ~clObjectBase() = default;
    clObjectBase(const clObjectBase&) = default;
    clObjectBase& operator=(const clObjectBase&) = default;

    // One frame of motion while live; the particle dies when its alpha reaches 0.
    virtual void update();
    // Draws the live particle with `primitive` (bound by the caller), facing the camera.
    virtual void draw(clDrawPrimitives* primitive);
    // Sets what a kind of particle adds to the base when it is emitted.
    virtual void setupUser() {}

    int m_age = 0;
    float m_pos[3] = {};
    // Drawn at position + offset; the offset drifts sideways independently of the motion.
    float m_offset[3] = {};
    float m_rot[3] = {};  // degrees
    float m_scale[3] = {};
    float m_alpha = 0.0f;
    float m_velocity[3] = {};
    float m_offset_speed[3] = {};
    float m_rot_speed[3] = {};
    float m_scale_speed[3] = {};
    float m_alpha_speed = 0.0f;
    bool m_live = false;
    // Which of the owner's primitives draws it.
    int m_primitive = -1;

protected:
    // Age, position, offset, rotation, scale and alpha advance by their speeds.
    void advance_();
};

// A smoke puff: its owner makes it follow the bike less and less and, once grown to full
// size, stop growing and fade faster.
class clCarSmokeObject : public clObjectBase {
public:
    void setupUser() override;
    // One frame of a live puff: the base's motion, then the velocity becomes the bike's
    // `bike_velocity` times a damping that shrinks each frame.
    void follow(const float bike_velocity[3]);

    int m_grown = 0;
    float m_damping = 0.0f;
};

// A lump of snow thrown up by a tyre: it falls and spreads sideways faster each frame.
class clCarSnowObject : public clObjectBase {
public:
    void update() override;
};
