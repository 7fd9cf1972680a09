/*
 * Registers the first three lamp models as brake trails, switches them together and withdraws them
 * on deletion if their manager is still the scene's.
 */
#include "effect/clPlayerCarLampTail.h"

#include "effect/clCarBrakeTail.h"
#include "effect/clCarBrakeTailManager.h"

clPlayerCarLampTail::~clPlayerCarLampTail()
{
    if (m_manager != nullptr && m_manager == clCarBrakeTailManager::ofScene()) {
        for (const clCarBrakeTail* trail : m_trails) {
            m_manager->removeTail(trail);
        }
    }
}

void clPlayerCarLampTail::init(std::vector<clDrawObject*>& models)
{
    m_manager = clCarBrakeTailManager::ofScene();
    if (m_manager == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_trails.size(); ++i) {
        // `models` must hold at least three entries; a null one simply gets no trail. The trail is
        // given the matrix member of the same index.
        if (models[i] != nullptr) {
            m_trails[i] = m_manager->createTail(*models[i], m_matrices[i]);
        }
    }
}

void clPlayerCarLampTail::setDrawFlag(bool draw)
{
    for (clCarBrakeTail* trail : m_trails) {
        if (trail != nullptr) {
            trail->setEnable(draw);
        }
    }
}
