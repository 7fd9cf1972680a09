#pragma once

#include <cstdint>
#include <memory>

#include "common/math/clMatrix44f.h"
#include "effect/stCarEffectorParam.h"

class clTireLineObject;

// The mark a leaning bike's rear tyre leaves on the road. The bike's effect hub owns it
// and sets it every frame; the effect manager draws every bike's marks together, the
// ribbon registered with it for the tyre line's life. The strength eases toward the
// hub's lean factor and the mark breaks with a transparent pair at every change of
// surface. A rival's mark lies out beside the tyre with the lean, the player's and a
// linked rider's under it. Constructor and destructor on the main thread, the rest in
// the owner's step.
class clTireLine {
public:
    // Half-widths of the mark by bike type: naked, super sports, big scooter, american,
    // motard.
    static constexpr int BIKE_TYPES = 5;
    static const float LineWidth[BIKE_TYPES];
    static constexpr int AMERICAN = 3;

    explicit clTireLine(const stCarEffectorParam& param);
    // Withdraws the ribbon from the scene's effect manager when it still exists.
    virtual ~clTireLine();
    clTireLine(const clTireLine&) = delete;
    clTireLine& operator=(const clTireLine&) = delete;

    // The lean factor: 0, or 0.2..0.8, the strength the mark eases toward.
    virtual void setStrength(float target) { m_target = target; }
    // The ground under the tyres this frame: a change of surface breaks the mark.
    virtual void setGroundAttribute(uint32_t attribute) { m_attribute = attribute; }
    // `rate` is the bike's display scale as the races see it, 1 for the player's.
    virtual void update(float rate);

    float getStrength() const { return m_strength; }
    const clTireLineObject* getLine() const { return m_line.get(); }

protected:
    // A stand-in that makes and draws nothing.
    clTireLine();

private:
    // The tyre's matrix on the road; false when the model gives no tyre.
    bool tyreMatrix_(nsSystem::nsMath::clMatrix44f* tyre) const;

    stCarEffectorParam m_param;
    bool m_no_shift = false;
    std::unique_ptr<clTireLineObject> m_line;
    float m_target = 0.0f;
    float m_strength = 0.0f;
    uint32_t m_attribute = 0;
    uint32_t m_previous_attribute = 0;
};
