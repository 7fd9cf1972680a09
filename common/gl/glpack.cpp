/*
 * Wraps the OpenGL calls that switch programs, textures, depth and culling, and replaces the
 * fixed-function matrix calls with arithmetic on one file-wide stack. The transform functions
 * build a column-major 4x4 matrix and multiply it into the stack picked by the matrix mode and, in
 * texture mode, by the active unit. Draw calls go through GLSetRenderMatrix first, so matrix work
 * must come before the draw that is to use it. The cached values and the stack are plain
 * file-level variables shared by all these functions, with no lock.
 */
#include "common/gl/glpack.h"

#include <pthread.h>

#include <cassert>
#include <cmath>

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int CACHED_UNITS = 7;
constexpr double DEG_TO_RAD = 0.017453292519943295;

GLuint l_use_program = 0;
clMatrixStack l_matrix_stack;
GLenum l_active_texture = GL_TEXTURE0;
GLenum l_matrix_mode = GL_MODELVIEW;
GLboolean l_depth_mask = 0;
GLenum l_depth_func = GL_LESS;
GLenum l_face = GL_BACK;
// Rows are the 1D, 2D and 3D targets, columns the units. Zero is also GL's own starting binding,
// so the empty table agrees with a fresh context.
GLuint l_texture[3][CACHED_UNITS] = {};
// The thread that owns the GL context: the one that runs the static initialisers.
const pthread_t l_gl_thread = pthread_self();

// Carries the unit's offset over to the stack types: GL_TEXTURE2 gives TYPE_TEXTURE0 + 2. It
// relies on consecutive texture types and does not check the range.
int TextureType(GLenum unit) { return static_cast<int>(unit - GL_TEXTURE0) + clMatrixStack::TYPE_TEXTURE0; }

clMatrix44f FromArray(const GLfloat* m)
{
    clMatrix44f r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = m[i];
    }
    return r;
}

void Multiply(const clMatrix44f& m) { l_matrix_stack.multMatrix(m); }

// The type a matrix query addresses, or -1 for a query that is not a matrix.
int QueryType(GLenum pname)
{
    switch (pname) {
    case GL_MODELVIEW_MATRIX:
        return clMatrixStack::TYPE_MODELVIEW;
    case GL_PROJECTION_MATRIX:
        return clMatrixStack::TYPE_PROJECTION;
    case GL_TEXTURE_MATRIX:
        // Texture matrices belong to units, so the answer depends on the unit active at the time
        // of the query.
        return TextureType(l_active_texture);
    default:
        return -1;
    }
}

struct stVec3 {
    float x, y, z;
};

stVec3 Cross(const stVec3& a, const stVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged, since dividing by its length would put NaN into the view
// matrix.
stVec3 NormalisedIfNonZero(const stVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

void glpackUseProgram(GLuint program)
{
    if (program != l_use_program) {
        l_use_program = program;
        glUseProgram(program);
    }
}

GLuint GetGLUseProgram() { return l_use_program; }

// Picks the stack that later matrix calls act on and sends nothing to GL; GLSetRenderMatrix passes
// the mode on. A mode other than the three below is remembered but leaves the chosen stack as it
// was.
void glpackMatrixMode(GLenum mode)
{
    if (mode == l_matrix_mode) {
        return;
    }
    l_matrix_mode = mode;
    if (mode == GL_MODELVIEW) {
        l_matrix_stack.setType(clMatrixStack::TYPE_MODELVIEW);
    } else if (mode == GL_PROJECTION) {
        l_matrix_stack.setType(clMatrixStack::TYPE_PROJECTION);
    } else if (mode == GL_TEXTURE) {
        l_matrix_stack.setType(TextureType(l_active_texture));
    }
}

void glpackActiveTexture(GLenum unit)
{
    if (unit == l_active_texture) {
        return;
    }
    l_active_texture = unit;
    glActiveTexture(unit);
    // In texture mode a change of unit must also switch the stack, or later matrix calls would
    // alter the former unit's matrix.
    if (l_matrix_mode == GL_TEXTURE) {
        l_matrix_stack.setType(TextureType(unit));
    }
}

void glpackDepthMask(GLboolean flag)
{
    if (flag != l_depth_mask) {
        l_depth_mask = flag;
        glDepthMask(flag);
    }
}

void glpackDepthFunc(GLenum func)
{
    if (func != l_depth_func) {
        l_depth_func = func;
        glDepthFunc(func);
    }
}

void glpackCullFace(GLenum face)
{
    if (face != l_face) {
        l_face = face;
        glCullFace(face);
    }
}

void glpackBindTexture(GLenum target, GLuint texture)
{
    int row = 0;
    switch (target) {
    case GL_TEXTURE_1D:
        row = 0;
        break;
    case GL_TEXTURE_2D:
        row = 1;
        break;
    case GL_TEXTURE_3D:
        row = 2;
        break;
    default:
        return;
    }
    // The subtraction is unsigned, so a value below GL_TEXTURE0 wraps to a huge number and takes
    // the uncached path instead of indexing outside the table.
    const GLuint unit = l_active_texture - GL_TEXTURE0;
    if (unit >= CACHED_UNITS) {
        glBindTexture(target, texture);
        return;
    }
    if (texture != l_texture[row][unit]) {
        l_texture[row][unit] = texture;
        glBindTexture(target, texture);
    }
}

// GL sets the bindings of a deleted texture back to 0 and may hand its name out again. Without the
// same reset here, binding a new texture under a reused name would look like a repeat and be
// skipped.
void glpackDeleteTextures(GLsizei n, const GLuint* textures)
{
    for (auto& row : l_texture) {
        for (GLuint& bound : row) {
            for (GLsizei i = 0; i < n; ++i) {
                if (bound == textures[i]) {
                    bound = 0;
                }
            }
        }
    }
    glDeleteTextures(n, textures);
}

void glpackLoadIdentity() { l_matrix_stack.loadIdentity(); }
void glpackLoadMatrixf(const GLfloat* m) { l_matrix_stack.loadMatrix(FromArray(m)); }
void glpackMultMatrixf(const GLfloat* m) { Multiply(FromArray(m)); }

void glpackMultTransposeMatrixf(const GLfloat* m)
{
    clMatrix44f r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The source is row-major: m[3], row 0 and column 3, lands in element 12, the x
            // translation.
            r.m[col * 4 + row] = m[row * 4 + col];
        }
    }
    Multiply(r);
}

void glpackPushMatrix() { l_matrix_stack.pushMatrix(); }
void glpackPopMatrix() { l_matrix_stack.popMatrix(); }

void glpackTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    clMatrix44f r = clMatrix44f::identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    Multiply(r);
}

void glpackScalef(GLfloat x, GLfloat y, GLfloat z)
{
    clMatrix44f r = clMatrix44f::identity();
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    Multiply(r);
}

// Takes degrees and uses the axis as given, so it must have unit length for a pure rotation. With
// 90 degrees about (0, 0, 1), c is about 0 and s is 1, so m[1] = 1 and m[4] = -1: the x axis turns
// onto the y axis.
void glpackRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    const float radians = angle * static_cast<float>(DEG_TO_RAD);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    clMatrix44f r = clMatrix44f::identity();
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    Multiply(r);
}

// Maps the box to -1..1 on each axis. With left 0 and right 640, m[0] is 2/640 and m[12] is -1, so
// x = 0 goes to -1 and x = 640 to 1. The two bounds of each pair must differ, because their
// difference is a divisor.
void glpackOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    const float n = static_cast<float>(zNear);
    const float f = static_cast<float>(zFar);
    clMatrix44f m{};
    m.m[0] = 2.0f / (r - l);
    m.m[5] = 2.0f / (t - b);
    m.m[10] = -2.0f / (f - n);
    m.m[12] = -(r + l) / (r - l);
    m.m[13] = -(t + b) / (t - b);
    m.m[14] = -(f + n) / (f - n);
    m.m[15] = 1.0f;
    Multiply(m);
}

void glupackOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    // With these depth bounds, z = 0 maps to -1 and z = -1 maps to 1.
    glpackOrtho(left, right, bottom, top, 0.0, 1.0);
}

// fovy is the full vertical angle in degrees, halved before use. With 90 degrees and an aspect of
// 2, cot is 1 and m[0] is 0.5.
void glupackPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    const float n = static_cast<float>(zNear);
    const float f = static_cast<float>(zFar);
    const float a = static_cast<float>(aspect);
    const float half = static_cast<float>(fovy) * 0.5f * static_cast<float>(DEG_TO_RAD);
    const float d = f - n;
    const float s = std::sin(half);
    const float c = std::cos(half);
    // Each of these is a divisor below. Returning here leaves the current matrix as it was.
    if (d == 0.0f || s == 0.0f || a == 0.0f) {
        return;
    }
    const float cot = c / s;
    clMatrix44f m{};
    m.m[0] = cot / a;
    m.m[5] = cot;
    m.m[10] = -(f + n) / d;
    // Makes the clip-space w equal to -z, so the later division by w shrinks what is farther away.
    m.m[11] = -1.0f;
    m.m[14] = -2.0f * n * f / d;
    Multiply(m);
}

void glupackLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
                   GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const stVec3 eye{static_cast<float>(eyeX), static_cast<float>(eyeY), static_cast<float>(eyeZ)};
    const stVec3 centre{static_cast<float>(centreX), static_cast<float>(centreY), static_cast<float>(centreZ)};
    const stVec3 up{static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    const stVec3 f = NormalisedIfNonZero({centre.x - eye.x, centre.y - eye.y, centre.z - eye.z});
    const stVec3 s = NormalisedIfNonZero(Cross(f, up));
    // s and f are perpendicular unit vectors, so u needs no scaling. An up vector parallel to the
    // line of sight would make both s and u zero.
    const stVec3 u = Cross(s, f);
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = s.x;
    m.m[4] = s.y;
    m.m[8] = s.z;
    m.m[1] = u.x;
    m.m[5] = u.y;
    m.m[9] = u.z;
    m.m[2] = -f.x;
    m.m[6] = -f.y;
    m.m[10] = -f.z;
    clMatrix44f t = clMatrix44f::identity();
    t.m[12] = -eye.x;
    t.m[13] = -eye.y;
    t.m[14] = -eye.z;
    // The translation stands on the right so that points are first moved relative to the eye and
    // then turned.
    Multiply(m * t);
}

void glpackGetFloatv(GLenum pname, GLfloat* out)
{
    const int type = QueryType(pname);
    if (type < 0) {
        glGetFloatv(pname, out);
        return;
    }
    // A matrix query fills 16 elements, so out must have room for them.
    const float* m = l_matrix_stack.getMatrix(type);
    for (int i = 0; i < 16; ++i) {
        out[i] = m[i];
    }
}

void glpackGetDoublev(GLenum pname, GLdouble* out)
{
    const int type = QueryType(pname);
    if (type < 0) {
        glGetDoublev(pname, out);
        return;
    }
    const float* m = l_matrix_stack.getMatrix(type);
    for (int i = 0; i < 16; ++i) {
        out[i] = m[i];
    }
}

void GLSetRenderMatrix()
{
    assert(pthread_equal(pthread_self(), l_gl_thread) && "OpenGL is called from the main thread only");
    l_matrix_stack.setRenderMatrix();
    // These go straight to GL because the cached wrappers would find their value unchanged and
    // return without restoring anything.
    glActiveTexture(l_active_texture);
    glMatrixMode(l_matrix_mode);
}

void GLClearMatrix() { l_matrix_stack.clearMatrix(); }

const clMatrixStack& GLGetMatrixStack() { return l_matrix_stack; }

std::array<int, 2> GLViewMatrixRecords()
{
    return {l_matrix_stack.getRecordCount(clMatrixStack::TYPE_PROJECTION),
            l_matrix_stack.getRecordCount(clMatrixStack::TYPE_MODELVIEW)};
}

void glpackDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    GLSetRenderMatrix();
    glDrawArrays(mode, first, count);
}

void glpackDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    GLSetRenderMatrix();
    glDrawElements(mode, count, type, indices);
}

void glpackMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei drawcount)
{
    GLSetRenderMatrix();
    glMultiDrawArrays(mode, first, count, drawcount);
}

void glpackMultiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                             GLsizei drawcount)
{
    GLSetRenderMatrix();
    glMultiDrawElements(mode, count, type, indices, drawcount);
}

// The matrices must be loaded before glBegin, since GL rejects matrix commands until glEnd. Matrix
// calls made in between are recorded and reach GL at a later flush.
void glpackBegin(GLenum mode)
{
    GLSetRenderMatrix();
    glBegin(mode);
}
