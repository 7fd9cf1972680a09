#pragma once

#include "common/system/teSingleton.h"

// What the bottom library asks of the race state, which is built on top of it: start-up
// creates the work space and prepares the lap table through it, creates and shut-down
// deletes the work space and the demo-play records through it and has it put the
// default ghosts into the save area, and the frame loop, the graphic frame and the
// bookkeeping read the current play from it. The race library implements it and the
// program's wiring registers it; with nothing registered the frame loop runs as a
// placeholder would: no credit display (cost 0), the screen correction left on the row
// it has (course 0's from the start), and no bookkeeping event counted that depends on
// the play.
class clRaceService {
public:
    static clRaceService* getInstance() { return teSingleton<clRaceService>::getInstance(); }
    virtual ~clRaceService() = default;

    // Start-up: creates the work space (after the random generator).
    virtual void startUp() = 0;
    // Shut-down: deletes it.
    virtual void shutDown() = 0;
    // Start-up, once the board runs: copies the default title and tutorial ghosts into
    // the save area, noted in the lifecycle record as "+default ghosts".
    virtual void loadDefaultGhosts() = 0;
    // Start-up, right after the sequence controller: creates the demo-play records.
    // Shut-down, after the shaders and before the work space: deletes them.
    virtual void createPlayDemo() = 0;
    virtual void destroyPlayDemo() = 0;
    // Start-up, once (after the graphic frame): prepares the lap table, which is kept for
    // the whole run and never torn down.
    virtual void initializeLapTable() = 0;
    // The sequence controller's construction creates the ranking data when there is none
    // (after the GL lights, before the coin counter); its destruction deletes it (after
    // the coin counter, before the GL lights).
    virtual void createRankingData() = 0;
    virtual void destroyRankingData() = 0;

    // The rest answer from the work space, or as a fresh one would while there is none.
    // The credit display: credits a play costs, and whether it is shown.
    virtual int getCreditCost() const = 0;
    virtual bool isDispCredit() const = 0;
    // Attract play and the course pick the screen correction row.
    virtual bool isAttract() const = 0;
    virtual int getCourse() const = 0;
    // What the bookkeeping counts by: game mode (0 single, 1 battle, 2 time attack),
    // the course above, the player's bike type, rank (0 first) and whether time ran out.
    virtual int getGameMode() const = 0;
    virtual int getBikeType() const = 0;
    virtual int getRank() const = 0;
    virtual bool isTimeUp() const = 0;

    // The frame loop's sound-stop key: stops every bike engine voice and the traffic
    // engine channels of the race's bike sound manager; nothing while there is none.
    virtual void stopBikeSounds() = 0;
};
