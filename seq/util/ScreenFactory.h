#pragma once

#include "common/seq/clFiberManager.h"

// Every screen's factory: builds a T in the first free sequence slot (on the calling
// thread, the main one), starts its thread and enters it into the draw list after the
// sequences drawn so far (a full list leaves it undrawn but running). Null when no slot
// is free.
template <class T>
T* CreateScreen(clFiberManager& manager)
{
    T* screen = nullptr;
    if (!manager.createFiber(&screen, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(screen);
    return screen;
}
