/*
 * Places the four bikes for a linked battle without a winner and supplies the opening fade. The
 * constructor sets up the seats and finishes with finishSetUp_; introduce_ is called later, from
 * the base class's run, ahead of the countdown.
 */
#include "seq/continue/seqContinueTimeUp.h"

#include "common/system/clLog.h"
#include "race/scene/clFrameCamera.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/LinkedContinueSeats.h"
#include "seq/util/ScreenFactory.h"

using namespace nsContinueUtil;

namespace {

constexpr stVector3 OWN_OFFSET{-25.0f, 0.0f, -63.0f};
constexpr stVector3 LoserRev[3] = {{10.0f, 0.0f, -20.0f}, {-10.0f, 0.0f, -55.0f}, {-50.0f, 0.0f, -40.0f}};
constexpr float LoserDir[3] = {-1.0471976f, -0.17453292f, 0.52359879f};
constexpr int FIRST_KEY = 160;

}  // namespace

clSeqContinueTimeUp::clSeqContinueTimeUp() : clLinkedContinueThread(FIRST_KEY, clLinkedContinueSeats::NO_WINNER)
{
    const clMatrix reference = clContinueStage::ContinueFrame();
    // The variable other counts the seats that are not the own one, so the loser spots fill
    // without a gap: with own seat 1, seats 0, 2 and 3 take spots 0, 1 and 2. The own seat has to
    // lie in 0..3 to keep the index within the tables.
    for (int seat = 0, other = 0; seat < clLinkedContinueSeats::SEAT_NUM; ++seat) {
        if (seat == getOwnSeat()) {
            placeSeat_(seat, clContinueStage::Offset(reference, OWN_OFFSET));
        } else {
            placeSeat_(seat, clContinueStage::Offset(reference, LoserRev[other], LoserDir[other]));
            ++other;
        }
    }
    finishSetUp_();
}

void clSeqContinueTimeUp::introduce_()
{
    clContinueStage& stage = getStage();
    attachCamera_();
    stage.m_camera->update(0);
    Fade(0.0f, 1.0f);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        // The key is held at 160 through the fade, so the countdown takes the camera over without
        // a jump.
        stage.m_camera->update(FIRST_KEY);
        step_();
    }
}

clFiber* seqContinueTimeUp(clFiberManager& manager)
{
    if (manager.searchFiberControl() < 0) {
        return nullptr;
    }
    Log() << '\n';
    return CreateScreen<clSeqContinueTimeUp>(manager);
}
