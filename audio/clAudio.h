#pragma once

#include "audio/clAudioControl.h"
#include "audio/clAudioStreamManage.h"
#include "common/system/teSingleton.h"

namespace nsAudio {

// The audio facade: owns the one-shot controller and the music streamer, which every
// SND function reaches through it.
class clAudio {
public:
    // The facade, made on the first call: the controller opens OpenAL and the streamer
    // makes its streams. Without a device both go on silent.
    static clAudio* create();
    static clAudio* getInstance() { return teSingleton<clAudio>::getInstance(); }
    ~clAudio();
    clAudio(const clAudio&) = delete;
    clAudio& operator=(const clAudio&) = delete;

    // The per-frame step: one-shots, then music.
    static void update();
    // Releases the music and every loaded sound, then closes OpenAL.
    void quitSystem();

    void addCache(emBgmType tune) { audioStream->addCache(tune); }
    void freeCache(emBgmType tune) { audioStream->freeCache(tune); }
    void freeAllCache() { audioStream->freeAllCache(); }
    void setNoPlayStream(bool on) { audioStream->setNoPlayStream(on); }
    emBgmType getNextStreamType() const { return audioStream->getNextStreamType(); }
    emBgmType getPlayingStreamType() const { return audioStream->getPlayingStreamType(); }

    static clAudioControl* audioControl;
    static clAudioStreamManage* audioStream;

private:
    clAudio();
};

// Start-up and shut-down of the whole sound system, as the program's main runs them.
void StartUpSoundSystem(int gameLevel, int attractLevel);
void ShutDownSoundSystem();
// Lets start-up, shut-down and the frame loop reach the sound system.
void InstallSoundSystemHooks();

}  // namespace nsAudio
