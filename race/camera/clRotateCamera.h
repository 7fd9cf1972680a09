#pragma once

#include "common/math/stVector3.h"
#include "race/camera/clCameraBase.h"

// The time-attack continue screen's camera: stands at a fixed point of the work space's
// course and pans slowly round the vertical axis, 1.75 degrees a second.
class clRotateCamera : public clCameraBase {
public:
    static constexpr int COURSE_NUM = 5;
    // Degrees a frame.
    static constexpr float SPEED = 0.029166667f;
    static constexpr stVector3 StartPoint[COURSE_NUM] = {{-2253.87f, 105.0f, 2995.98f},
                                                         {5593.56f, 23.0f, -2139.65f},
                                                         {-8127.57f, 6.0f, -2209.51f},
                                                         {8772.63f, -118.0f, 2646.98f},
                                                         {491.45f, 3.5f, -7686.35f}};
    // Degrees.
    static constexpr float StartDir[COURSE_NUM] = {173.0f, -65.0f, 13.0f, 42.0f, -65.0f};

    clRotateCamera(int x, int y, int width, int height, float projection, float zNear, float zFar);

    // One frame of panning; prints the position and gaze on console page 8 and the
    // heading on the last line of the always-shown page.
    void update() override;

    float getDir() const { return m_dir; }

private:
    void aim_();

    float m_dir;
};
