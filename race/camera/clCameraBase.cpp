/*
 * Turns the eye, gaze and up vector that a subclass keeps into the current view whenever setView
 * is called.
 */
#include "race/camera/clCameraBase.h"

#include "common/gl/glpack.h"

clCameraBase::clCameraBase(int x, int y, int width, int height, float projection, float zNear, float zFar)
    : m_view(x, y, width, height, projection, zNear, zFar)
{
}

void clCameraBase::setView()
{
    m_view.setupView();
    glupackLookAt(m_eye.x, m_eye.y, m_eye.z, m_gaze.x, m_gaze.y, m_gaze.z, m_up.x, m_up.y, m_up.z);
    m_view.setFrustum();
}
