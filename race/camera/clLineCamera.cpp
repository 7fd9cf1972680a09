#include "race/camera/clLineCamera.h"

#include <cmath>

#include "common/draw/clConsole.h"
#include "race/camera/CameraMath.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"

using namespace nsCameraMath;

namespace {

constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int POS_ROW = 10;
constexpr int VEL_ROW = 11;
// The gaze turns towards the direction of travel by this share of the turn a frame.
constexpr float TURN_SHARE = 0.001f;

// The plan-view unit vector from `from` to `to`; (0, 0, 0) for no plan-view distance.
stVector3 FlatDirection(const stVector3& from, const stVector3& to)
{
    return Normalize({to.x - from.x, 0.0f, to.z - from.z});
}

float FlatDot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.z * b.z; }

// `v` turned by the rotation matrix of the quaternion (x, y, z, s), taken as it is.
stVector3 Rotate(const float (&q)[4], const stVector3& v)
{
    const float x = q[0], y = q[1], z = q[2], s = q[3];
    return {(1.0f - 2.0f * (y * y + z * z)) * v.x + 2.0f * (x * y - s * z) * v.y + 2.0f * (x * z + s * y) * v.z,
            2.0f * (x * y + s * z) * v.x + (1.0f - 2.0f * (x * x + z * z)) * v.y + 2.0f * (y * z - s * x) * v.z,
            2.0f * (x * z - s * y) * v.x + 2.0f * (y * z + s * x) * v.y + (1.0f - 2.0f * (x * x + y * y)) * v.z};
}

}  // namespace

clLineCamera::clLineCamera(int x, int y, int width, int height, float projection, float zNear, float zFar, int course)
    : clCameraBase(x, y, width, height, projection, zNear, zFar),
      m_course(course >= 0 && course < COURSE_NUM ? course : 0)
{
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr) {
        return;
    }
    const std::vector<stVector3>& line = setUp->getLineData(false).point;
    const int start = StartPoint[m_course];
    if (start >= static_cast<int>(line.size())) {
        return;
    }
    m_line = &line;
    stVector3 origin = point_(start);
    m_ground = origin.y;
    origin.y = groundHeight_(origin);
    m_next = wrap_(start + 1);
    const stVector3 d = FlatDirection(origin, point_(m_next));
    m_velocity = Scale(d, SPEED);
    // The line's frame at the start: x to the side, y up, z along the line.
    const stVector3 side{d.z, 0.0f, -d.x};
    const stVector3 up{0.0f, 1.0f, 0.0f};
    const stVector3& c = CameraPos[m_course];
    const stVector3& k = CameraGaze[m_course];
    m_eye = Add(origin, Add(Add(Scale(side, c.x), Scale(up, c.y)), Scale(d, c.z)));
    m_gaze = Add(origin, Add(Add(Scale(side, k.x), Scale(up, k.y)), Scale(d, k.z)));
    lift_();
}

float clLineCamera::groundHeight_(const stVector3& at)
{
    float height = 0.0f;
    if (clGroundColl::chkPoint(&at, &height, nullptr, nullptr)) {
        m_ground = height;
    }
    return m_ground;
}

void clLineCamera::lift_()
{
    const float ground = groundHeight_(m_eye);
    m_eye.y = CameraPos[m_course].y + ground;
    m_gaze.y = CameraGaze[m_course].y + ground;
}

void clLineCamera::update()
{
    if (m_line == nullptr) {
        return;
    }
    const int count = static_cast<int>(m_line->size());
    const stVector3& next = point_(m_next);
    const stVector3& before = point_(wrap_(m_next + count - 1));
    stVector3 direction;
    if (FlatDot(Sub(next, m_eye), Sub(next, before)) < 0.0f) {
        m_next = wrap_(m_next + 1);
        direction = FlatDirection(next, point_(m_next));
        m_velocity = Scale(direction, SPEED);
    } else {
        direction = Normalize(m_velocity);
    }
    const stVector3 previous = m_eye;
    m_eye = Add(m_eye, m_velocity);
    lift_();
    turnGaze_(previous, direction);
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, VEL_ROW, "VEL[x:%.5f, y:%.5f, z:%.5f]", m_velocity.x, m_velocity.y,
                     m_velocity.z);
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, POS_ROW, "POS[x:%.5f, y:%.5f, z:%.5f] GAZE[x:%.5f, y:%.5f, z:%.5f]",
                     m_eye.x, m_eye.y, m_eye.z, m_gaze.x, m_gaze.y, m_gaze.z);
}

// Turns the look from the previous eye a little about the axis look × direction, then
// puts the gaze ahead of the new eye along the turned look, at its own height.
void clLineCamera::turnGaze_(const stVector3& previousEye, const stVector3& direction)
{
    const stVector3 look = Normalize(Sub(m_gaze, previousEye));
    const stVector3 axis = Cross(look, direction);
    const float sum = axis.x + axis.y + axis.z;
    stVector3 turned = look;
    if (sum != 0.0f) {
        const float half = TURN_SHARE * sum;
        const float k = std::sin(half) / sum;
        const float q[4] = {axis.x * k, axis.y * k, axis.z * k, std::cos(half)};
        turned = Rotate(q, look);
    }
    const float length = Length(turned);
    if (length == 0.0f) {
        return;
    }
    const float reach = CameraGaze[m_course].z;
    m_gaze.x = m_eye.x + reach * turned.x / length;
    m_gaze.z = m_eye.z + reach * turned.z / length;
}
