#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/system/clSoundService.h"

// Stands in for the sound system: registered as the sound service for its lifetime, it
// records what start-up, the frame loop, the coins, the loaders and the screens ask of
// it (the music and listener SND functions of the sound library come here too; their
// one-shot calls reach the sound library's recorder instead). Music "plays" from its
// start until it is stopped or the test ends it (`endMusic`).
class FakeSoundService final : public clSoundService {
public:
    void startUp(int gameLevel, int attractLevel) override
    {
        m_system = std::make_unique<stSoundSystem>();
        levels = {gameLevel, attractLevel};
    }
    void shutDown() override { m_system.reset(); }
    void update() override { ++updates; }
    void playOneshot(int id) override
    {
        oneshots.push_back(id);
        note_("play " + std::to_string(id));
    }
    void playMusic(int tune, int control) override
    {
        tunes.push_back(tune);
        musicPlaying = true;
        note_("music " + std::to_string(tune) + " " + std::to_string(control));
    }
    void stopMusic() override
    {
        musicPlaying = false;
        note_("music stop");
    }
    void setMusicLoop(bool on) override
    {
        musicLoop = on;
        note_(on ? "loop on" : "loop off");
    }
    bool isMusicPlaying() const override { return musicPlaying; }
    void resetListener() override { note_("listener reset"); }
    void updateDuringLoad(clSimpleTimer&) override { ++loadUpdates; }

    // The tune comes to its end by itself.
    void endMusic() { musicPlaying = false; }
    bool isStarted() const { return m_system != nullptr; }

    std::vector<int> levels;
    int updates = 0;
    int loadUpdates = 0;
    std::vector<int> oneshots;
    std::vector<int> tunes;
    bool musicPlaying = false;
    bool musicLoop = false;
    // Every request in order ("play 125", "music 11 0", "music stop", "loop on",
    // "listener reset"); `frame` prefixes each with "<frame>: " when a harness counts
    // frames.
    std::vector<std::string> log;
    const int* frame = nullptr;

private:
    // Stands for the sound system's objects between start-up and shut-down, so that the
    // lifecycle record shows where they live ("+stSoundSystem", "-stSoundSystem").
    struct stSoundSystem {
        teSingletonRegistration<stSoundSystem> registration{this};
    };

    void note_(const std::string& request)
    {
        log.push_back(frame != nullptr ? std::to_string(*frame) + ": " + request : request);
    }

    std::unique_ptr<stSoundSystem> m_system;
    teSingletonRegistration<clSoundService> m_registration{this};
};
