#pragma once

#include "common/gl/GLInclude.h"

// A texture holding what the bound target showed within the viewport when `take` was
// last called, in the target's own colour format, for a pass that reads the picture
// while drawing over it (GL leaves a read of the texture being drawn into undefined).
// Main thread, with the GL context.
class clPictureCopy {
public:
    clPictureCopy() = default;
    ~clPictureCopy();
    clPictureCopy(const clPictureCopy&) = delete;
    clPictureCopy& operator=(const clPictureCopy&) = delete;

    // Copies the box (x, y, width, height) of the bound target, which lies inside the
    // viewport, into the texture at its place in the viewport; the texture is left bound
    // on the active unit and keeps older pixels outside the box.
    void take(GLint x, GLint y, GLsizei width, GLsizei height);
    GLuint getTexture() const { return m_texture; }

private:
    GLuint m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    GLint m_format = 0;
};
