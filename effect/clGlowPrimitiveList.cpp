/*
 * Gathers matrices in a fixed array and draws one model at each of them within a single bind and
 * unbind.
 */
#include "effect/clGlowPrimitiveList.h"

#include "common/draw/clDrawPrimitives.h"

using nsSystem::nsMath::clMatrix44f;

clGlowPrimitiveList::clGlowPrimitiveList() : m_matrices(std::make_unique<clMatrix44f[]>(MATRIX_MAX)) {}

clGlowPrimitiveList::~clGlowPrimitiveList() = default;

void clGlowPrimitiveList::push(const clMatrix44f& matrix)
{
    if (m_count < MATRIX_MAX) {
        m_matrices[m_count++] = matrix;
    }
}

void clGlowPrimitiveList::draw()
{
    if (m_model == nullptr) {
        return;
    }
    m_model->bind(false, true);
    for (int i = 0; i < m_count; ++i) {
        m_model->draw(m_matrices[i]);
    }
    m_model->unbind();
    // Only the count is reset; the next pushes overwrite the array from index 0.
    m_count = 0;
}
