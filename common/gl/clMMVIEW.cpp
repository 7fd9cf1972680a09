/*
 * Sets up the viewport and projection of a 3D camera and tests spheres against its view volume.
 * The constructor and setters store the values, setFrustum turns them into four side planes, and
 * chkFrustum reads those planes together with the clip distances. setupView sends the same values
 * to GL and makes the view the active one, but does not rebuild the planes. After a change of
 * angle, size, clip or centre, both setFrustum and setupView are needed for culling and drawing to
 * agree.
 */
#include "common/gl/clMMVIEW.h"

#include <cmath>
#include <initializer_list>

#include "common/draw/ScreenShot.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/glpack.h"

clMMVIEW* clMMVIEW::active = nullptr;

namespace {

struct stPoint {
    float x, y, z;
};

// The plane through p0, p1, p2 with its normal (p1 − p0) × (p2 − p0) normalised.
void MakePlane(float (&plane)[4], const stPoint& p0, const stPoint& p1, const stPoint& p2)
{
    const stPoint a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const stPoint b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    float nx = a.y * b.z - a.z * b.y;
    float ny = a.z * b.x - a.x * b.z;
    float nz = a.x * b.y - a.y * b.x;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Points on one line, as with a far distance of 0, give a zero normal. It is left as it is,
    // and such a plane rejects no sphere of non-negative radius.
    if (length != 0.0f) {
        const float reciprocal = 1.0f / length;
        nx *= reciprocal;
        ny *= reciprocal;
        nz *= reciprocal;
    }
    plane[0] = nx;
    plane[1] = ny;
    plane[2] = nz;
    plane[3] = -(nx * p0.x + ny * p0.y + nz * p0.z);
}

}  // namespace

clMMVIEW::clMMVIEW(int x, int y, int w, int h, float angle, float zNear, float zFar)
    : m_view_x(x), m_view_y(y), m_width(w), m_height(h),
      m_aspect(static_cast<float>(w) / static_cast<float>(h)), m_projection(angle), m_far(zFar), m_near(zNear)
{
    // Has to come last, as it reads the aspect, angle and far distance set above.
    setFrustum();
}

clMMVIEW::~clMMVIEW()
{
    if (active == this) {
        active = nullptr;
    }
}

void clMMVIEW::setViewPos(int x, int y)
{
    m_view_x = x;
    m_view_y = y;
}

void clMMVIEW::setViewSize(int w, int h)
{
    m_width = w;
    m_height = h;
    m_aspect = static_cast<float>(w) / static_cast<float>(h);
}

void clMMVIEW::setProjection(float angle) { m_projection = angle; }

void clMMVIEW::setClip(float zFar, float zNear)
{
    m_far = zFar;
    m_near = zNear;
}

void clMMVIEW::getClip(float* zFar, float* zNear) const
{
    if (zFar != nullptr) {
        *zFar = m_far;
    }
    if (zNear != nullptr) {
        *zNear = m_near;
    }
}

void clMMVIEW::setClearColor(float r, float g, float b, float a)
{
    m_clear_color[0] = r;
    m_clear_color[1] = g;
    m_clear_color[2] = b;
    m_clear_color[3] = a;
}

void clMMVIEW::setFrustum()
{
    // The factor is pi/180 and the angle is halved, so 90 degrees gives t = 1: at distance f the
    // view reaches f up and f down.
    const float t = std::tan(static_cast<float>(m_projection * 0.017453292519943295 * 0.5));
    const float f = m_far;
    // The shift moves the edges against the picture: with m_center_x = 0.5 the left edge lies at
    // 1.5 and the right edge at 0.5 times the centred half width. This matches the translation in
    // setupView.
    const float left = -f * t * (1.0f + m_center_x) * m_aspect;
    const float right = f * t * (1.0f - m_center_x) * m_aspect;
    const float bottom = -f * t * (1.0f + m_center_y);
    const float top = f * t * (1.0f - m_center_y);
    const stPoint eye{0.0f, 0.0f, 0.0f};
    // The order of the corners makes each normal point out of the view; swapping two of them would
    // turn the test in chkFrustum round.
    MakePlane(m_left, eye, {left, top, -f}, {left, bottom, -f});
    MakePlane(m_right, eye, {right, bottom, -f}, {right, top, -f});
    MakePlane(m_top, eye, {right, top, -f}, {left, top, -f});
    MakePlane(m_bottom, eye, {left, bottom, -f}, {right, bottom, -f});
}

bool clMMVIEW::chkFrustum(_stmmvector3d& centre, float radius) const
{
    if (!m_frustum_check) {
        return true;
    }
    if (centre.z + radius < -m_far) {
        return false;
    }
    // Compared with +near, so spheres up to the eye plane and a little behind it pass.
    if (centre.z - radius > m_near) {
        return false;
    }
    // These planes pass through the eye and stand upright, so their y part and constant are 0 and
    // are left out. At 90 degrees and aspect 1 the left normal is about (-0.707, 0, 0.707): a
    // sphere at (-20, 0, -10) lies 7.07 outside, so radius 5 is rejected and radius 10 passes.
    for (const float* plane : {m_left, m_right}) {
        if (plane[0] * centre.x + plane[2] * centre.z > radius) {
            return false;
        }
    }
    for (const float* plane : {m_top, m_bottom}) {
        if (plane[1] * centre.y + plane[2] * centre.z > radius) {
            return false;
        }
    }
    return true;
}

void clMMVIEW::setupView()
{
    active = this;
    int w = m_width;
    int h = m_height;
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr && frame->isScreenShotMode()) {
        // Both sides grow by the same factor, so m_aspect still fits; the viewport's origin is not
        // scaled.
        w *= ScreenShotRate();
        h *= ScreenShotRate();
    }
    glViewport(m_view_x, m_view_y, w, h);
    glClearColor(m_clear_color[0], m_clear_color[1], m_clear_color[2], m_clear_color[3]);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    // Comes before the perspective so that it acts on the projected picture, as a shift in units
    // of half the viewport.
    glpackTranslatef(m_center_x, m_center_y, 0.0f);
    glupackPerspective(m_projection, m_aspect, m_near, m_far);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
}
