/*
 * Draws quads, lines and full-screen passes with immediate-mode OpenGL, and sets up pixel-sized
 * projections for overlays and text positions. The helpers that change matrices push both the
 * projection and the modelview and pop them again, so the caller's matrices survive. Enable flags
 * are not saved: each helper sets fixed values, so a caller must set again whatever it needs.
 */
#include "common/draw/DebugDraw.h"

#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"

namespace {

constexpr int TEXT_LINE = 18;

}  // namespace

void DrawQuad(float x, float y, float w, float h, float u, float v, float uw, float vh)
{
    // The corners go bottom-left, top-left, bottom-right, top-right in y-up terms, the zigzag a
    // strip needs for its two triangles to cover the rectangle.
    glpackBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u, v + vh);
    glVertex2f(x, y + h);
    glTexCoord2f(u, v);
    glVertex2f(x, y);
    glTexCoord2f(u + uw, v + vh);
    glVertex2f(x + w, y + h);
    glTexCoord2f(u + uw, v);
    glVertex2f(x + w, y);
    glEnd();
}

void DrawScreen()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_FALSE);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    // The modelview is current here, so it takes the 0..1 mapping while the projection stays
    // identity; together they stretch the unit quad below over the whole viewport.
    glupackOrtho2D(0.0, 1.0, 0.0, 1.0);
    DrawQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glpackDepthMask(GL_TRUE);
}

void DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, float r, float g, float b, float a)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor4f(r, g, b, a);
    glpackBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
}

void DrawLine(const clVector3f& from, const clVector3f& to, const clVector4f& colour)
{
    DrawLine(from.x, from.y, from.z, to.x, to.y, to.z, colour.x, colour.y, colour.z, colour.w);
}

void DrawLineArray(const clVector3f* points, int count, const clVector4f& colour)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor4f(colour.x, colour.y, colour.z, colour.w);
    glpackBegin(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i) {
        glVertex3f(points[i].x, points[i].y, points[i].z);
    }
    glEnd();
}

void PushScreenPixels()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    // Bottom is given as SCREEN_H and top as 0, which turns the y axis downwards. PopScreenPixels
    // must follow, or both matrix stacks stay one level deeper.
    glpackOrtho(0.0, SCREEN_W, SCREEN_H, 0.0, -1.0, 1.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
}

void PopScreenPixels()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

void DrawString(int x, int y, char* text)
{
    glDisable(GL_DEPTH_TEST);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    glpackOrtho(0.0, 640.0, 0.0, 480.0, -1.0, 1.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    GLSetRenderMatrix();
    const int top = 480 - TEXT_LINE * y - TEXT_LINE;
    glRasterPos2i(x, top);
    int lineFeeds = 0;
    // A null text is accepted and leaves the raster position at the first line.
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\n') {
            lineFeeds += 1;
            glRasterPos2i(x, top - TEXT_LINE * lineFeeds);
        }
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

void GLEnabledPrint() {}
