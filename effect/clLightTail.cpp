/*
 * Draws the borrowed model at its latest matrix, or, in between, at the element-wise mean of that
 * and the matrix kept by the last in-between draw.
 */
#include "effect/clLightTail.h"

#include "common/draw/clDrawObject.h"

using nsSystem::nsMath::clMatrix44f;

void clLightTail::draw(bool inBetween)
{
    if (!inBetween) {
        *m_model.getMatrix() = m_matrix;
        m_model.draw(false, true, 0.0f, 0.0f);
        return;
    }
    if (!isInBetween()) {
        return;
    }
    clMatrix44f mean;
    for (int i = 0; i < 16; ++i) {
        mean.m[i] = (m_previous.m[i] + m_matrix.m[i]) * 0.5f;
    }
    *m_model.getMatrix() = mean;
    m_model.draw(false, true, 0.0f, 0.0f);
    // Moved on by the in-between draw alone.
    m_previous = m_matrix;
}
