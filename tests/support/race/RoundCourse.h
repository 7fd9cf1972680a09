#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

class clCPUSetUp;

// A round course for the lap tracker: a circle of centre-line points about 130 units
// apart that crosses the goal line of a course at right angles through the line's middle.
// Runners go round it with growing angle and cross the goal line once a lap.
class clRoundCourse {
public:
    clRoundCourse(int course, int filePoints);

    // The points of its centre-line file: from half a step on from the goal line round to
    // half a step before it, so that none lies on the goal line.
    const std::vector<stVector3>& filePoints() const { return m_file_points; }
    // The centre line as the set-up keeps it: the goal-line crossing, then the file's points.
    std::vector<stVector3> centerLine() const;
    // The place `turns` laps on from the goal line (before it when negative), `wide`
    // units outside the line.
    stVector3 at(double turns, double wide = 0.0) const;
    // The posture there, facing along the course.
    clMatrix posture(double turns, double wide = 0.0) const;
    // The course's length along the circle.
    double perimeter() const;

private:
    double angle_(double turns) const;

    double m_centre_x;
    double m_centre_z;
    double m_radius;
    double m_start_angle;
    std::vector<stVector3> m_file_points;
};

// The set-up of a race on `setUpCourse` (0..4) whose centre line is the round course's,
// read from the course's centre-line file, written with the set-up's scripts below
// `root` (the working folder). Where the round course crosses the set-up course's goal
// line, the set-up starts its centre line there.
std::unique_ptr<clCPUSetUp> MakeRoundCourseSetUp(const std::filesystem::path& root, int setUpCourse,
                                                 const clRoundCourse& round);
