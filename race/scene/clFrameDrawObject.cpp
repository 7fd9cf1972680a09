/*
 * Loads a two-part figure and loops the arm's motion: update moves the motion on and poses the
 * arm, setMatrix places both models, and draw shows them as last posed and placed, so both steps
 * come before draw.
 */
#include "race/scene/clFrameDrawObject.h"

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"

// The arm creates the motion, so m_arm has to stay declared before m_motion: members are
// initialised in declaration order.
clFrameDrawObject::clFrameDrawObject()
    : m_body(std::make_unique<clDrawObject>("anzen_body.bin", false, false, false)),
      m_arm(std::make_unique<clDrawObject>("anzen_arm.bin", true, false, false)),
      m_motion(m_arm->createMotion("anzen_anim.bin", 0.0f, 1.0f))
{
    m_motion->setFrameInterval(m_step);
    m_motion->setFrame(1.0f);
    m_arm->setMotion(m_motion.get());
    m_arm->effectMotion();
}

clFrameDrawObject::~clFrameDrawObject() = default;

bool clFrameDrawObject::isLoaded_(const clDrawObject& model) { return model.m_root != nullptr; }

void clFrameDrawObject::update()
{
    if (!isLoaded_(*m_arm)) {
        return;
    }
    if (m_motion->m_interval != m_step) {
        m_motion->setFrameInterval(m_step);
    }
    m_motion->shiftFrameToEnd();
    if (m_motion->m_frame >= m_motion->m_end) {
        m_motion->setFrameToStart();
    }
    m_arm->setMotion(m_motion.get());
    m_arm->effectMotion();
}

// Needs both models, while drawModels_ checks each by itself and would show a body without an arm.
void clFrameDrawObject::draw()
{
    if (isLoaded_(*m_body) && isLoaded_(*m_arm)) {
        drawModels_();
    }
}

void clFrameDrawObject::drawModels_()
{
    for (clDrawObject* model : {m_body.get(), m_arm.get()}) {
        if (isLoaded_(*model)) {
            model->draw(true, true, 0.0f, 0.0f);
        }
    }
}

void clFrameDrawObject::setMatrix(const nsSystem::nsMath::clMatrix44f& matrix)
{
    for (clDrawObject* model : {m_body.get(), m_arm.get()}) {
        if (isLoaded_(*model)) {
            model->m_matrix = matrix;
        }
    }
}
