/*
 * Switches the bound texture to nearest filtering for the lifetime of an object, then puts its old
 * filters back.
 */
#include "common/gl/clPixelAlignedSampling.h"

#include "common/gl/glpack.h"

clPixelAlignedSampling::clPixelAlignedSampling(GLuint texture, int width, int height) : m_texture(texture)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] != width || viewport[3] != height) {
        return;
    }
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &m_min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &m_mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_nearest = true;
}

clPixelAlignedSampling::~clPixelAlignedSampling()
{
    // When the viewport did not match, no filters were saved or changed.
    if (!m_nearest) {
        return;
    }
    // Filter calls act on the bound texture, which the pass may have replaced.
    glpackBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_mag_filter);
}
