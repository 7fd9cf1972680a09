#pragma once

// The sound library is built on top of this one, so start-up, shut-down and the frame
// loop reach it through these entry points, which it installs itself. An entry left
// empty is skipped: a program without sound runs silent.
class clSimpleTimer;

struct stSoundSystemHooks {
    // Creates the sound system with the operator's game and attract volume levels.
    void (*startUp)(int gameLevel, int attractLevel) = nullptr;
    // Releases the sounds and closes the sound system.
    void (*shutDown)() = nullptr;
    // The per-frame sound update; present while the sound system exists.
    void (*update)() = nullptr;
    // Plays a one-shot sound by its number; present while the sound system exists.
    void (*oneshotPlay)(int id) = nullptr;
    // The update during long loads on the main thread: runs the per-frame update once
    // enough time has gathered on `timer`; present while the sound system exists.
    void (*updateSound)(clSimpleTimer& timer) = nullptr;
};

extern stSoundSystemHooks SoundSystemHooks;
