/*
 * Holds the eye at a point chosen by course and swings the gaze round it by a fixed step per
 * update. The heading is the state that advances; the gaze is rebuilt from it each time, so its
 * distance from the eye does not drift. The constructor aims once, so the gaze is set before the
 * first update.
 */
#include "race/camera/clRotateCamera.h"

#include <cmath>
#include <numbers>

#include "common/draw/clConsole.h"
#include "race/clWorkSpace.h"

namespace {

constexpr int CONSOLE_COLUMN = 1;
constexpr int POS_PAGE = 8;
constexpr int POS_ROW = 10;
// The gaze at heading 0, from the eye.
constexpr float GAZE_RISE = 10.0f;
constexpr float GAZE_REACH = 40.0f;

int CameraCourse()
{
    const int course = clWorkSpace::getCurrentCourse();
    // Keeps the index within both start tables.
    return course >= 0 && course < clRotateCamera::COURSE_NUM ? course : 0;
}

}  // namespace

clRotateCamera::clRotateCamera(int x, int y, int width, int height, float projection, float zNear, float zFar)
    : clCameraBase(x, y, width, height, projection, zNear, zFar)
{
    const int course = CameraCourse();
    m_eye = StartPoint[course];
    m_dir = StartDir[course];
    aim_();
}

void clRotateCamera::update()
{
    m_dir += SPEED;
    aim_();
    clConsole::Print(POS_PAGE, CONSOLE_COLUMN, POS_ROW, "POS[x:%.5f, y:%.5f, z:%.5f] GAZE[x:%.5f, y:%.5f, z:%.5f]",
                     m_eye.x, m_eye.y, m_eye.z, m_gaze.x, m_gaze.y, m_gaze.z);
    clConsole::Print(clConsole::ALWAYS_PAGE, CONSOLE_COLUMN, clConsole::height - 1, "NOW DIR[%.5f]", m_dir);
}

// The gaze is (0, 10, 40) from the eye turned by the heading about the vertical axis.
void clRotateCamera::aim_()
{
    // Heading 0 looks along +z and 90 along +x; sine and cosine need no wrap at 360.
    const float angle = m_dir * std::numbers::pi_v<float> / 180.0f;
    m_gaze = {m_eye.x + GAZE_REACH * std::sin(angle), m_eye.y + GAZE_RISE, m_eye.z + GAZE_REACH * std::cos(angle)};
}
