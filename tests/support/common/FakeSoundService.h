#pragma once

#include <memory>
#include <vector>

#include "common/system/clSoundService.h"

// Stands in for the sound system: registered as the sound service for its lifetime, it
// records what start-up, the frame loop, the coins and the loaders ask of it.
class FakeSoundService final : public clSoundService {
public:
    void startUp(int gameLevel, int attractLevel) override
    {
        m_system = std::make_unique<stSoundSystem>();
        levels = {gameLevel, attractLevel};
    }
    void shutDown() override { m_system.reset(); }
    void update() override { ++updates; }
    void playOneshot(int id) override { oneshots.push_back(id); }
    void updateDuringLoad(clSimpleTimer&) override { ++loadUpdates; }

    bool isStarted() const { return m_system != nullptr; }

    std::vector<int> levels;
    int updates = 0;
    int loadUpdates = 0;
    std::vector<int> oneshots;

private:
    // Stands for the sound system's objects between start-up and shut-down, so that the
    // lifecycle record shows where they live ("+stSoundSystem", "-stSoundSystem").
    struct stSoundSystem {
        teSingletonRegistration<stSoundSystem> registration{this};
    };

    std::unique_ptr<stSoundSystem> m_system;
    teSingletonRegistration<clSoundService> m_registration{this};
};
