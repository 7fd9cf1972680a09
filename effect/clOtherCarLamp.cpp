/*
 * Loads one lamp model for each car type and registers a trail for each with the scene's manager.
 * Every update enables the trail of the current car type alone and hands it the car's matrix; the
 * manager's pass does the drawing.
 */
#include "effect/clOtherCarLamp.h"

#include "common/draw/clDrawObject.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"

// Indexed by carType, so the order matters.
const char* const clOtherCarLamp::OtherCarLampModel[CAR_TYPES] = {"ef_otm_tlamp.bin", "ef_otl_tlamp.bin",
                                                                  "ef_ots_tlamp.bin", "ef_ot_t_00_blur.bin"};

clOtherCarLamp::clOtherCarLamp(const stCarEffectorParam& param)
    : m_param(&param), m_manager(clLightTailManager::ofScene())
{
    for (std::size_t type = 0; type < m_models.size(); ++type) {
        m_models[type] = std::make_unique<clDrawObject>(OtherCarLampModel[type], false, false, false);
        if (m_manager != nullptr) {
            m_trails[type] = m_manager->createTail(*m_models[type]);
        }
    }
}

clOtherCarLamp::clOtherCarLamp() = default;

clOtherCarLamp::~clOtherCarLamp()
{
    // If the effect manager went first, the trails went with it and the kept pointer is only
    // compared, not used. Otherwise they are withdrawn here, before the member models they refer
    // to are destroyed.
    if (m_manager != nullptr && m_manager == clLightTailManager::ofScene()) {
        for (const clLightTail* trail : m_trails) {
            m_manager->removeTail(trail);
        }
    }
}

void clOtherCarLamp::update()
{
    if (m_param == nullptr) {
        return;
    }
    const clBikeModel* car = m_param->model;
    for (std::size_t type = 0; type < m_trails.size(); ++type) {
        clLightTail* trail = m_trails[type];
        if (trail == nullptr) {
            continue;
        }
        const bool lit = m_draw && car != nullptr && static_cast<int>(type) == m_param->carType;
        trail->setEnable(lit);
        if (lit) {
            // A non-zero wipe puts the lamps at the crash matrix instead of the car's ordinary
            // one.
            trail->update(car->getWipe() != 0 ? car->getCrashMatrix() : car->m_matrix);
        }
    }
}
