#pragma once

#include <memory>

#include "common/system/clRaceService.h"

// Stands in for the race state: registered as the race service for its lifetime, it
// answers the frame loop, the graphic frame and the bookkeeping from its public fields,
// which start as a fresh work space's. Loading the default ghosts only notes it.
class FakeRaceService final : public clRaceService {
public:
    void startUp() override { m_work_space = std::make_unique<clWorkSpace>(); }
    void shutDown() override { m_work_space.reset(); }
    void loadDefaultGhosts() override { nsLifecycle::note('+', "default ghosts"); }
    void createPlayDemo() override { m_play_demo = std::make_unique<clPlayDemoManager>(); }
    void destroyPlayDemo() override { m_play_demo.reset(); }
    void initializeLapTable() override { m_lap_table = std::make_unique<clLap>(); }
    void createRankingData() override
    {
        if (m_ranking_data == nullptr) {
            m_ranking_data = std::make_unique<clRankingDataManager>();
        }
    }
    void destroyRankingData() override { m_ranking_data.reset(); }

    int getCreditCost() const override { return creditCost; }
    bool isDispCredit() const override { return dispCredit; }
    bool isAttract() const override { return attract; }
    int getCourse() const override { return course; }
    int getGameMode() const override { return gameMode; }
    int getBikeType() const override { return bikeType; }
    int getRank() const override { return rank; }
    bool isTimeUp() const override { return timeUp; }
    void stopBikeSounds() override { bikeSoundStops += 1; }

    bool isStarted() const { return m_work_space != nullptr; }
    bool hasRankingData() const { return m_ranking_data != nullptr; }

    int creditCost = 0;
    bool dispCredit = false;
    bool attract = false;
    int course = 0;
    int gameMode = 0;
    int bikeType = 0;
    int rank = 0;
    bool timeUp = false;
    // Calls of the sound-stop key.
    int bikeSoundStops = 0;

private:
    // Stand for the work space and the demo-play records between start-up and shut-down,
    // so that the lifecycle record shows where they live ("+clWorkSpace", "-clWorkSpace").
    struct clWorkSpace {
        teSingletonRegistration<clWorkSpace> registration{this};
    };
    struct clPlayDemoManager {
        teSingletonRegistration<clPlayDemoManager> registration{this};
    };

    // Stands for the lap table, which start-up prepares once and shut-down leaves alone:
    // its "+clLap" shows where; it goes only with the fake.
    struct clLap {
        teSingletonRegistration<clLap> registration{this};
    };

    // Stands for the ranking data between the sequence controller's construction and
    // its destruction ("+clRankingDataManager", "-clRankingDataManager").
    struct clRankingDataManager {
        teSingletonRegistration<clRankingDataManager> registration{this};
    };

    std::unique_ptr<clWorkSpace> m_work_space;
    std::unique_ptr<clPlayDemoManager> m_play_demo;
    std::unique_ptr<clLap> m_lap_table;
    std::unique_ptr<clRankingDataManager> m_ranking_data;
    teSingletonRegistration<clRaceService> m_registration{this};
};
