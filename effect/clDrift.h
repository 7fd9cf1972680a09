#pragma once

#include "common/math/clVector.h"

// The fire of one bike's burning turn and gear changes: the charge glow, the burst with
// its flames and fire trail, and the back fire after a shift up or a closed throttle.
// The bike's effect hub owns it, feeds it every frame and draws it in its two passes.
class clDrift {
public:
    virtual ~clDrift() = default;

    // The bike's burning-turn point, charge level, remaining boost and level this frame.
    virtual void setParam(int point, int chargeLevel, int count, int level) = 0;
    virtual void setForceVector(const clVector3f& force) = 0;
    // The flare of a shift up, and the pop of a closed throttle.
    virtual void setShiftUp() = 0;
    virtual void setAfterFire() = 0;
    // Written before every update: the rider's own view, and the wipe-out.
    virtual void setFirstView(bool firstView) = 0;
    virtual void setWipe(bool wipe) = 0;
    virtual void update() = 0;
    // The first effect pass with `backFire` true, the second with it false.
    virtual void draw(bool backFire) = 0;
};
