#pragma once

#include "common/math/clVector.h"

// Immediate-mode helpers for the effect passes and for developers' diagnostics.
// Main thread only; they allocate nothing.

// One triangle strip over the rectangle (x, y, w, h) with texture coordinates from
// (u, v) spanning (uw, vh). Matrices, textures and shaders are the caller's.
void DrawQuad(float x, float y, float w, float h, float u, float v, float uw, float vh);
// A full-screen pass of the current texture and program over the bound target.
// Leaves the depth function GL_ALWAYS; blending, lighting, culling, depth test and
// colour material end enabled and depth writes on.
void DrawScreen();
// Lines in the current matrices; lighting and culling are left disabled.
void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b, float a);
void DrawLine(const clVector3f& from, const clVector3f& to, const clVector4f& colour);
void DrawLineArray(const clVector3f* points, int count, const clVector4f& colour);
// Screen pixels in both matrices, for overlays: (0, 0) is the top-left corner of the
// 1360 × 768 screen and y grows downwards. PopScreenPixels gives back the matrices that
// were current; the modelview is the current matrix after either.
void PushScreenPixels();
void PopScreenPixels();
// Positions text at column x, line y of 18-pixel lines in a 640 × 480 space; no glyphs
// are drawn.
void DrawString(int x, int y, char* text);
void GLEnabledPrint();
