#pragma once

#include "common/system/teSingleton.h"

// What the race asks of the cabinet link, which is built above it: the link library
// implements it and the program's wiring registers it while the link exists. With
// nothing registered the cabinet runs stand-alone, and the race shows nothing that only
// linked cabinets show (the join-in notice).
class clRaceLink {
public:
    static clRaceLink* getInstance() { return teSingleton<clRaceLink>::getInstance(); }
    virtual ~clRaceLink() = default;
};
