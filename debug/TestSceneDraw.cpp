/*
 * Sets up the light, the camera vectors and the GL frame for a small 3D test picture. A scene
 * calls SetTestLight once to store its light, turns its eye and up vectors with OrbitVector, and
 * passes them to DrawTestScene, which loads the stored light and calls back for the models.
 */
#include "debug/TestSceneDraw.h"

#include <cmath>

#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "debug/DebugKeys.h"

void SetTestLight()
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    clLight light;
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float position[4] = {0.0f, 200.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        light.ambient[i] = ambient[i];
        light.diffuse[i] = diffuse[i];
        light.specular[i] = specular[i];
        light.position[i] = position[i];
    }
    // The light goes into the group current at this call; a later change of group leaves it
    // behind.
    const int group = lights->m_group;
    lights->m_light[group][LIGHT_0] = light;
    lights->m_light_switch[group][LIGHT_0] = true;
    lights->m_group_switch[group] = true;
}

void OrbitVector(float yaw, float pitch, const float in[3], float out[3])
{
    const float cp = std::cos(pitch);
    const float sp = std::sin(pitch);
    // The input is fully read into this copy before out is written, so both may be the same array.
    // For (0, 0, 30), a quarter turn of pitch gives (0, -30, 0) and one of yaw gives (30, 0, 0).
    const float pitched[3] = {in[0], in[1] * cp - in[2] * sp, in[1] * sp + in[2] * cp};
    const float cy = std::cos(yaw);
    const float sy = std::sin(yaw);
    out[0] = pitched[0] * cy + pitched[2] * sy;
    out[1] = pitched[1];
    out[2] = -pitched[0] * sy + pitched[2] * cy;
}

void StepOrbitDistance(float& distance)
{
    constexpr int FARTHER_KEY = 0x1;
    constexpr int NEARER_KEY = 0x8;
    constexpr float STEP = 2.0f;
    if (nsDebugKeys::held(FARTHER_KEY)) {
        distance += STEP;
    } else if (nsDebugKeys::held(NEARER_KEY)) {
        distance -= STEP;
    }
}

void DrawTestScene(clMMVIEW& view, const float eye[3], const float centre[3], const float up[3], bool lights,
                   const std::function<void()>& models)
{
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glpackMatrixMode(GL_TEXTURE);
    glpackLoadIdentity();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    view.setupView();
    glupackLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
    view.setFrustum();
    clLightControl* control = clLightControl::getInstance();
    // The lights follow the camera because OpenGL transforms a light's position by the modelview
    // matrix of that moment.
    if (lights && control != nullptr) {
        control->setup();
    }
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr) {
        // Emptying the queue first keeps meshes of an earlier picture out of this one.
        manager->clrAlphaMesh();
    }
    models();
    if (manager != nullptr) {
        manager->drawAlphaMesh();
    }
    // The models may have left another matrix mode, and the pop must hit the stack pushed above.
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}
