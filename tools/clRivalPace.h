#pragma once

// Whether the line replay's rivals take their step this frame. Frozen, they stand;
// slowed, they step once every 31 frames; freezing wins over slowing. Each switch
// restarts the slow count.
class clRivalPace {
public:
    static constexpr int SLOW_FRAMES = 30;

    void toggleFreeze();
    void toggleSlow();
    // Once a frame: true when the rivals step in it.
    bool step();

    bool isFrozen() const { return m_frozen; }
    bool isSlow() const { return m_slow; }

private:
    bool m_frozen = false;
    bool m_slow = false;
    int m_count = 0;
};
