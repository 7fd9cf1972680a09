#pragma once

#include <cstdint>
#include <memory>

#include "common/seq/clFiber.h"

class clBikeModel;
class clFiberManager;
class clPlayerBike;
class clRaceConsole;
struct stConsoleUpdateParam;

// The time attack: one rider alone against the clock on the work space's course, with
// the course's obstacles and, when the player asked for them, ghosts: the course's best
// recorded run (slot 0) and the player's own earlier laps of this run (slot i shows lap
// i while the player rides lap i + 1). Every player step is recorded into the ghost
// manager from construction on, so the run can become the course's next best ghost; a
// ghost is a full bike fed with recorded inputs, so its replay is only as exact as the
// bike step is deterministic.
//
// What the game flow reads afterwards is left in the work space: goal and goal time cut
// to whole milliseconds (or the time-up), lap times, burning-dash uses per level, the
// view mode. After a monthly-best goal the recording is written to the ghost work file
// for the flow to install; the test factory writes and installs it whatever the result.
//
// The constructor and destructor run on the main thread and own every GL resource; `run`
// runs on the fiber's thread; `draw` on the main thread between two turns.
class clSeqRaceTimeAttackThread : public clFiber {
public:
    clSeqRaceTimeAttackThread();
    ~clSeqRaceTimeAttackThread() override;

    void run(void*);
    void draw() override;

    // The player's step with the ghost recording; A is the transmission toggle, B and C
    // the triggers of input bits 128 and 64.
    void updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c);
    // One step and pose of every ghost slot; `preRoll` while the best ghost is run up to
    // the start line in the constructor.
    void updateGhost(bool preRoll);

    // Slots a race with ghosts holds (the max lap), or 0.
    int getGhostCount() const;
    bool isGhostVisible(int slot) const;
    // The posture matrices (16 floats) of a slot's bike and of the player's.
    const float* getGhostMatrix(int slot) const;
    const float* getPlayerMatrix() const;
    // A slot's bike and model, and how many steps of its recording it has replayed.
    clPlayerBike& getGhostBike(int slot) const;
    const clBikeModel& getGhostModel(int slot) const;
    int getGhostFrame(int slot) const;
    // The HUD, and what the next turn hands it: the player, and slot k as other rider
    // k + 1.
    clRaceConsole& getHud() const;
    stConsoleUpdateParam getHudInput() const;

private:
    struct stPimpl;

    void buildPlayer_();
    void buildGhosts_();
    void preRoll_();
    void buildObstacles_();
    void runStart();
    void race();
    void controls_();
    void lapChange_(int previousLap);
    void goal_();
    void result();
    bool resultFrame_(int n, bool timeUp, int& hold, bool& fadeArmed);
    void yield();
    bool cameraAjust();
    void updateObstacle();
    void poseGhost_(int slot, float steer);
    void setGhostVoice_(int slot, bool on);
    void endGhost_();

    void drawGhost();
    void drawEffects_(uint32_t mask);

    std::unique_ptr<stPimpl> m_pimpl;
};

// When set, the race writes its recording at the end whatever the result and installs
// it at once as the course's best ghost. The test factory sets it, the game's clears it.
extern bool ghost_dump;

// The time attack's factories, child steps of the game flow: the race fiber in a free
// slot, entered into the draw list; null when no slot is free. The work space is first
// made a fresh race (no goal, ranks -1), so that a failed start leaves nothing of an
// earlier race for the flow to rank or install. The test factory also writes and
// installs the run's ghost.
clFiber* seqRaceTimeAttack(clFiberManager& manager);
clFiber* seqRaceTimeAttackTest(clFiberManager& manager);
