/*
 * Saves the scissor state, sets its own box and pops the state on destruction, so boxes must end
 * in reverse order.
 */
#include "effect/clScissorBox.h"

clScissorBox::clScissorBox(const nsScreenArea::stArea& area, float marginX, float marginY)
    : m_box(area.isEmpty() ? nsScreenArea::stBox{0, 0, 0, 0} : nsScreenArea::InViewport(area, marginX, marginY))
{
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_box.x, m_box.y, m_box.width, m_box.height);
}

clScissorBox::~clScissorBox() { glPopAttrib(); }
