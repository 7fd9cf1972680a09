#include "effect/clPictureCopy.h"

#include "common/gl/glpack.h"

clPictureCopy::~clPictureCopy()
{
    if (m_texture != 0) {
        glpackDeleteTextures(1, &m_texture);
    }
}

void clPictureCopy::take()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (m_texture == 0) {
        glGenTextures(1, &m_texture);
    }
    glpackBindTexture(GL_TEXTURE_2D, m_texture);
    if (viewport[2] != m_width || viewport[3] != m_height) {
        m_width = viewport[2];
        m_height = viewport[3];
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], m_width, m_height);
}
