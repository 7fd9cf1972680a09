/*
 * Steps a motion and poses its model from it, so draw shows the pose of the latest update.
 */
#include "race/map/clAnimModel.h"

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"

clAnimModel::clAnimModel(const char* file)
    : m_model(std::make_unique<clDrawObject>(file, true, true, false)),
      m_motion(m_model->createMotion(file, 0.0f, 0.0f))
{
}

clAnimModel::~clAnimModel() = default;

void clAnimModel::update()
{
    m_motion->shiftFrameToEnd();
    // Tested before posing, so a step that reaches or passes the end poses the start frame.
    if (m_motion->m_frame >= m_motion->m_end) {
        m_motion->setFrameToStart();
    }
    m_model->setMotion(m_motion.get());
    m_model->effectMotion();
}

void clAnimModel::draw() { m_model->draw(true, true, 0.0f, 0.0f); }
