#include "tests/support/common/GLOpeningState.h"

#include <SDL.h>

#include <array>
#include <iterator>

#include "common/app/AppMain.h"
#include "common/gl/glpack.h"

namespace {

// The texture units whose bindings the layer caches, and those it keeps a matrix of.
constexpr int CACHED_UNITS = 7;
constexpr int MATRIX_UNITS = clMatrixStack::TYPE_MAX - clMatrixStack::TYPE_TEXTURE0;

// The layer's cache back to its values at program start. Each value is set through the
// layer, which takes it whatever the cache held; what that sends to GL is undone by the
// attribute stacks afterwards.
void ResetLayerCache()
{
    for (int unit = 0; unit < CACHED_UNITS; ++unit) {
        glpackActiveTexture(GL_TEXTURE0 + unit);
        for (const GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D}) {
            glpackBindTexture(target, 0);
        }
    }
    glpackActiveTexture(GL_TEXTURE0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackUseProgram(0);
    glpackDepthMask(GL_FALSE);
    glpackDepthFunc(GL_LESS);
    glpackCullFace(GL_BACK);
    // Empty stacks, and every matrix the layer had changed loaded as identity.
    GLClearMatrix();
    GLSetRenderMatrix();
}

// What the attribute stacks do not hold: GL's matrices, the program and the object
// bindings.
void ResetUnstackedState()
{
    glUseProgram(0);
    for (int unit = 0; unit < MATRIX_UNITS; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    for (const GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glLoadIdentity();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    for (const GLenum target : {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER}) {
        glBindBuffer(target, 0);
    }
}

// The switches the program's drawing turns on and off. The attribute stack alone does not
// bring them back: Mesa's pop of the whole state leaves lighting as it is once a push and
// pop of another group (the sprite draw's depth state) came between, so they are kept
// and set one by one as well.
constexpr GLenum DRAWING_SWITCHES[] = {GL_LIGHTING,     GL_CULL_FACE, GL_TEXTURE_2D,   GL_DEPTH_TEST, GL_BLEND,
                                       GL_ALPHA_TEST,   GL_FOG,       GL_SCISSOR_TEST, GL_STENCIL_TEST,
                                       GL_NORMALIZE,    GL_COLOR_MATERIAL, GL_POLYGON_OFFSET_FILL,
                                       GL_RASTERIZER_DISCARD};

std::array<GLboolean, std::size(DRAWING_SWITCHES)>& OpeningSwitches()
{
    static std::array<GLboolean, std::size(DRAWING_SWITCHES)> switches{};
    return switches;
}

// Keeps the state of a context that is new (at the window's first opening, or after SDL
// was closed and opened again) on its attribute stacks.
void SaveOpeningState()
{
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    if (depth == 0) {
        for (std::size_t i = 0; i < std::size(DRAWING_SWITCHES); ++i) {
            OpeningSwitches()[i] = glIsEnabled(DRAWING_SWITCHES[i]);
        }
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    }
}

// Puts the kept opening state back, and keeps it again for the next test.
void RestoreOpeningState()
{
    glPopClientAttrib();
    glPopAttrib();
    for (std::size_t i = 0; i < std::size(DRAWING_SWITCHES); ++i) {
        if (OpeningSwitches()[i] != glIsEnabled(DRAWING_SWITCHES[i])) {
            (OpeningSwitches()[i] ? glEnable : glDisable)(DRAWING_SWITCHES[i]);
        }
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
}

}  // namespace

void RestoreGLOpeningState()
{
    SaveOpeningState();
    ResetLayerCache();
    ResetUnstackedState();
    RestoreOpeningState();
    DropPendingGLErrors();
}

void DropPendingGLErrors()
{
    if (SDL_GetVideoSurface() == nullptr) {
        return;  // no window, no context
    }
    while (glGetError() != GL_NO_ERROR) {
        // errors of earlier tests are theirs
    }
}

bool OpenTestWindow()
{
    DropPendingGLErrors();
    return InitSystem(false);
}
