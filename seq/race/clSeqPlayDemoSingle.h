#pragma once

#include <memory>

#include "seq/race/clSeqRaceSingleThread.h"

class clFiberManager;

// The attract loop's demo race: a single race on the selected recorded play's course in
// which the player's bike is driven by the play's keys, frame by frame through the same
// bike physics, while the rivals, traffic, HUD and sounds run live around it. Only the
// play's window is shown: the frames before its start frame are computed unseen within
// one shown frame, the window fades in over half a second and, 30 frames after its end
// frame, the race stops without a result. A play that reaches the goal or the time-up
// first shows the result. The recorded play chooses the view as it goes; the sequence
// reads no input of its own.
//
// The ghost manager that holds the play is made here when none exists; everything the
// race made it ends, and what existed before it survives it.
class clSeqPlayDemoSingle : public clSeqRaceSingleThread {
public:
    // The frames from the lead's timing to its sprint, by the set-up's bike type.
    static constexpr int SprintFrame[5] = {80, 120, 120, 120, 120};
    static constexpr int COUNT_DOWN_FRAMES = 150;
    // The rolling start ends at the latest after this many frames, whatever the ranks:
    // a player who never falls to last place would otherwise keep it running for ever.
    static constexpr int ROLLING_START_LIMIT = 1800;

    clSeqPlayDemoSingle();

    void run(void*);

    // The camera's ease toward the passing lead, `d` frames after it ran ahead: 0.5 at
    // 20 frames and 1 at 40.
    static float getLeadZoomRate(float d);
    // The throttle a demo play's starts ride with, by the player's bike type: 0.9, and
    // 0.2 for type 2.
    static float getDemoAccel(int bikeType);

protected:
    // The same race of the controls, recorded as a demo play (`taking`): the starts'
    // inputs, which a replay's keys replace, are then the player's own.
    explicit clSeqPlayDemoSingle(std::unique_ptr<stPlayTaking> taking);

    void rollingStart_();
    void countDown_();

private:
    struct stStartCamera;
    static const stLeadPlan LEAD;

    bool startFrame_(clEnemy* lead, float c, stLead& leadState, stStartCamera& camera);
    void zoomOnLead_(float c, float d, const stLead& lead, stStartCamera& camera);
    bool playOver_();
};

// The demo race's factory, a child step of the attract loop: the race in a free slot,
// entered into the draw list; null when no slot is free.
clFiber* seqPlayDemoSingle(clFiberManager& manager);
