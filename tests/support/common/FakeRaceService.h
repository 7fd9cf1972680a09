#pragma once

#include <memory>

#include "common/system/clRaceService.h"

// Stands in for the race state: registered as the race service for its lifetime, it
// answers the frame loop, the graphic frame and the bookkeeping from its public fields,
// which start as a fresh work space's.
class FakeRaceService final : public clRaceService {
public:
    void startUp() override { m_work_space = std::make_unique<clWorkSpace>(); }
    void shutDown() override { m_work_space.reset(); }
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

private:
    // Stands for the work space between start-up and shut-down, so that the lifecycle
    // record shows where it lives ("+clWorkSpace", "-clWorkSpace").
    struct clWorkSpace {
        teSingletonRegistration<clWorkSpace> registration{this};
    };

    // Stands for the ranking data between the sequence controller's construction and
    // its destruction ("+clRankingDataManager", "-clRankingDataManager").
    struct clRankingDataManager {
        teSingletonRegistration<clRankingDataManager> registration{this};
    };

    std::unique_ptr<clWorkSpace> m_work_space;
    std::unique_ptr<clRankingDataManager> m_ranking_data;
    teSingletonRegistration<clRaceService> m_registration{this};
};
