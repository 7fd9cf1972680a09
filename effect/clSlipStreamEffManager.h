#pragma once

// The slipstream streaks between the scene's vehicles, drawn together once a frame.
// The effect manager owns it.
class clSlipStreamEffManager {
public:
    virtual ~clSlipStreamEffManager() = default;

    virtual void draw() = 0;
};
