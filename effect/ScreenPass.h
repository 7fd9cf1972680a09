#pragma once

class clLuaObject;

// What the screen post effects share: their script reads and the matrices of their
// full-screen passes.
namespace nsScreenPass {

// The number a script function returns for its integer arguments (one or two; a second
// below 0 is not passed); 0 when the function is missing, fails or the script did not
// load.
float CallNumber(clLuaObject& lua, const char* function, int first, int second = -1);

// Both matrices pushed and set to an orthographic projection of (left, right, bottom,
// top); the model-view stack is selected afterwards.
void PushScreenMatrices(float left = 0.0f, float right = 1.0f, float bottom = 0.0f, float top = 1.0f);
void PopScreenMatrices();
// The state a full-screen pass draws in: alpha test, blending, lighting, depth test and
// colour material off, back faces culled, depth function always and no depth writes.
void SetScreenState();
// What a full-screen pass turned off for itself turned on again for the scene: lighting,
// face culling, depth test and writes, colour material; 2D textures off.
void RestoreSceneState();
// A pass of whole-target quads over a bound target: lighting, depth test, colour
// material and culling off, blending and the alpha test on (their functions the
// caller's), unit 0 texturing, the 0..1 screen matrices, colour white. The end pops the
// matrices, unbinds unit 0's texture, restores the scene's state and lets the alpha
// test pass everything.
void BeginFlatPass();
void EndFlatPass();

}  // namespace nsScreenPass
