/*
 * Gathers a frame's matrices in a store sized at construction, draws the model at each and then
 * empties the count.
 */
#include "effect/clLightTailPrimitives.h"

#include "common/draw/clDrawPrimitives.h"

clLightTailPrimitives::clLightTailPrimitives(clDrawPrimitives& model) : m_model(model), m_matrices(MATRIX_MAX) {}

void clLightTailPrimitives::pushMatrix(const nsSystem::nsMath::clMatrix44f& matrix)
{
    if (m_count < MATRIX_MAX) {
        m_matrices[static_cast<std::size_t>(m_count++)] = matrix;
    }
}

void clLightTailPrimitives::draw(bool inBetween)
{
    // Returns ahead of clear(), so the matrices stay for the next draw.
    if (inBetween && !isInBetween()) {
        return;
    }
    m_model.bind(false, true);
    for (int i = 0; i < m_count; ++i) {
        m_model.draw(m_matrices[static_cast<std::size_t>(i)]);
    }
    m_model.unbind();
    clear();
}
