#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The continue offer after a time attack: the course just raced, without bikes, under a
// camera circling it, with the continue console over it. The countdown and the payment
// are the other continues'; there is no stir voice and no ride-off, and the bookkeeping
// counts the answer inside the countdown (a taken continue before its payment). A paid
// continue fades out at once; a declined one keeps the last picture after the window's
// closing.
class clSeqContinueTimeAttack : public clFiber {
public:
    static constexpr float CAMERA_ANGLE = 40.0f;

    clSeqContinueTimeAttack();
    ~clSeqContinueTimeAttack() override;

    void run(void* arg);
    void draw() override;

    bool isContinued() const;

private:
    void step_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqContinueTimeAttack(clFiberManager& manager);
