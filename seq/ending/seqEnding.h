#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clDrawMotion;
class clFiberManager;

// The ending after all five courses of the single race are cleared: three keyframed
// attract scenes (12, then 15 on honmachi and wangan or 13 elsewhere, then 14) on the
// course of the player's bike type (COURSE_BY_BIKE), with up to eight bikes of that
// course's rival type (the first in the player's colour, colour 1 for a colour of 0),
// the riders with a motion posed by the course's ending motion, the bikes' effects and
// shadows under the course's lamps (whose streaks start afresh at each change of scene),
// message cut-ins over the picture and the ending tune, which plays on into the staff
// roll. A message
// cut-in still showing holds the change to the next scene; the third scene's end frame
// ends the body whatever shows. It leaves the work space on the ending's course with
// its race fields reset.
class clSeqEndingThread : public clFiber {
public:
    static constexpr int BIKE_NUM = 8;
    static constexpr int SCENE_NUM = 3;
    static constexpr int COURSE_BY_BIKE[5] = {0, 3, 2, 4, 1};
    static constexpr const char* motionFilePath[5] = {"Nk_ending.bin", "Sm_ending.bin", "Bs_ending.bin",
                                                      "Ss_ending.bin", "Am_ending.bin"};
    static constexpr int ENDING_MUSIC = 14;
    static constexpr int MESSAGE_BASE = 32;
    static constexpr int MESSAGE_FRAMES = 180;
    static constexpr int FADE_FRAMES = 10;

    clSeqEndingThread();
    ~clSeqEndingThread() override;

    void run(void* arg);
    void draw() override;

    int getCourse() const;
    int getSceneIndex() const;
    int getSceneNumber(int index) const;
    int getBikeColor(int bike) const;
    bool isDrawn(int bike) const;
    // The course's ending motion the riders are posed by; null when it could not be read.
    const clDrawMotion* getMotion() const;

private:
    void update_();
    void yield_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqEnding(clFiberManager& manager);
