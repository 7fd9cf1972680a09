#pragma once

#include "common/gl/GLInclude.h"

// The trails of the scene's brake lamps, drawn into a texture each frame that the effect
// manager lays over the picture. The effect manager owns it.
class clCarBrakeTailManager {
public:
    virtual ~clCarBrakeTailManager() = default;

    // The player's steering and lean, which bend and tilt the trails.
    virtual void setPlayerSteer(float steer) = 0;
    virtual void setPlayerRoll(float roll) = 0;
    virtual void drawTail() = 0;
    virtual GLuint getTexture() const = 0;
};
