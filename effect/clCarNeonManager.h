#pragma once

class clShader;

// The neon under-glow of the scene's big scooters, projected onto the road in the effect
// manager's shadow and neon pass. The effect manager owns it.
class clCarNeonManager {
public:
    virtual ~clCarNeonManager() = default;

    // How many neons are projected at once: 4 in a linked battle, else 2.
    virtual void setNeonNum(int count) = 0;
    // The neon textures from `unit` on and the projectors, for the road pass.
    virtual void bindMap3rd(clShader* shader, int unit) = 0;
    virtual void unbindMap3rd() = 0;
};
