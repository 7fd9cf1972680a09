#pragma once

#include <cstdint>

namespace srps {

// The slipstream: riding close behind another vehicle, within a narrow cone, grants a
// level 1..3 that sets an acceleration target the bike eases toward. A plain value
// object; its owner detects every frame, eases, and keeps the hold counters (a level
// lives one frame, the in-stream state 30 frames past the last detection).
class clSripStream {
public:
    // The state the owner reads and keeps.
    struct stState {
        int level;  // 0..3
        float accelTarget;
        float factorTarget;
        float accel;       // eased toward accelTarget
        float factor;      // eased toward factorTarget
        int refreshCount;  // 20 on each detection, counted down by get_state
        int holdCount;     // 30 on each detection, counted down by the owner
        uint8_t inStream;
        int course;       // the course at construction
        uint8_t enabled;  // 0: detection does nothing
        uint8_t onEdge;
        uint8_t offEdge;
    };

    clSripStream();

    // Detection of the leader at (leaderX, leaderZ) from the follower at (x, z),
    // `distance` apart in the ground plane, looking along `heading` (degrees, 0 along +z,
    // 90 along +x). In a curve section of the course at `coursePoint` the slipstream is
    // refused: the level and its target drop to 0.
    void set_Range(int coursePoint, float distance, float heading, float x, float z, float leaderX, float leaderZ);
    // The level of a distance: 3 up to 380 units, 2 up to 480, 1 up to 600, else 0.
    void set_Range(float distance);
    // The targets of the current level; any other level becomes 0.
    void set_Accelerate();
    // One easing step: accel by at most +2 / -1, factor by +0.1 / -0.05.
    void checkSripStream();
    // True, counting down, while a detection's refresh count lasts.
    bool get_state();

    stState& getState() { return m_state; }
    const stState& getState() const { return m_state; }

private:
    stState m_state;
};

}  // namespace srps
