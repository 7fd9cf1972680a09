#pragma once

#include <memory>

#include "seq/race/clSeqRaceSingleThread.h"

class clFiberManager;
class clFreeCamera;

// The camera debug battle of the race test menu: the single race on the menu's course
// and bike class against the course's rivals (on their demo bike data throughout), with
// moving traffic and laps counted to 99, for trying the cameras. Button 10 switches a
// free fly camera (clFreeCamera) that freezes the race and hides the HUD; outside it
// button 0 steps the bike class's three chase cameras (0, 1, 2, 0; also while the bike
// crashes, the rider's-seat view lifted then), button 3 makes the player's bike wipe
// out, button 1 switches the transmission. Button 8 switches to the developer top menu at
// once, without a fade, which ends the race test menu too. No music; the lamps run as in
// a race.
//
// Like the race it ends only what it made.
class clSeqBattleCam final : public clSeqRaceSingleThread {
public:
    clSeqBattleCam();
    ~clSeqBattleCam() override;

    void run(void*);
    void draw() override;

    bool isFreeCamera() const;
    // The chase camera in use, 0 to 2.
    int getCameraNo() const;

protected:
    stVector3 setChaseView() override;

private:
    void toggleFreeCamera_();
    void crashTest_();
    void raceFrame_();

    std::unique_ptr<clFreeCamera> m_free_camera;
    bool m_free = false;
};

// The "Camera Debug Battle" row's scene; null when no slot is free.
clFiber* seqBattleCam(clFiberManager& manager);
