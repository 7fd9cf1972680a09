#pragma once

#include "common/seq/clFiber.h"

class clFiberManager;

// The sprite viewer: one image of the image table at a time at its own pixel size from
// the screen's top-left corner, with its id and file name; the developer steps through
// the ids 3 to 1656 (wrapping), switches the background between black and blue, and
// leaves with decide. Each image chosen holds one reference of the viewer's, taken in
// the drawn frame after the id changed and given back at the next change or when the
// viewer ends; the first image, id 3, is shown only when something else has loaded it.
class clSeqDebugDelganoSpriteViewer final : public clFiber {
public:
    static constexpr int FIRST_ID = 3;
    static constexpr int LAST_ID = 1656;

    clSeqDebugDelganoSpriteViewer();
    // Gives back the reference of the image shown.
    ~clSeqDebugDelganoSpriteViewer() override;
    int getHeldId() const { return m_held_id; }

    int getImageId() const { return m_image_id; }
    bool isBlue() const { return m_blue; }

    void run(void* arg);
    void draw() override;

private:
    int m_image_id = FIRST_ID;
    // The image whose reference the viewer holds, −1 for none.
    int m_held_id = -1;
    bool m_blue = false;
    bool m_reload = false;
};

// Null when no slot is free.
clFiber* seqDebugDelganoSpriteViewer(clFiberManager& manager);
