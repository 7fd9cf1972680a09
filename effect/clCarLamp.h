#pragma once

// A bike's lamps: tail, brake and side lamps, the head-lamp lens and flares, with the
// trails of some of them and the head light it feeds. The bike's effect hub owns it.
class clCarLamp {
public:
    virtual ~clCarLamp() = default;

    virtual void setBrake(bool brake) = 0;
    // False hides the lamps, their trails and the head light.
    virtual void setDrawFlag(bool draw) = 0;
    virtual void setFirstView(bool firstView) = 0;
    // The bike's drawn lean, which turns the head light.
    virtual void setRoll(float roll) = 0;
    // Whether the lamp trails scale with the distance to the camera.
    virtual void setUseScalingBrake(bool use) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
};
