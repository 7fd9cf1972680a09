#pragma once

#include "common/gl/clMMVIEW.h"
#include "common/math/stVector3.h"

// A camera that moves by its own rule: a view, an eye, a look-at point ("gaze") and an
// up vector. The owner calls update once a frame and draws after setView.
class clCameraBase {
public:
    clCameraBase(int x, int y, int width, int height, float projection, float zNear, float zFar);
    virtual ~clCameraBase() = default;
    clCameraBase(const clCameraBase&) = delete;
    clCameraBase& operator=(const clCameraBase&) = delete;

    virtual void update() = 0;
    // The view's set-up, a look-at from the eye to the gaze, the view's frustum.
    void setView();

    clMMVIEW& getView() { return m_view; }
    const stVector3& getEye() const { return m_eye; }
    const stVector3& getGaze() const { return m_gaze; }
    const stVector3& getUp() const { return m_up; }

protected:
    clMMVIEW m_view;
    stVector3 m_eye{0.0f, 0.0f, 0.0f};
    stVector3 m_gaze{0.0f, 0.0f, 0.0f};
    stVector3 m_up{0.0f, 1.0f, 0.0f};
};
