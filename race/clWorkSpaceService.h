#pragma once

#include <memory>

#include "common/system/clRaceService.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"

// The race state as start-up, shut-down, the frame loop, the graphic frame and the
// bookkeeping reach it: the program's wiring makes one and keeps it for the whole run.
// It owns the work space and the demo-play records between start-up and shut-down and
// prepares the lap table; its questions read whichever work space is registered and,
// while there is none, answer as a new one would. The courses' collision grids, wall
// lists and gaps read during its life are its run's: a service made later in the same
// process (a second run) reads them from its own folder again.
class clWorkSpaceService final : public clRaceService {
public:
    clWorkSpaceService();
    ~clWorkSpaceService() override;
    clWorkSpaceService(const clWorkSpaceService&) = delete;
    clWorkSpaceService& operator=(const clWorkSpaceService&) = delete;

    void startUp() override;
    void shutDown() override;
    void loadDefaultGhosts() override;
    void createPlayDemo() override;
    void destroyPlayDemo() override;
    void initializeLapTable() override;
    void createRankingData() override;
    void destroyRankingData() override;

    int getCreditCost() const override;
    bool isDispCredit() const override;
    bool isAttract() const override;
    int getCourse() const override;
    int getGameMode() const override;
    int getBikeType() const override;
    int getRank() const override;
    bool isTimeUp() const override;

    void stopBikeSounds() override;

private:
    std::unique_ptr<clWorkSpace> m_work_space;
    std::unique_ptr<clPlayDemoManager> m_play_demo;
    teSingletonRegistration<clRaceService> m_registration{this};
};
