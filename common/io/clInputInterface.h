#pragma once

#include <cstdint>
#include <vector>

// One source of the rider's controls: its axes, the input bits held this frame and
// those newly pressed. A back-end that did not find its device stays inactive and is
// left out of every sum.
class clInputInterface {
public:
    clInputInterface() = default;
    virtual ~clInputInterface() = default;
    clInputInterface(const clInputInterface&) = delete;
    clInputInterface& operator=(const clInputInterface&) = delete;

    virtual void update() = 0;
    virtual float getHandle() const { return 0.0f; }
    virtual float getAccel() const { return 0.0f; }
    virtual float getBrake() const { return 0.0f; }

    bool isActive() const { return m_active; }
    int getAxisCount() const { return static_cast<int>(m_axis.size()); }
    // Axis `i`, 0 outside the back-end's axes.
    float getAxis(int i) const { return i >= 0 && i < getAxisCount() ? m_axis[i] : 0.0f; }
    int getButtonCount() const { return m_button_count; }
    uint32_t getHeld() const { return m_held; }
    uint32_t getNew() const { return m_new; }

    void setLamp(uint8_t bits) { m_lamp = static_cast<uint8_t>(m_lamp | bits); }
    void clrLamp(uint8_t bits) { m_lamp = static_cast<uint8_t>(m_lamp & ~bits); }
    uint8_t getLamp() const { return m_lamp; }

protected:
    // Every frame starts from no bits held and ends by taking the new ones.
    void beginFrame_()
    {
        m_previous = m_held;
        m_held = 0;
    }
    void endFrame_() { m_new = m_held & ~m_previous; }

    bool m_active = false;
    std::vector<float> m_axis;
    int m_button_count = 0;
    uint32_t m_held = 0;
    uint32_t m_new = 0;
    uint8_t m_lamp = 0;

private:
    uint32_t m_previous = 0;
};
