#pragma once

#include <cstdint>

// The mark a leaning bike's rear tyre leaves on the road. The bike's effect hub owns it
// and sets it every frame; the effect manager draws every bike's marks together.
class clTireLine {
public:
    virtual ~clTireLine() = default;

    // The lean factor: 0, or 0.2..0.8, the strength the mark eases toward.
    virtual void setStrength(float target) = 0;
    // The ground under the tyres this frame: a change of surface breaks the mark.
    virtual void setGroundAttribute(uint32_t attribute) = 0;
    // `rate` is the bike's display scale as the races see it, 1 for the player's.
    virtual void update(float rate) = 0;
};
