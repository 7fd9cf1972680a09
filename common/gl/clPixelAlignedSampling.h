#pragma once

#include "common/gl/GLInclude.h"

// Samples a texture nearest for one full-screen pass that lands every pixel on a texel
// centre: the bound target's viewport is exactly the texture's size. Linear filtering
// there returns that texel alone, so the picture is the same, and the software renderer
// samples nearest at a fraction of the cost. Any other viewport keeps the filters. The
// texture must be bound on the active unit; its filters come back at the end of the
// pass (with the texture bound again).
class clPixelAlignedSampling {
public:
    clPixelAlignedSampling(GLuint texture, int width, int height);
    ~clPixelAlignedSampling();
    clPixelAlignedSampling(const clPixelAlignedSampling&) = delete;
    clPixelAlignedSampling& operator=(const clPixelAlignedSampling&) = delete;

    bool isNearest() const { return m_nearest; }

private:
    GLuint m_texture = 0;
    bool m_nearest = false;
    GLint m_min_filter = GL_LINEAR;
    GLint m_mag_filter = GL_LINEAR;
};
