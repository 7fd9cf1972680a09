/*
 * Stages the continue offer around the winner. The constructor finds the winner's seat from the
 * ranks, places the four bikes relative to the continue spot and then finishes the set-up, which
 * has to follow the placing. introduce_ plays the opening camera work, and the destructor clears
 * the battle.
 */
#include "seq/link/seqContinueBattle.h"

#include "common/system/clLog.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameCamera.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/LinkedContinueSeats.h"
#include "seq/util/ScreenFactory.h"

using namespace nsContinueUtil;

namespace {

constexpr stVector3 OWN_OFFSET{-20.0f, 0.0f, -63.0f};
constexpr stVector3 LoserRev[2] = {{0.0f, 0.0f, -55.0f}, {-40.0f, 0.0f, -40.0f}};
constexpr float LoserDir[2] = {-0.17453292f, 0.52359879f};
constexpr int FIRST_KEY = 1;
constexpr int ZOOM_AND_MOVE_FRAMES = 160;

// The highest seat in first place; seat 0 when none is.
int WinnerSeat()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Counting down makes the highest seat win a tie: with seats 1 and 3 both at rank 0, the
    // result is 3. Without a work space the loop never starts.
    for (int seat = clLinkedContinueSeats::SEAT_NUM - 1; work != nullptr && seat >= 0; --seat) {
        if (work->getRank(seat) == 0) {
            return seat;
        }
    }
    return 0;
}

}  // namespace

clSeqContinueBattle::clSeqContinueBattle() : clLinkedContinueThread(FIRST_KEY, WinnerSeat())
{
    const clMatrix winner = clContinueStage::ContinueFrame();
    // other counts the losers placed so far. With this cabinet at seat 0 and the winner at seat 2,
    // seat 1 takes entry 0 and seat 3 entry 1, while seat 2 keeps the winner's matrix. The own
    // seat is tested first, so it gets its offset even when it is the winner.
    for (int seat = 0, other = 0; seat < clLinkedContinueSeats::SEAT_NUM; ++seat) {
        clMatrix matrix = winner;
        if (seat == getOwnSeat()) {
            matrix = clContinueStage::Offset(winner, OWN_OFFSET);
        } else if (seat != getWinnerSeat() && other < 2) {
            matrix = clContinueStage::Offset(winner, LoserRev[other], LoserDir[other]);
            ++other;
        }
        placeSeat_(seat, matrix);
    }
    finishSetUp_();
}

clSeqContinueBattle::~clSeqContinueBattle()
{
    if (clBattle* battle = clBattle::getInstance()) {
        battle->clearBattle();
    }
}

// The fade-in, the zoom on the winner and the camera's move to this cabinet's bike.
void clSeqContinueBattle::introduce_()
{
    clContinueStage& stage = getStage();
    attachCamera_();
    stage.m_camera->update(0);
    Fade(0.0f, 1.0f);
    // The camera is held at frame 0 during the fade, so its move starts from the beginning once
    // the picture is up.
    for (int i = 0; i < FADE_FRAMES; ++i) {
        stage.m_camera->update(0);
        step_();
    }
    for (int frame = 0; frame < ZOOM_AND_MOVE_FRAMES; ++frame) {
        stage.m_camera->update(frame);
        stage.updateBikes(-1);
        stage.poseStep(getWinnerSeat());
        step_();
    }
}

clFiber* seqContinueBattle(clFiberManager& manager)
{
    if (manager.searchFiberControl() < 0) {
        return nullptr;
    }
    Log() << '\n';
    return CreateScreen<clSeqContinueBattle>(manager);
}
