#pragma once

#include <array>
#include <vector>

#include "common/math/clMatrix44f.h"

class clDrawObject;
struct stCarEffectorParam;

// Hands four of a bike's lamps to the trail managers: tail lamp 1, the two side lamps
// and the head lamp, in that order, each read through its lamp's matrix. The bike's lamp
// owns it; what it does with them depends on whose bike it is (the player's feed the
// brake trails, the others the lamp trails). Here every operation does nothing.
class clCarLampTail {
public:
    static constexpr int TRAILED = 4;
    // The head lamp's place among the four.
    static constexpr int HEAD = 3;

    // `matrices`: the four lamps' matrices, which must outlive this.
    clCarLampTail(const stCarEffectorParam& param,
                  const std::array<const nsSystem::nsMath::clMatrix44f*, TRAILED>& matrices)
        : m_param(&param), m_matrices(matrices)
    {
    }
    virtual ~clCarLampTail() = default;
    clCarLampTail(const clCarLampTail&) = delete;
    clCarLampTail& operator=(const clCarLampTail&) = delete;

    // Makes the trails of the four lamps' models (null where a lamp has none).
    virtual void init(std::vector<clDrawObject*>&) {}
    virtual void update() {}
    virtual void draw() {}
    virtual void setDrawFlag(bool) {}
    // Whether the trails grow with the distance to the camera (on at first).
    void setUseScalingBrake(bool use) { m_scaling = use; }

protected:
    const stCarEffectorParam* m_param;
    std::array<const nsSystem::nsMath::clMatrix44f*, TRAILED> m_matrices;
    bool m_scaling = true;
};
