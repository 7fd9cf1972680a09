#pragma once

#include "common/system/teSingleton.h"

// What the frame loop asks of the in-menu overlay, which the sequence library builds on
// top of the bottom one: the overlay's per-frame update (in the system update) and its
// sprites (after the sequences have drawn, before the front overlays and the fader).
// The sequence library implements it and the program's wiring registers it; both do
// nothing while no overlay exists, and with nothing registered the frame loop skips them.
class clMenuService {
public:
    static clMenuService* getInstance() { return teSingleton<clMenuService>::getInstance(); }
    virtual ~clMenuService() = default;

    virtual void update() = 0;
    virtual void draw() = 0;
};
