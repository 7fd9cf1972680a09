/*
 * Adds light trails to the guard figure: the constructor has the effect manager make a trail from
 * each glow model, and draw, after the base models, pushes one world matrix per trail, so
 * setMatrix has to come first.
 */
#include "race/scene/clFrameDrawObjectEf.h"

#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitives.h"

using nsSystem::nsMath::clMatrix44f;

clFrameDrawObjectEf::clFrameDrawObjectEf()
    : m_baton_glow(std::make_unique<clDrawPrimitives>("ef_cs_anzen_keibou_glow.bin")),
      m_lamp_glow(std::make_unique<clDrawPrimitives>("ef_cs_anzen_ranp_glow.bin")),
      m_effects(clEffectService::getInstance())
{
    if (m_effects != nullptr) {
        m_baton_trail = m_effects->createPrimitives(*m_baton_glow);
        m_lamp_trail = m_effects->createPrimitives(*m_lamp_glow);
    }
}

clFrameDrawObjectEf::~clFrameDrawObjectEf() = default;

// Compares addresses only and touches no trail, since the trail pointers belong to the manager and
// can dangle once it is gone.
bool clFrameDrawObjectEf::trailsLive_() const
{
    return m_effects != nullptr && clEffectService::getInstance() == m_effects;
}

void clFrameDrawObjectEf::draw()
{
    drawModels_();
    if (!trailsLive_()) {
        return;
    }
    pushBaton_();
    pushLamp_();
}

void clFrameDrawObjectEf::pushBaton_()
{
    const clMatrix44f* arm = m_arm->getMatrix("anzen_arm");
    const clMatrix44f* baton = m_arm->getMatrix("ef_keibou_null");
    if (m_baton_trail != nullptr && arm != nullptr && baton != nullptr) {
        // The two node matrices are combined first, then the model's m_matrix takes the result
        // into the world.
        m_baton_trail->pushMatrix(m_arm->m_matrix * (*arm * *baton));
    }
}

void clFrameDrawObjectEf::pushLamp_()
{
    const clMatrix44f* lamp = m_body->getMatrix("ef_ranp_null");
    if (m_lamp_trail != nullptr && lamp != nullptr) {
        m_lamp_trail->pushMatrix(m_body->m_matrix * *lamp);
    }
}
