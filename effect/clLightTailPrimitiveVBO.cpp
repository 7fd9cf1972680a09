/*
 * Draws one instanced model, skipping in-between draws unless flagged for them.
 */
#include "effect/clLightTailPrimitiveVBO.h"

#include "common/draw/clDrawPrimitiveVBO.h"

void clLightTailPrimitiveVBO::draw(bool inBetween)
{
    if (inBetween && !isInBetween()) {
        return;
    }
    m_model.draw();
}
