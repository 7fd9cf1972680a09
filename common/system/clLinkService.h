#pragma once

#include "common/system/teSingleton.h"

// What start-up and the frame loop ask of the cabinet link, which the link library builds
// on top of the bottom one. Start-up makes the link after the sound system only when the
// program runs with the link option, and ends it after the frame loop; the frame loop
// updates it once a frame before the battle state and flushes its send buffers at the end
// of every frame, drawn or not. The link library implements it and the program's wiring
// registers it; with nothing registered the cabinet runs alone.
class clLinkService {
public:
    static clLinkService* getInstance() { return teSingleton<clLinkService>::getInstance(); }
    virtual ~clLinkService() = default;

    virtual void startUp() = 0;
    virtual void shutDown() = 0;
    virtual void update() = 0;
    virtual void flushBuffer() = 0;
};
