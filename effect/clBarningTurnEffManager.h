#pragma once

// The glow of the scene's bikes charging a burning turn, drawn together once a frame.
// The effect manager owns it.
class clBarningTurnEffManager {
public:
    virtual ~clBarningTurnEffManager() = default;

    virtual void draw() = 0;
};
