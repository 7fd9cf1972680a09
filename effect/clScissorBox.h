#pragma once

#include "effect/ScreenArea.h"

// Confines the drawing of a full-screen pass to a part of the bound viewport while it
// lives, so that the pass pays only for the pixels it can change; an empty part lets
// every state change of the pass happen and no pixel be drawn. The scissor test and box
// it found come back when it ends. Main thread, with the GL context.
class clScissorBox {
public:
    // `area` widened by `marginX` and `marginY` (0..1 of the screen) on each side.
    explicit clScissorBox(const nsScreenArea::stArea& area, float marginX = 0.0f, float marginY = 0.0f);
    ~clScissorBox();
    clScissorBox(const clScissorBox&) = delete;
    clScissorBox& operator=(const clScissorBox&) = delete;

    const nsScreenArea::stBox& getBox() const { return m_box; }

private:
    nsScreenArea::stBox m_box;
};
