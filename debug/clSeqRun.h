#pragma once

#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "common/seq/clFiber.h"
#include "debug/clChaseCameraPanel.h"
#include "debug/clFreeCamera.h"

class clFiberManager;

// The free run, sequence 2: the player's bike alone on the work space's course with the
// course's obstacles, without rivals, traffic, lap limit, time limit or goal, built from
// the single race's steps. For riding, camera tuning and obstacle tests it has the free
// fly camera (button 10), the chase-camera panel (button 3, clChaseCameraPanel), a crash
// test (button 11), reverse riding (button 5, kept from one run to the next in the
// process) and the bike's position and lap on the developers' console. Button 8 goes
// back to the top menu.
//
// The scene ends only what it made: the process-wide race objects it found (sounds, rival
// set-up, obstacle manager, effects, wall planes, lap table, racing lines) stay for their
// owner, the lap table without the scene's runner.
class clSeqRun : public clFiber {
public:
    // What tells the free run and its variants apart.
    struct stRules {
        int finalLap = 999;
        bool riderColour = true;  // the effects take the work space's colour, else none
        bool music = false;       // the course's tune loops
        bool joypadBrake = true;  // the joypad's button 2 brakes fully
        bool hitOutline = false;  // the bike's hit outline, its height and the rivals' lines drawn
        bool* reverse = nullptr;  // the scene's reverse-riding switch, kept across runs
        // In place of the course's obstacles one of each type, 60 units apart in a row ahead
        // of the start, drawn as the test scenes draw them, each with its hit outline,
        // which button 11 puts back; button 1 then switches the transmission (button 0
        // being the camera key) and the engine is silent.
        bool obstacleRow = false;
        clChaseCameraPanel::stRates panel;
        clFreeCamera::stRates freeCamera;
    };

    clSeqRun();
    ~clSeqRun() override;

    void run(void*);
    void draw() override;

    bool isFreeCamera() const;
    const clChaseCameraPanel& getPanel() const;
    const clFreeCamera& getFreeCamera() const;
    int getCameraNo() const;
    // Where the obstacles stand now, in index order.
    std::vector<stVector3> getObstaclePlaces() const;

protected:
    struct stPimpl;
    explicit clSeqRun(const stRules& rules);
    void yield();
    void updatePlayer(float steer, float accel, float brake, bool toggle, bool up, bool down);

private:
    void build_();
    void crashTest_();
    void buildRow_();
    void resetRow_();
    void toggleFreeCamera_();

    std::unique_ptr<stPimpl> m_pimpl;
};

// The entry of sequence 2: with "ADJUSTMENT" on the design sheets are converted first.
// Null when no slot is free.
clFiber* seqRun(clFiberManager& manager);
