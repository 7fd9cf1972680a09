#pragma once

// The glow a big scooter's neon throws onto the road under it. The bike's effect hub
// owns it and sets it before every update.
class clCarNeon {
public:
    virtual ~clCarNeon() = default;

    virtual void setWipe(bool wipe) = 0;
    // The hub's draw flag, and not the rider's own view.
    virtual void setVisible(bool visible) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
};
