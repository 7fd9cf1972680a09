/*
 * Steps an index through the image UV table and shows the rectangle it points at. run() changes
 * m_entry and m_centred once per turn, and draw() reads both to build a fresh sprite each frame.
 */
#include "debug/clSeqDebugDelganoSpriteUVViewer.h"

#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"
#include "debug/DelganoViewer.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int CENTRE_BIT = 0x1;
constexpr int ENTRY_TURN = 234;

}  // namespace

clSeqDebugDelganoSpriteUVViewer::clSeqDebugDelganoSpriteUVViewer() { nsDelganoViewer::enable(); }

void clSeqDebugDelganoSpriteUVViewer::run(void*)
{
    for (;;) {
        // draw() uses m_entry directly as an index into ImageUVList, so the stepped value goes
        // through wrap() before it is stored.
        const int entry = nsDelganoViewer::wrap(m_entry + nsDelganoViewer::step(), FIRST_ENTRY, LAST_ENTRY, ENTRY_TURN);
        if (nsDelganoViewer::pressed(CENTRE_BIT)) {
            m_centred = !m_centred;
        }
        m_entry = entry;
        if (nsDelganoViewer::leave()) {
            return;
        }
        yield();
    }
}

void clSeqDebugDelganoSpriteUVViewer::draw()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    // Without a frame or sprite manager the rectangle is skipped, but the index is still printed.
    if (frame != nullptr && frame->getSpriteManager() != nullptr) {
        clSpriteEntryUV sprite(ImageUVList[m_entry]);
        sprite.m_x = m_centred ? DRAW_2D_SCREEN_W * 0.5f : 0.0f;
        sprite.m_y = m_centred ? DRAW_2D_SCREEN_H * 0.5f : 0.0f;
        frame->getSpriteManager()->entry(sprite);
    }
    nsDelganoViewer::drawReadout(std::to_string(m_entry));
}

clFiber* seqDebugDelganoSpriteUVViewer(clFiberManager& manager) { return CreateScreen<clSeqDebugDelganoSpriteUVViewer>(manager); }
