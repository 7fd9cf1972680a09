/*
 * Passes the selected group of light records to GL's eight fixed-function lights. Changing a
 * record, a switch or the group does not touch GL by itself, so setup must run afterwards. The
 * constructor already calls GL and therefore needs a current context.
 */
#include "common/gl/clLightControl.h"

#include "common/gl/glpack.h"

namespace {

void SetLight(GLenum light, const clLight& values)
{
    glLightfv(light, GL_AMBIENT, values.ambient);
    glLightfv(light, GL_DIFFUSE, values.diffuse);
    glLightfv(light, GL_SPECULAR, values.specular);
    glLightfv(light, GL_POSITION, values.position);
    glLightf(light, GL_CONSTANT_ATTENUATION, values.constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, values.linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, values.quadraticAttenuation);
}

}  // namespace

clLightControl::clLightControl()
{
    for (int k = 0; k < LIGHT_MAX; ++k) {
        glDisable(GL_LIGHT0 + k);
    }
    glDisable(GL_LIGHTING);
}

clLightControl::~clLightControl()
{
}

void clLightControl::selectGroup(int group)
{
    if (group >= 0 && group < LIGHT_GROUP_MAX) {
        m_group = group;
    }
}

void clLightControl::setup()
{
    // GL transforms the positions by its current modelview matrix.
    GLSetRenderMatrix();
    bool anyOn = false;
    for (int k = 0; k < LIGHT_MAX; ++k) {
        const GLenum light = GL_LIGHT0 + k;
        if (m_light_switch[m_group][k]) {
            SetLight(light, m_light[m_group][k]);
            glEnable(light);
            anyOn = true;
        } else {
            // Defaults are written even to a disabled light because shaders can read its
            // parameters regardless, and would otherwise see those of an earlier setup.
            clLight off;
            if (k == 0) {
                // Light 0 switched off still gives shaders a white ambient term.
                off.ambient[0] = off.ambient[1] = off.ambient[2] = 1.0f;
            }
            SetLight(light, off);
            glDisable(light);
        }
    }
    // With the group switch off, lights enabled above stay enabled, but fixed-function lighting
    // ignores them.
    if (anyOn && m_group_switch[m_group]) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}
