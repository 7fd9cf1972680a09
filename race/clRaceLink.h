#pragma once

#include "common/system/teSingleton.h"

// What the race asks of the cabinet link, which is built above it: the link library
// implements it and the program's wiring registers it while the link exists. With
// nothing registered the cabinet runs stand-alone, and the race shows nothing that only
// linked cabinets show (the join-in notice).
class clRaceLink {
public:
    static clRaceLink* getInstance() { return teSingleton<clRaceLink>::getInstance(); }
    // Whether seat 0..3 takes part in this cabinet's battle; true for every seat while no
    // linked battle state exists (stand-alone, or before the battle is set up), so that
    // each cabinet keeps its own colours.
    static bool isBattleMember(int seat)
    {
        const clRaceLink* link = getInstance();
        return link == nullptr || !link->hasBattle() || link->isFieldMember(seat);
    }

    virtual ~clRaceLink() = default;
    // Whether the linked battle state exists.
    virtual bool hasBattle() const { return false; }
    // Whether seat 0..3 takes part in this cabinet's battle; asked only while
    // `hasBattle`.
    virtual bool isFieldMember(int) const { return false; }
};
