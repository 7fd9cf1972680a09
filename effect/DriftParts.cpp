/*
 * Serves particle pools whose records stay in place and are reused: a negative `state` marks a
 * free record, zero or more a live one. For drawing, `FacingCamera` is taken from the current
 * modelview and its result passed to `Billboard` for each part, so the camera's view must be
 * loaded when it is read.
 */
#include "effect/DriftParts.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/glpack.h"
#include "common/util/nsRand.h"

using nsSystem::nsMath::clMatrix44f;

namespace nsDriftParts {

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

}  // namespace

int FirstFree(const std::vector<clDrift::stParticle>& pool)
{
    const auto free = std::find_if(pool.begin(), pool.end(), [](const clDrift::stParticle& p) { return p.state < 0; });
    return free != pool.end() ? static_cast<int>(free - pool.begin()) : -1;
}

int CountLive(const std::vector<clDrift::stParticle>& pool)
{
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const clDrift::stParticle& p) { return p.state >= 0; }));
}

float Rand(float min, float max) { return nsRand::Generatef(min, max); }

clMatrix44f FacingCamera()
{
    clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    clMatrix44f facing = clMatrix44f::identity();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Writes the transpose of the rotation, which is its inverse as long as the modelview
            // holds no scale; the translation stays zero for `Billboard` to fill in.
            facing.m[col * 4 + row] = view.m[row * 4 + col];
        }
    }
    return facing;
}

clMatrix44f Billboard(const clMatrix44f& facing, const clVector3f& position, float rotation, const clVector3f& scale)
{
    clMatrix44f turn = clMatrix44f::identity();
    const float r = rotation * DEG_TO_RAD;
    turn.m[0] = std::cos(r);
    turn.m[1] = std::sin(r);
    turn.m[4] = -std::sin(r);
    turn.m[5] = std::cos(r);
    clMatrix44f sized = clMatrix44f::identity();
    sized.m[0] = scale.x;
    sized.m[5] = scale.y;
    sized.m[10] = scale.z;
    clMatrix44f placed = facing;
    placed.m[12] = position.x;
    placed.m[13] = position.y;
    placed.m[14] = position.z;
    // Applied from right to left: scale, turn in the part's own plane, then face the camera and
    // move. With x scale 2 and 90 degrees, the corner (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0),
    // which is up on the screen.
    return placed * turn * sized;
}

void HidePart(clDrawPrimitiveVBO& parts, int part) { parts.setModulateColor(part, {0.0f, 0.0f, 0.0f, 0.0f}); }

}  // namespace nsDriftParts
