#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

namespace nsContinueUtil {
class clContinueStage;
}

// The continue offer after a linked battle that ended by time-up: no winner; the four
// seats' bikes stand in losers' poses round the course's continue spot, this cabinet's
// in front, the others in seat order behind it, each seat of the battle labelled and
// the absent ones on CPU bikes (colour 3, no label). The camera starts where the other
// continues' winner zoom ends. Other cabinets' bikes ride off with their ready voice
// once they report a taken continue; a paid continue makes this cabinet's rider ride
// off (the engine at pose frame 225, the end at 243 or at the pose's own last frame)
// and the absent seats follow 120 frames after the camera's shift. Without a battle
// state this cabinet sits at seat 0 and every other seat is absent.
class clSeqContinueTimeUp : public clFiber {
public:
    static constexpr int SCENE_SHOWN = 20;
    static constexpr int SCENE_TAKEN = 21;

    clSeqContinueTimeUp();
    ~clSeqContinueTimeUp() override;

    void run(void* arg);
    void draw() override;

    int getOwnSeat() const;
    nsContinueUtil::clContinueStage& getStage();

private:
    void step_();
    void runContinue_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqContinueTimeUp(clFiberManager& manager);
