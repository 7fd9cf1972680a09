/*
 * Draws one obstacle type by one of two routes, chosen once in the constructor: the primitive set,
 * or the draw object when that set reports itself disabled. On the primitive route a draw shows
 * nothing unless it falls between bind and unbind; on the object route those two do nothing.
 */
#include "race/obs/clObstacleModel.h"

#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitives.h"
#include "race/obs/ObstacleData.h"

clObstacleModel::clObstacleModel(int type, emForm form)
{
    if (type < 0 || type >= nsObs::MODEL_NUM) {
        // Leaves every pointer null and both flags false, which the other methods test before they
        // touch a model.
        return;
    }
    const nsObs::stModelFiles& files = nsObs::dataList[type];
    const bool race = form == FORM_RACE;
    m_object = std::make_unique<clDrawObject>(files.model, false, race, !race);
    m_primitives = std::make_unique<clDrawPrimitives>(files.model);
    m_use_object = m_primitives->isDisabled();
    if (files.light == nullptr || !race) {
        return;
    }
    m_light = std::make_unique<clDrawPrimitives>(files.light);
    m_light_name = files.lightName;
    clEffectService* effects = clEffectService::getInstance();
    if (effects != nullptr) {
        m_tail = effects->createPrimitives(*m_light);
    }
}

// Defined here because the header only forward-declares the draw classes, and unique_ptr needs the
// complete types to delete them.
clObstacleModel::~clObstacleModel() = default;

void clObstacleModel::bind()
{
    if (m_primitives != nullptr && !m_use_object) {
        m_primitives->bind(false, false);
        m_bound = true;
    }
}

void clObstacleModel::unbind()
{
    if (m_primitives != nullptr && !m_use_object) {
        m_primitives->unbind();
        m_bound = false;
    }
}

void clObstacleModel::draw(const nsSystem::nsMath::clMatrix44f& m)
{
    if (m_tail != nullptr) {
        m_tail->pushMatrix(m);
    }
    if (m_use_object) {
        *m_object->getMatrix() = m;
        m_object->draw(true, true, 0.0f, 0.0f);
    } else if (m_bound) {
        m_primitives->draw(m);
    }
}

void clObstacleModel::update()
{
    if (m_use_object) {
        m_object->update();
    }
}

void clObstacleModel::setMatrix(const nsSystem::nsMath::clMatrix44f& m)
{
    if (m_object != nullptr) {
        *m_object->getMatrix() = m;
    }
}
