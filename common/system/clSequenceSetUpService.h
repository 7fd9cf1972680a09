#pragma once

#include "common/system/teSingleton.h"

// What the sequence controller asks of the sequences, which are built on top of it: when
// the controller is built, the sequences read the settings they share for the whole run
// (the rival scale of the race views). The sequence library implements it and the
// program's wiring registers it; with nothing registered those settings keep their
// defaults.
class clSequenceSetUpService {
public:
    static clSequenceSetUpService* getInstance() { return teSingleton<clSequenceSetUpService>::getInstance(); }
    virtual ~clSequenceSetUpService() = default;

    // Once, while the controller is built: after the textures are preloaded, before the
    // coin takes the operator's prices.
    virtual void setUp() = 0;
};
