#pragma once

#include "common/seq/clFiber.h"

class clFiberManager;

// The sprite UV viewer: one rectangle of the image UV table at a time with its own
// scale and pivot, its pivot on the screen's top-left corner or on its centre, with its
// index; the developer steps through the entries 3 to 237 (wrapping) and leaves with
// decide. It loads no image: an entry shows when its image is already loaded, over the
// clear colour the last scene set.
class clSeqDebugDelganoSpriteUVViewer final : public clFiber {
public:
    static constexpr int FIRST_ENTRY = 3;
    static constexpr int LAST_ENTRY = 237;

    clSeqDebugDelganoSpriteUVViewer();

    int getEntry() const { return m_entry; }
    bool isCentred() const { return m_centred; }

    void run(void* arg);
    void draw() override;

private:
    int m_entry = FIRST_ENTRY;
    bool m_centred = false;
};

// Null when no slot is free.
clFiber* seqDebugDelganoSpriteUVViewer(clFiberManager& manager);
