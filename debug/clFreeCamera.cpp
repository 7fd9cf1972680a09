/*
 * Flies a debug camera held as a 4 by 4 frame of row vectors. start copies the eye and axes from
 * the bike's view, step turns and moves the frame from the stick and buttons, and setView hands
 * the result to the GL view. start has to come before setView, because the look distance is 0
 * until then. The projection is only kept here, for callers to read through getProjection.
 */
#include "debug/clFreeCamera.h"

#include <algorithm>
#include <cmath>

#include "common/gl/glpack.h"
#include "common/io/clInputDevice.h"
#include "common/math/clVector3d.h"
#include "debug/DebugKeys.h"
#include "race/clPlayerBike.h"

namespace {

constexpr int ROLL_UP_BIT = 0x8;
constexpr int ROLL_DOWN_BIT = 0x1;
constexpr int WIDER_BIT = 0x4;
constexpr int NARROWER_BIT = 0x2;
// The turns read their inputs as degrees, with a full turn taken as 6.28.
constexpr float RADIANS_PER_DEGREE = 6.28f / 360.0f;

struct stVec {
    float x, y, z;
};
// Rows of a turn of row vectors: v' = v R.
using tTurn = std::array<stVec, 3>;

stVec Cross(const stVec& a, const stVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of length 0 stays the zero vector.
stVec Normalised(const stVec& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? stVec{v.x / length, v.y / length, v.z / length} : stVec{0.0f, 0.0f, 0.0f};
}

stVec Times(const stVec& v, const tTurn& r)
{
    return {v.x * r[0].x + v.y * r[1].x + v.z * r[2].x, v.x * r[0].y + v.y * r[1].y + v.z * r[2].y,
            v.x * r[0].z + v.y * r[1].z + v.z * r[2].z};
}

// With row vectors the left factor acts first: v(ab) is (va)b.
tTurn Times(const tTurn& a, const tTurn& b) { return {Times(a[0], b), Times(a[1], b), Times(a[2], b)}; }

// A right-handed turn by `degrees` about the unit axis `a`, for row vectors.
tTurn About(const stVec& a, float degrees)
{
    const float t = degrees * RADIANS_PER_DEGREE;
    const float c = std::cos(t);
    const float s = std::sin(t);
    const float k = 1.0f - c;
    // Row i is the image of axis i: the column form's transpose.
    return {stVec{c + k * a.x * a.x, k * a.x * a.y + s * a.z, k * a.x * a.z - s * a.y},
            stVec{k * a.x * a.y - s * a.z, c + k * a.y * a.y, k * a.y * a.z + s * a.x},
            stVec{k * a.x * a.z + s * a.y, k * a.y * a.z - s * a.x, c + k * a.z * a.z}};
}

// Made orthonormal again, its forward row kept.
tTurn Orthonormal(const tTurn& r)
{
    // Row 0 only fixes the roll: up is made square to forward, then side to both.
    const stVec forward = Normalised(r[2]);
    const stVec up = Normalised(Cross(forward, r[0]));
    const stVec side = Normalised(Cross(up, forward));
    return {side, up, forward};
}

stVec Row(const clFreeCamera::tFrame& f, int row) { return {f[4 * row], f[4 * row + 1], f[4 * row + 2]}; }

// The fourth float of the row is left alone, so the last column keeps its initial 0, 0, 0, 1.
void SetRow(clFreeCamera::tFrame& f, int row, const stVec& v)
{
    f[4 * row] = v.x;
    f[4 * row + 1] = v.y;
    f[4 * row + 2] = v.z;
}

}  // namespace

void clFreeCamera::start(const clPlayerBike& bike)
{
    clVector3d eye, gaze, up;
    bike.getLookAt(&eye, &gaze, &up);
    const stVec look = {gaze.x - eye.x, gaze.y - eye.y, gaze.z - eye.z};
    m_look_distance = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    const stVec forward = Normalised(look);
    const stVec upAxis = Normalised({up.x, up.y, up.z});
    SetRow(m_frame, 2, forward);
    SetRow(m_frame, 1, upAxis);
    // The order of the factors matters: (0,1,0) x (0,0,1) = (1,0,0), as in the initial frame;
    // swapped, the side axis would point the other way.
    SetRow(m_frame, 0, Cross(upAxis, forward));
    SetRow(m_frame, 3, {eye.x, eye.y, eye.z});
}

void clFreeCamera::step()
{
    const clInputDevice* input = clInputDevice::getInstance();
    if (input == nullptr) {
        return;
    }
    float yaw = -input->getAxis(2);
    float pitch = -input->getAxis(3);
    // The smaller turn is dropped: yaw 0.3 and pitch -0.5 leave only the pitch. On a tie the yaw
    // goes.
    if (m_rates.exclusiveTurn) {
        (std::fabs(yaw) > std::fabs(pitch) ? pitch : yaw) = 0.0f;
    }
    const float roll =
        nsDebugKeys::held(ROLL_UP_BIT) ? m_rates.roll : (nsDebugKeys::held(ROLL_DOWN_BIT) ? -m_rates.roll : 0.0f);
    if (nsDebugKeys::held(WIDER_BIT)) {
        m_projection = std::min(m_projection + PROJECTION_STEP, PROJECTION_MAX);
    } else if (nsDebugKeys::held(NARROWER_BIT)) {
        m_projection = std::max(m_projection - PROJECTION_STEP, PROJECTION_MIN);
    }
    const float side = -MOVE_RATE * input->getAxis(0);
    const float rise = -MOVE_RATE * input->getAxis(1);
    // Copied before the frame changes, so the move and the turn axes of this step both use the old
    // orientation.
    const stVec s = Row(m_frame, 0);
    const stVec u = Row(m_frame, 1);
    const stVec f = Row(m_frame, 2);
    const stVec p = Row(m_frame, 3);
    const tTurn yawTurn = About({0.0f, 1.0f, 0.0f}, yaw);
    tTurn r;
    // Pitch, then yaw, then roll about the old forward axis; the other branch yaws first and
    // pitches about the old side axis. The axes are given in world space, which is why the rows
    // are multiplied from the right.
    if (m_rates.pitchAboutWorldX) {
        r = Orthonormal(Times(Times(About({1.0f, 0.0f, 0.0f}, pitch), yawTurn), About(f, roll)));
    } else {
        r = Orthonormal(Times(Orthonormal(Times(yawTurn, About(s, pitch))), About(f, roll)));
    }
    for (int row = 0; row < 3; ++row) {
        SetRow(m_frame, row, Times(Row(m_frame, row), r));
    }
    // Only the three axes were multiplied by r, so the camera turns on the spot instead of
    // circling the world origin.
    SetRow(m_frame, 3, {p.x + side * s.x + rise * u.x, p.y + side * s.y + rise * u.y, p.z + side * s.z + rise * u.z});
}

void clFreeCamera::setView() const
{
    const stVec eye = Row(m_frame, 3);
    const stVec forward = Row(m_frame, 2);
    const stVec up = Row(m_frame, 1);
    glupackLookAt(eye.x, eye.y, eye.z, eye.x + m_look_distance * forward.x, eye.y + m_look_distance * forward.y,
                  eye.z + m_look_distance * forward.z, up.x, up.y, up.z);
}
