#pragma once

#include <memory>

#include "common/math/clMatrix.h"
#include "common/seq/clFiber.h"

namespace nsContinueUtil {
class clContinueStage;
}

// What the continue offers after a linked battle share (the battle's, the time-up's):
// the four seats' bikes round the course's continue spot, the countdown, this cabinet's
// answer reported to the others (scene 20 on screen, 21 taken), the other cabinets'
// bikes riding off once they took their continue and, after a paid continue, this
// cabinet's rider riding off (the engine at pose frame 225, the end at 243 or at the
// pose's own last frame) with the absent seats following 120 frames after the camera's
// shift. After a battle with a winner a declined continue cancels this cabinet's
// continue state, and the bikes riding off after a paid one call their ready voices.
// Without a battle state this cabinet sits at seat 0 and every other seat is absent. A
// screen places the bikes and plays its own introduction.
class clLinkedContinueThread : public clFiber {
public:
    static constexpr int SCENE_SHOWN = 20;
    static constexpr int SCENE_TAKEN = 21;

    ~clLinkedContinueThread() override;

    void run(void* arg);
    void draw() override;

    int getOwnSeat() const;
    // NO_WINNER (−1) without a winner.
    int getWinnerSeat() const;
    bool isContinued() const;
    nsContinueUtil::clContinueStage& getStage();

protected:
    // The camera's keys from `firstKey`; the winner's seat or −1.
    clLinkedContinueThread(int firstKey, int winnerSeat);

    // Seat `seat`'s bike at `matrix`, added in seat order.
    void placeSeat_(int seat, const clMatrix& matrix);
    // After the last seat: the bikes posed, the course's lights, the screen reported.
    void finishSetUp_();
    // The camera follows this cabinet's bike.
    void attachCamera_();
    // The frame step: the camera on this cabinet's bike, the scene, the fiber's yield.
    void step_();
    // From the fade-in up to the countdown; the countdown's camera goes on from key 160.
    virtual void introduce_() = 0;

private:
    void answered_(bool continued);
    void runContinue_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
