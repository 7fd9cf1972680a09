/*
 * Brackets full-screen passes with matrix and GL state changes, and reads numbers from Lua
 * functions. The matrix push and pop must pair up, as must `BeginFlatPass` and `EndFlatPass`,
 * which contain them. `SetScreenState` touches no matrices, so a pass using it pushes its own.
 */
#include "effect/ScreenPass.h"

#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"

namespace nsScreenPass {

float CallNumber(clLuaObject& lua, const char* function, int first, int second)
{
    // A negative `second` means the function takes one argument, so a negative value can't be
    // passed there.
    const bool called = second < 0 ? lua.call("%s%d", function, first) : lua.call("%s%d%d", function, first, second);
    if (!called) {
        return 0.0f;
    }
    // Read before `finish` closes the call; a failed call yields 0 and skips both.
    const float value = static_cast<float>(lua.getResultNumber());
    lua.finish();
    return value;
}

void PushScreenMatrices(float left, float right, float bottom, float top)
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glpackOrtho(left, right, bottom, top, -1.0, 1.0);
    // The modelview is left as the current mode, and both stacks stay one level deeper until
    // `PopScreenMatrices`.
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
}

void PopScreenMatrices()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

void SetScreenState()
{
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glpackCullFace(GL_BACK);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
}

void RestoreSceneState()
{
    // Sets fixed values, not saved ones; blending, the alpha test and the depth function stay as
    // the pass left them.
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glpackDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
}

void BeginFlatPass()
{
    for (GLenum off : {GL_LIGHTING, GL_DEPTH_TEST, GL_COLOR_MATERIAL, GL_CULL_FACE}) {
        glDisable(off);
    }
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    PushScreenMatrices();
    // White, so that the texture's own colours are not tinted.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void EndFlatPass()
{
    PopScreenMatrices();
    glpackBindTexture(GL_TEXTURE_2D, 0);
    RestoreSceneState();
    // The alpha test itself stays enabled, so its function is set to let every fragment through.
    glAlphaFunc(GL_ALWAYS, 0.0f);
}

}  // namespace nsScreenPass
