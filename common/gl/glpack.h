#pragma once

// The one way drawing code reaches OpenGL's most switched state and its matrices.
//
// State calls are cached: a call whose value equals the cached one costs a comparison
// and never reaches GL. Matrix calls record into a software matrix stack; GL receives
// the changed matrices only when a draw call (or GLSetRenderMatrix) needs them. Code
// that calls GL directly leaves the cache untouched. Main thread only.

#include <array>

#include "common/gl/GLInclude.h"

#include "common/gl/clMatrixStack.h"

void glpackUseProgram(GLuint program);
GLuint GetGLUseProgram();
void glpackMatrixMode(GLenum mode);
void glpackActiveTexture(GLenum unit);
void glpackDepthMask(GLboolean flag);
void glpackDepthFunc(GLenum func);
void glpackCullFace(GLenum face);
// Units 0 to 6 are cached; a bind on a higher unit always reaches GL.
void glpackBindTexture(GLenum target, GLuint texture);
void glpackDeleteTextures(GLsizei n, const GLuint* textures);

void glpackLoadIdentity();
void glpackLoadMatrixf(const GLfloat* m);
void glpackMultMatrixf(const GLfloat* m);
void glpackMultTransposeMatrixf(const GLfloat* m);
void glpackPushMatrix();
void glpackPopMatrix();
void glpackTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glpackScalef(GLfloat x, GLfloat y, GLfloat z);
void glpackRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glpackOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void glupackOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);
void glupackPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void glupackLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
                   GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);
// The three matrix queries answer from the software stack; any other query goes to GL.
void glpackGetFloatv(GLenum pname, GLfloat* out);
void glpackGetDoublev(GLenum pname, GLdouble* out);

// Loads the changed matrices into GL, then puts the cached active unit and matrix mode
// back into GL.
void GLSetRenderMatrix();
// Empties the matrix stacks; the frame loop calls it once per drawn frame.
void GLClearMatrix();
// The layer's matrix stack, for code that inspects its records.
const clMatrixStack& GLGetMatrixStack();
// The record counts of the projection and the modelview stack, the two every view sets:
// a drawing that leaves them as it found them has popped what it pushed and loaded or
// multiplied nothing outside a push.
std::array<int, 2> GLViewMatrixRecords();

void glpackDrawArrays(GLenum mode, GLint first, GLsizei count);
void glpackDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void glpackMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount);
void glpackMultiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                             GLsizei drawcount);
void glpackBegin(GLenum mode);
