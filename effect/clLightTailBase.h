#pragma once

// One source of lamp trails, owned by the light-tail manager, which draws every enabled
// source of a layer each frame. Owners switch it and may move it to the long layer or
// out of the in-between draw after creation.
class clLightTailBase {
public:
    virtual ~clLightTailBase() = default;
    clLightTailBase() = default;
    clLightTailBase(const clLightTailBase&) = delete;
    clLightTailBase& operator=(const clLightTailBase&) = delete;

    // With `inBetween` false the trail pass's draw; true draws the in-between variant,
    // which sources without the in-between flag skip.
    virtual void draw(bool inBetween) = 0;

    bool isEnable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }
    bool isInBetween() const { return m_in_between; }
    void setInBetween(bool inBetween) { m_in_between = inBetween; }
    // 0 the normal trails, 1 the long ones; any other layer is never drawn.
    int getLayer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

private:
    bool m_enable = true;
    bool m_in_between = true;
    int m_layer = 0;
};
