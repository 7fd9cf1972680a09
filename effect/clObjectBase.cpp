/*
 * Moves, ages and draws single particles. The base adds each speed to its value once a frame until
 * the alpha runs out; smoke and snow do that step first and then change the speeds, so a change
 * shows from the next frame.
 */
#include "effect/clObjectBase.h"

#include "common/draw/clDrawPrimitives.h"
#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/math/clMatrix44f.h"

using nsSystem::nsMath::clMatrix44f;

void clObjectBase::update()
{
    if (m_live) {
        advance_();
    }
}

void clObjectBase::advance_()
{
    ++m_age;
    for (int i = 0; i < 3; ++i) {
        m_pos[i] += m_velocity[i];
        m_offset[i] += m_offset_speed[i];
        m_rot[i] += m_rot_speed[i];
        m_scale[i] += m_scale_speed[i];
    }
    m_alpha += m_alpha_speed;
    // Alpha 0.5 with a speed of -0.25 dies on the second step.
    if (m_alpha <= 0.0f) {
        m_live = false;
    }
}

void clObjectBase::draw(clDrawPrimitives* primitive)
{
    if (!m_live) {
        return;
    }
    glpackPushMatrix();
    glpackTranslatef(m_pos[0] + m_offset[0], m_pos[1] + m_offset[1], m_pos[2] + m_offset[2]);
    // The transposed rotation of the view undoes it: the particle faces the camera.
    clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // Without its translation the view is a plain rotation, whose transpose is its inverse; this
    // holds only while the view has no scale.
    view.m[12] = view.m[13] = view.m[14] = 0.0f;
    glpackMultTransposeMatrixf(view.m);
    glpackRotatef(m_rot[2], 0.0f, 0.0f, 1.0f);
    glpackRotatef(m_rot[1], 0.0f, 1.0f, 0.0f);
    glpackRotatef(m_rot[0], 1.0f, 0.0f, 0.0f);
    glpackScalef(m_scale[0], m_scale[1], m_scale[2]);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    primitive->draw(clMatrix44f::identity());
    glpackPopMatrix();
}

// Needed when a dead record is reused, or the new puff would keep the old one's damping and grown
// mark.
void clCarSmokeObject::setupUser()
{
    m_damping = 1.0f;
    m_grown = 0;
}

void clCarSmokeObject::follow(const float bike_velocity[3])
{
    if (!m_live) {
        return;
    }
    // This already is the frame's motion, so calling update() as well would move the puff twice.
    advance_();
    m_damping *= 0.98f;
    for (int i = 0; i < 3; ++i) {
        m_velocity[i] = m_damping * bike_velocity[i];
    }
    if (m_grown == 0 && m_scale[0] >= 1.0f) {
        // Full grown: it stops growing and fades five times faster.
        m_grown = 1;
        for (float& speed : m_scale_speed) {
            speed *= 0.1f;
        }
        m_alpha_speed *= 5.0f;
    }
}

void clCarSnowObject::update()
{
    if (!m_live) {
        return;
    }
    advance_();
    m_velocity[1] -= 0.1f;
    // Multiplied, so a drift of 1 becomes 1.05, then 1.1025, while 0 stays 0.
    m_offset_speed[0] *= 1.05f;
    m_offset_speed[2] *= 1.05f;
}
