/*
 * Lays a circle through a course's goal line and answers places and postures on it by the number
 * of laps travelled. The constructor fixes centre, radius and start angle, and the remaining
 * methods derive their results from these. MakeRoundCourseSetUp writes the circle's points as a
 * centre-line file and builds a set-up that reads them.
 */
#include "tests/support/race/RoundCourse.h"

#include <cmath>
#include <numbers>

#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr double POINT_SPACING = 130.0;

}  // namespace

clRoundCourse::clRoundCourse(int course, int filePoints)
{
    // The radius asked for makes the circumference filePoints * 130: 40 points give 5200 units and
    // a radius of about 827.6.
    const stTreeLoop loop =
        GoalLineLoop(course, static_cast<float>(filePoints * POINT_SPACING / (2.0 * std::numbers::pi)));
    m_centre_x = loop.x;
    m_centre_z = loop.z;
    m_radius = loop.radius;
    m_start_angle = loop.startAngle;
    for (int i = 0; i < filePoints; ++i) {
        // at() reads the centre, radius and angle, so they are set before this loop. Four points
        // fall at 0.125, 0.375, 0.625 and 0.875 of a lap.
        m_file_points.push_back(at((i + 0.5) / filePoints));
    }
}

std::vector<stVector3> clRoundCourse::centerLine() const
{
    // The crossing splits the gap between the last and first file points, so its neighbours are
    // half a step away.
    std::vector<stVector3> line = {at(0.0)};
    line.insert(line.end(), m_file_points.begin(), m_file_points.end());
    return line;
}

double clRoundCourse::angle_(double turns) const { return m_start_angle + 2.0 * std::numbers::pi * turns; }

stVector3 clRoundCourse::at(double turns, double wide) const
{
    const double angle = angle_(turns);
    const double r = m_radius + wide;
    return {static_cast<float>(m_centre_x + r * std::cos(angle)), 0.0f,
            static_cast<float>(m_centre_z + r * std::sin(angle))};
}

clMatrix clRoundCourse::posture(double turns, double wide) const
{
    // Forward is the derivative of (cos, sin), which is (-sin, cos): at angle 0 it is +z and the
    // rotation is the identity. `wide` moves the place but doesn't turn it.
    const double angle = angle_(turns);
    // Forward along growing angle; the side axis is forward turned a right angle about
    // the up axis, as a heading turns the identity.
    const auto fx = static_cast<float>(-std::sin(angle));
    const auto fz = static_cast<float>(std::cos(angle));
    clMatrix m = clMatrix::identity();
    m.m[0] = fz;
    m.m[2] = -fx;
    m.m[8] = fx;
    m.m[10] = fz;
    const stVector3 p = at(turns, wide);
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

double clRoundCourse::perimeter() const { return 2.0 * std::numbers::pi * m_radius; }

std::unique_ptr<clCPUSetUp> MakeRoundCourseSetUp(const std::filesystem::path& root, int setUpCourse,
                                                 const clRoundCourse& round)
{
    // Scripts and centre line must be on disk before the set-up is constructed below.
    WriteSetUpScripts(root);
    tLineFileLine line;
    for (const stVector3& p : round.filePoints()) {
        line.push_back({p.x, p.z, 0.0f});
    }
    WriteLineFile(root, setUpCourse, nsSetUp::LINE_FILE_CENTER, {line});
    return std::make_unique<clCPUSetUp>(setUpCourse, clCPUSetUp::MODE_NORMAL, false);
}
