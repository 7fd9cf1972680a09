#pragma once

#include <array>
#include <filesystem>

#include "common/draw/clDrawMaterial.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DrawTestScene.h"

// The drawing scene of the course-map tests in a fresh working folder, with the light
// control the map's lights go to.
class MapTestScene : public DrawTestScene {
protected:
    const std::filesystem::path& root() const { return m_work.path(); }

    // The modelview of a camera at `eye` looking along -z, unturned.
    static void placeEye(float x, float y, float z)
    {
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glpackTranslatef(-x, -y, -z);
    }

    clLightControl m_lights;
};
