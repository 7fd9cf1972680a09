#include "effect/clPictureCopy.h"

#include "common/fbo.h"
#include "common/gl/glpack.h"

clPictureCopy::~clPictureCopy()
{
    if (m_texture != 0) {
        glpackDeleteTextures(1, &m_texture);
    }
}

void clPictureCopy::take(GLint x, GLint y, GLsizei width, GLsizei height)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The copy keeps the picture's own format: a half-float picture keeps its range
    // above 1 and its fine steps. Without a bound target the window's picture is 8-bit.
    const clFrameBufferObject* target = clFrameBufferObject::getCurrent();
    const GLint format = target != nullptr ? target->getParam().internalFormat : GL_RGBA8;
    if (m_texture == 0) {
        glGenTextures(1, &m_texture);
    }
    glpackBindTexture(GL_TEXTURE_2D, m_texture);
    if (viewport[2] != m_width || viewport[3] != m_height || format != m_format) {
        m_width = viewport[2];
        m_height = viewport[3];
        m_format = format;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, m_format, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x - viewport[0], y - viewport[1], x, y, width, height);
}
