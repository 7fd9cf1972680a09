#pragma once

// The tyre marks of every bike of the scene, drawn together once a frame.
// The effect manager owns it.
class clTireLineDrawManager {
public:
    virtual ~clTireLineDrawManager() = default;

    virtual void draw() = 0;
};
