#pragma once

#include "common/system/teSingleton.h"

class clSimpleTimer;

// What the bottom library asks of the sound system, which is built on top of it. The
// sound library implements it and the program's wiring registers it; with nothing
// registered start-up, the frame loop and the loaders run silent.
class clSoundService {
public:
    static clSoundService* getInstance() { return teSingleton<clSoundService>::getInstance(); }
    virtual ~clSoundService() = default;

    // Creates the sound system with the operator's game and attract volume levels.
    virtual void startUp(int gameLevel, int attractLevel) = 0;
    // Releases the sounds and closes the sound system.
    virtual void shutDown() = 0;
    // The per-frame sound update.
    virtual void update() = 0;
    // Plays a one-shot sound by its number.
    virtual void playOneshot(int id) = 0;
    // The update during long loads on the main thread: runs the per-frame update once
    // enough time has gathered on `timer`.
    virtual void updateDuringLoad(clSimpleTimer& timer) = 0;
};
