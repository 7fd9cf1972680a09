#pragma once

#include "common/system/teSingleton.h"

class clSimpleTimer;

// What the program asks of the sound system, which is built on top of the bottom
// library. The sound library implements it and the program's wiring registers it; the
// sound functions every library calls (nsAudio's SND functions) go through it too. With
// nothing registered start-up, the frame loop, the loaders and the screens run silent,
// and a test registers a stand-in that records what was asked.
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
    // Music: starts tune `tune` (`control` 0 from silence, 1 leaves a tune already
    // playing), stops it, sets whether it loops, and whether one plays.
    virtual void playMusic(int tune, int control) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicLoop(bool on) = 0;
    virtual bool isMusicPlaying() const = 0;
    // Puts the 3D listener back to its start.
    virtual void resetListener() = 0;
    // The update during long loads on the main thread: runs the per-frame update once
    // enough time has gathered on `timer`.
    virtual void updateDuringLoad(clSimpleTimer& timer) = 0;
};
