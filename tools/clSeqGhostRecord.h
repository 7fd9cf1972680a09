#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clGhostRecording;

// The developers' recorder of the title's drive and the tutorial's ghost: the player
// rides one course alone (no rivals, no traffic, the obstacles in place) under the time
// attack's HUD while the ride is recorded as a ghost, and marks moments with the first
// button.
//
// Tutorial: course 0 on the naked bike from the tutorial's own start, in the chase view;
// five marks measure the tutorial's scenes, the sixth ends the ride, which then leaves
// the tutorial ghost and "data/tutorial_scene_def.dat". Title: the work space's course and
// bike from the time-attack start, in the rider's view; the mark sets the course's start
// frame and from then on every drawn frame's camera pose is kept, the ninth button ends
// the ride, which then leaves "data/lua/title_data.lua" and the course's title camera
// track. A ride also ends past the lap limit. A ride killed before its end, and a title
// ride without its mark, leave every file as it was (clGhostRecording).
//
// Built and destroyed on the main thread, which also draws; `run` on the fiber's thread.
// The scene ends only the process-wide objects it made.
class clSeqGhostRecord : public clFiber {
public:
    clSeqGhostRecord();
    ~clSeqGhostRecord() override;

    void run(void*);
    void draw() override;

    // The player's step and pose with its ghost key; A is the transmission toggle, B and
    // C the new presses of input bits 128 and 64.
    void updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c);

    const clGhostRecording& getRecording() const;

private:
    struct stPimpl;

    void buildPlayer_(int mode);
    void buildObstacles_();
    void race();
    void lapChange_(int previousLap);
    void goal_();
    void yield();
    void updateObstacle();

    std::unique_ptr<stPimpl> m_pimpl;
};

// The two entries of the recorder: each notes its mode for the scene being built, then
// builds it in a free slot entered into the draw list; null when no slot is free.
clFiber* seqGhostRecordTutorial(clFiberManager& manager);
clFiber* seqGhostRecordTitle(clFiberManager& manager);
