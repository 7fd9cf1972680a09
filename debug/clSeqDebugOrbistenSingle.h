#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The debug time attack of the race test menu: one time attack on the work space's course
// and bike, built from the race's shared steps but with fewer of them. The bike starts
// on the course's own start after a three-second countdown (the count's sound at each
// second, the start call and the course's tune after it), rides laps up to the course's
// count with its obstacles, and after the goal runs on by itself until the HUD has shown
// the goal and two seconds more. Beside it the course's best ghost replays (drawn at
// 60 % over the picture when the work space's ghost switch is on), its burning-turn
// values on console page 8 every frame whatever the switch. The run is recorded as ghost
// keys and written to the ghost work file at the goal, not installed. No rivals, traffic,
// announcer, engine voices or lamps; a time-up does not end the race.
//
// Keys in the race: button 0 steps three views (0, 1, 2), button 1 the transmission,
// buttons 7 and 6 shift, button 8 goes back to the top menu. At its end the scene hands
// back to the menu that started it. The process-wide race objects it found stay for
// their owner; those it made it ends.
class clSeqDebugOrbistenSingle final : public clFiber {
public:
    clSeqDebugOrbistenSingle();
    ~clSeqDebugOrbistenSingle() override;

    void run(void*);
    void draw() override;

    // The view the race shows, 0 to 2.
    int getView() const;

private:
    struct stPimpl;

    void buildPlayer_();
    void buildGhost_();
    void runStart();
    bool race();
    void lapChange_(int previousLap);
    void result();
    void yield();
    void updatePlayer(float steer, float accel, float brake, bool toggle, bool up, bool down);
    void updateGhost();
    void updateObstacle();
    bool cameraAjust();
    void drawGhost();
    void drawEffects_(unsigned mask);

    std::unique_ptr<stPimpl> m_pimpl;
};

// The scene as a child of the race test menu. Null when no slot is free.
clFiber* seqDebugOrbistenSingle(clFiberManager& manager);
