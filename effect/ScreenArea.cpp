/*
 * Bounds a projector's light on the screen and turns the bound into pixels. `OfProjector` solves
 * the projector's matrix backwards for the five corners of its light pyramid, projects each
 * through the camera and gathers them into one area, falling back to the whole screen when a
 * corner can't be placed. `InViewport` then needs the target's viewport already set.
 */
#include "effect/ScreenArea.h"

#include <algorithm>
#include <cmath>

#include "common/gl/glpack.h"

using nsSystem::nsMath::clMatrix44f;

namespace nsScreenArea {

namespace {

// A clip w this small counts as behind the camera.
constexpr float MIN_CLIP_W = 1.0e-4f;

struct stRow {
    float x, y, z, w;
};

// The matrices are column-major, so a row is gathered from every fourth element.
stRow Row(const clMatrix44f& m, int row) { return {m.m[row], m.m[4 + row], m.m[8 + row], m.m[12 + row]}; }

// Takes only x, y and z; `w`, the row's constant term, plays no part, which is why `Solve` fills
// it with 0.
float Determinant(const stRow& a, const stRow& b, const stRow& c)
{
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

// The world point where rows a, b and c of a matrix give ra, rb and rc (Cramer's rule);
// false when the rows are not independent.
bool Solve(const stRow& a, const stRow& b, const stRow& c, float ra, float rb, float rc, stVector3* out)
{
    const float det = Determinant(a, b, c);
    if (std::fabs(det) < 1.0e-12f) {
        return false;
    }
    // The constant terms move to the right-hand side, leaving a plain 3 × 3 system. Each unknown
    // is then the determinant with its column replaced by these values, over `det`.
    const float ka = ra - a.w;
    const float kb = rb - b.w;
    const float kc = rc - c.w;
    const stRow xa = {ka, a.y, a.z, 0.0f};
    const stRow xb = {kb, b.y, b.z, 0.0f};
    const stRow xc = {kc, c.y, c.z, 0.0f};
    const stRow ya = {a.x, ka, a.z, 0.0f};
    const stRow yb = {b.x, kb, b.z, 0.0f};
    const stRow yc = {c.x, kc, c.z, 0.0f};
    const stRow za = {a.x, a.y, ka, 0.0f};
    const stRow zb = {b.x, b.y, kb, 0.0f};
    const stRow zc = {c.x, c.y, kc, 0.0f};
    *out = {Determinant(xa, xb, xc) / det, Determinant(ya, yb, yc) / det, Determinant(za, zb, zc) / det};
    return true;
}

// Grows `area` to hold the point's place on the screen; false when the point lies
// behind the camera.
bool Include(const clMatrix44f& viewProjection, const stVector3& p, stArea* area)
{
    const auto clip = [&](int row) {
        const stRow r = Row(viewProjection, row);
        return r.x * p.x + r.y * p.y + r.z * p.z + r.w;
    };
    const float w = clip(3);
    // Tested before the divide: a w near zero would blow the result up, and a negative one would
    // mirror the point onto the wrong side.
    if (w < MIN_CLIP_W) {
        return false;
    }
    const float u = clip(0) / w * 0.5f + 0.5f;
    const float v = clip(1) / w * 0.5f + 0.5f;
    *area = Union(*area, {u, v, u, v});
    return true;
}

stArea Clamped(const stArea& a)
{
    const stArea c = {std::max(a.left, 0.0f), std::max(a.bottom, 0.0f), std::min(a.right, 1.0f), std::min(a.top, 1.0f)};
    // An area wholly off the screen ends up inverted or flat, as with 1.2 to 1.5, whose right edge
    // is cut to 1. It is returned as `None` so that a later `Union` ignores it.
    return c.isEmpty() ? None() : c;
}

}  // namespace

// Deliberately inverted, right < left, which `Union` recognises as nothing to add.
stArea None() { return {1.0f, 1.0f, 0.0f, 0.0f}; }

stArea Whole() { return {0.0f, 0.0f, 1.0f, 1.0f}; }

stArea Union(const stArea& a, const stArea& b)
{
    // Strictly less, unlike `isEmpty`: `Include` passes single points with right equal to left,
    // and these must count.
    if (a.right < a.left) {
        return b;
    }
    if (b.right < b.left) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top)};
}

stArea OfProjector(const clMatrix44f& projector, const stVector3& source, float reach,
                   const clMatrix44f& viewProjection)
{
    const stRow u = Row(projector, 0);
    const stRow v = Row(projector, 1);
    const stRow w = Row(projector, 3);
    // The farthest w any point within reach of the source takes.
    const float farW =
        w.x * source.x + w.y * source.y + w.z * source.z + w.w + reach * std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (farW <= 0.0f) {
        return None();
    }
    stArea area = None();
    stVector3 corner;
    // The apex is where u·w, v·w and w are all zero.
    if (!Solve(u, v, w, 0.0f, 0.0f, 0.0f, &corner) || !Include(viewProjection, corner, &area)) {
        return Whole();
    }
    for (const float cu : {0.0f, 1.0f}) {
        for (const float cv : {0.0f, 1.0f}) {
            // The picture's corners at depth `farW`: for `farW` 20 the right-hand sides are 0 or
            // 20, 0 or 20, and 20. The pyramid is convex, so once all five corners lie ahead of
            // the camera their bounds hold everything in it.
            if (!Solve(u, v, w, cu * farW, cv * farW, farW, &corner) || !Include(viewProjection, corner, &area)) {
                return Whole();
            }
        }
    }
    return Clamped(area);
}

// Gives world to clip only while the modelview holds the camera alone, with no object's transform
// multiplied in.
clMatrix44f CurrentViewProjection()
{
    float projection[16];
    float view[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    return clMatrix44f::from(projection) * clMatrix44f::from(view);
}

stBox InViewport(const stArea& area, float marginX, float marginY)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto edge = [](float at, int size, bool upper) {
        const float pixels = at * static_cast<float>(size);
        // Rounded outwards so that partly covered pixels stay in. With a width of 640, left 0.1,
        // right 0.5 and margin 0.01, the edges 57.6 and 326.4 become 57 and 327, a box 270 wide.
        const int rounded = static_cast<int>(upper ? std::ceil(pixels) : std::floor(pixels));
        return std::clamp(rounded, 0, size);
    };
    const int x0 = edge(area.left - marginX, viewport[2], false);
    const int x1 = edge(area.right + marginX, viewport[2], true);
    const int y0 = edge(area.bottom - marginY, viewport[3], false);
    const int y1 = edge(area.top + marginY, viewport[3], true);
    // The viewport's origin is added because scissor boxes are measured from the target's corner;
    // an inverted area gives size 0, as glScissor rejects negative sizes.
    return {viewport[0] + x0, viewport[1] + y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace nsScreenArea
