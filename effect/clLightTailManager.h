#pragma once

#include "common/gl/GLInclude.h"

// The motion trails of the scene's lamps, drawn into two textures each frame that the
// effect manager lays over the picture. The effect manager owns it.
class clLightTailManager {
public:
    virtual ~clLightTailManager() = default;

    // The player's lean, which tilts the trails.
    virtual void setPlayerRoll(float roll) = 0;
    // The next frame's trails start afresh, without the last frame's feedback.
    virtual void clearBuffer() = 0;
    virtual void drawTail() = 0;
    // The trail textures 0 and 1 of this frame.
    virtual GLuint getTexture(int index) const = 0;
};
