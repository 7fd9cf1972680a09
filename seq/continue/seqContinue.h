#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

namespace nsContinueUtil {
class clContinueStage;
}

// The continue offer after a lost single race: the course's rival in his winner's pose
// and the player's bike beside him in a loser's pose at the course's continue spot,
// filmed by the keyframed continue camera (10 fade-in frames, a zoom on the winner over
// camera frames 0..99, a move over 100..159), then the countdown from frame 160. A paid
// continue makes the rider ride off (the engine at pose frame 225, the fade from 230,
// the end at 250 or at the pose's own last frame when it is shorter; without a pose
// the fade runs at once); a declined one keeps the last picture once the music ends.
// The answer is in the work space (isContinue).
class clSeqContinueThread : public clFiber {
public:
    static constexpr int RIVAL = 0;
    static constexpr int PLAYER = 1;
    static constexpr int RIDE_FADE_FRAME = 230;
    static constexpr int RIDE_END_FRAME = 250;

    clSeqContinueThread();
    ~clSeqContinueThread() override;

    void run(void* arg);
    void draw() override;

    bool isContinued() const;
    nsContinueUtil::clContinueStage& getStage();

private:
    void step_();
    void runContinue_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqContinue(clFiberManager& manager);
