#pragma once

#include <cstddef>
#include <vector>

#include "common/math/stVector3.h"
#include "race/camera/clCameraBase.h"

// The ranking screen's camera: flies slowly along the course's centre line from a fixed
// point of it per course, at a fixed height over the ground, looking ahead and turning
// its gaze gradually towards where it flies. It borrows the centre line of the race
// set-up that exists when it is made, which must outlive it.
//
// Without a set-up, or when the centre line does not reach the course's start point,
// it stays where it was made and update does nothing.
class clLineCamera : public clCameraBase {
public:
    static constexpr int COURSE_NUM = 5;
    // Units a frame.
    static constexpr float SPEED = 0.32679498f;
    // By course: the centre-line point it starts at, and the eye and the gaze in the
    // frame of the line there (x to the side, y up, z along the line).
    static constexpr int StartPoint[COURSE_NUM] = {245, 113, 67, 281, 65};
    static constexpr stVector3 CameraPos[COURSE_NUM] = {
        {0.0f, 10.0f, 0.0f}, {0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 0.0f}, {0.0f, 50.0f, 0.0f}};
    static constexpr stVector3 CameraGaze[COURSE_NUM] = {{0.0f, 50.0f, 160.0f},
                                                         {0.0f, 35.0f, 160.0f},
                                                         {0.0f, 35.0f, 160.0f},
                                                         {0.0f, 35.0f, 160.0f},
                                                         {0.0f, 35.0f, 160.0f}};

    // A course outside 0..4 counts as 0.
    clLineCamera(int x, int y, int width, int height, float projection, float zNear, float zFar, int course);

    // One frame along the line; prints the position, gaze and velocity on console page 8.
    void update() override;

    bool hasLine() const { return m_line != nullptr; }
    int getNextIndex() const { return m_next; }
    const stVector3& getVelocity() const { return m_velocity; }

private:
    const stVector3& point_(int index) const { return (*m_line)[static_cast<std::size_t>(index)]; }
    int wrap_(int index) const { return index % static_cast<int>(m_line->size()); }
    // The ground height under (x, z); where there is none, the last one found, so the
    // camera flies level over a gap in the ground.
    float groundHeight_(const stVector3& at);
    // Eye and gaze at their heights over the ground under the eye.
    void lift_();
    void turnGaze_(const stVector3& previousEye, const stVector3& direction);

    const std::vector<stVector3>* m_line = nullptr;
    stVector3 m_velocity{0.0f, 0.0f, 0.0f};
    int m_next = 0;
    int m_course;
    float m_ground = 0.0f;
};
