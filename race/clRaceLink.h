#pragma once

#include "common/system/teSingleton.h"

// What the race asks of the cabinet link, which is built above it: the link library
// implements it and its linked battle state registers it while that state exists. With
// nothing registered the cabinet runs stand-alone, and the race shows nothing that only
// linked cabinets show (the join-in notice).
//
// The battle state answers whether this cabinet is the group master and which seats are
// in this cabinet's battle. The answers here are those of a cabinet with no battle state.
class clRaceLink {
public:
    static clRaceLink* getInstance() { return teSingleton<clRaceLink>::getInstance(); }
    virtual ~clRaceLink() = default;

    // Whether the linked battle state exists.
    virtual bool hasBattle() const { return false; }
    // Whether this cabinet is the group master (it drives the rivals and the traffic).
    virtual bool isMaster() const { return false; }
    // Whether seat 0..3 takes part in this cabinet's battle.
    virtual bool isFieldMember(int /*seat*/) const { return false; }

    // The battle state's answers, or those of no battle state with no link registered.
    static bool battleExists()
    {
        const clRaceLink* link = getInstance();
        return link != nullptr && link->hasBattle();
    }
    // Whether seat 0..3 takes part in this cabinet's battle; true for every seat while no
    // linked battle state exists (stand-alone, or before the battle is set up), so that
    // each cabinet keeps its own colours.
    static bool isBattleMember(int seat) { return !battleExists() || getInstance()->isFieldMember(seat); }
};
