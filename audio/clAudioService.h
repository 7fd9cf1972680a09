#pragma once

#include <memory>

#include "audio/clALBufferManager.h"
#include "common/system/clSoundService.h"

namespace nsAudio {

// The sound system as start-up, shut-down, the frame loop and the loaders below this
// library reach it: the program's wiring makes one and keeps it for the whole run.
class clAudioService final : public clSoundService {
public:
    clAudioService();
    ~clAudioService() override;
    clAudioService(const clAudioService&) = delete;
    clAudioService& operator=(const clAudioService&) = delete;

    // The buffer cache, the audio facade and the one-shot table, with the two volume
    // levels; then the game's level is the one in use.
    void startUp(int gameLevel, int attractLevel) override;
    // Releases the one-shots and the music, closes OpenAL, and drops the buffer cache last.
    void shutDown() override;
    void update() override;
    // The rest act only while the sound system is started.
    void playOneshot(int id) override;
    void playMusic(int tune, int control) override;
    void stopMusic() override;
    void setMusicLoop(bool on) override;
    bool isMusicPlaying() const override;
    void resetListener() override;
    void updateDuringLoad(clSimpleTimer& timer) override;

private:
    std::unique_ptr<clALBufferManager> m_buffers;
    teSingletonRegistration<clSoundService> m_registration{this};
};

}  // namespace nsAudio
