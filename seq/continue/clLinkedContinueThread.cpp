/*
 * Runs the frame loop that linked continue screens share, from the music and the introduction
 * through the countdown to the ride-off or the kept picture. A derived class places the seats with
 * placeSeat_, calls finishSetUp_ and supplies introduce_; run drives the rest, with step_ as the
 * point where the fiber gives up the frame. The answer is kept in the pimpl, reported to the
 * battle by answered_, and decides whether runContinue_ is entered.
 */
#include "seq/continue/clLinkedContinueThread.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "common/io/clBookKeeping.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameCamera.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/continue/ContinueCountdown.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/LinkedContinueSeats.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsContinueUtil;

namespace {

constexpr int COUNTDOWN_FIRST_KEY = 160;
constexpr int SHIFT_FRAMES = 10;
constexpr int PLAY_FLAG_FRAMES = 60;

int OwnSeat()
{
    const clBattle* battle = clBattle::getInstance();
    return battle != nullptr ? battle->getPCBID() : 0;
}

// The battle state while the game plays a linked battle; null otherwise.
clBattle* BattleInPlay()
{
    clBattle* battle = clBattle::getInstance();
    return battle != nullptr && BattleMode() ? battle : nullptr;
}

}  // namespace

struct clLinkedContinueThread::stPimpl {
    // Members are initialised in declaration order, so ownSeat and stage are ready when seats
    // takes them; seats has to stay declared after both.
    stPimpl(int firstKey, int winner) : stage(firstKey), seats(stage, ownSeat, winner) {}
    bool hasWinner() const { return seats.getWinnerSeat() != clLinkedContinueSeats::NO_WINNER; }

    bool continued = false;
    int ownSeat = OwnSeat();
    clContinueStage stage;
    clLinkedContinueSeats seats;
};

clLinkedContinueThread::clLinkedContinueThread(int firstKey, int winnerSeat)
    : m_pimpl(std::make_unique<stPimpl>(firstKey, winnerSeat))
{
}

clLinkedContinueThread::~clLinkedContinueThread() = default;

int clLinkedContinueThread::getOwnSeat() const { return m_pimpl->ownSeat; }
int clLinkedContinueThread::getWinnerSeat() const { return m_pimpl->seats.getWinnerSeat(); }
bool clLinkedContinueThread::isContinued() const { return m_pimpl->continued; }
clContinueStage& clLinkedContinueThread::getStage() { return m_pimpl->stage; }

void clLinkedContinueThread::placeSeat_(int seat, const clMatrix& matrix)
{
    // The rival type is clamped, so -1 becomes bike 0 and 7 becomes bike 4. addSeat falls back on
    // it when it has no player's bike for the seat.
    m_pimpl->seats.addSeat(seat, matrix, std::clamp(clCPUSetUp::getRivalType(Course().getIndex()), 0, 4));
}

void clLinkedContinueThread::finishSetUp_()
{
    m_pimpl->stage.updateBikes(m_pimpl->ownSeat);
    nsSeqUtil::SetupRaceLighting(Course().getIndex());
    if (clBattle* battle = BattleInPlay()) {
        battle->setScene(SCENE_SHOWN);
        battle->cancelEntry();
    }
    nsAudio::SNDListenerResetParam();
}

void clLinkedContinueThread::attachCamera_()
{
    clContinueStage& stage = m_pimpl->stage;
    // The camera is handed the address of the slot's matrix, so the own seat must have been placed
    // before this is called.
    stage.m_camera->setBikeMatrix(&stage.m_slots[static_cast<std::size_t>(m_pimpl->ownSeat)].matrix, PlayerBikeType());
}

void clLinkedContinueThread::step_()
{
    attachCamera_();
    m_pimpl->stage.update();
    clFiber::yield();
}

void clLinkedContinueThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    clContinueStage& stage = p.stage;
    StartMusic();
    nsAudio::SNDStreamSetLoop(true);
    BookSelection();
    introduce_();
    stCountdown how;
    how.pass = [&p, &stage](int pass) {
        // Pass 1 puts the camera on key 160, pass 2 on 161.
        stage.m_camera->update(COUNTDOWN_FIRST_KEY - 1 + pass);
        stage.updateBikes(-1);
        p.seats.poseSeats();
    };
    how.step = [this] { step_(); };
    answered_(RunCountdown(stage.m_console, how));
    if (p.continued) {
        runContinue_();
    } else {
        // One frame is stepped even when the music has already ended.
        do {
            step_();
        } while (nsAudio::SNDStreamIsPlaying());
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    // The closing follows the work space's continue flag, not the local answer; without a work
    // space the picture is kept.
    if (work != nullptr && work->isContinue()) {
        Fade(1.0f, 0.0f);
        for (int i = 0; i < FADE_FRAMES; ++i) {
            stage.m_camera->update(LAST_CAMERA_FRAME);
            step_();
        }
    } else {
        KeepPicture();
    }
    nsAudio::SNDStreamStop();
}

void clLinkedContinueThread::answered_(bool continued)
{
    m_pimpl->continued = continued;
    if (clBattle* battle = BattleInPlay()) {
        if (continued) {
            // markContinued_ on the other cabinets looks for this value to let this seat's bike
            // ride, so it has to stay equal to clLinkedContinueSeats::SCENE_TAKEN.
            battle->setScene(SCENE_TAKEN);
        } else if (m_pimpl->hasWinner()) {
            battle->cancelContinue();
        }
    }
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incContinueCnt(continued);
    }
}

void clLinkedContinueThread::runContinue_()
{
    stPimpl& p = *m_pimpl;
    clContinueStage& stage = p.stage;
    clFrameCamera& camera = *stage.m_camera;
    camera.setShake(true);
    camera.setShiftData(LAST_CAMERA_FRAME, SHIFT_FRAMES);
    // The own pose's end; without a pose there is no ride-off to wait for.
    const float end = stage.rideEnd(p.ownSeat, static_cast<float>(clLinkedContinueSeats::RIDE_END_FRAME));
    // The counter is lowered before use: the first frame passes 59, the sixtieth 0, later ones
    // negative values. A negative end skips the loop altogether, since end does not change inside
    // it.
    for (int counter = PLAY_FLAG_FRAMES; end >= 0.0f;) {
        OpenToJoinInsAt(--counter);
        const bool shifting = RideOffCamera(camera);
        stage.updateBikes(-1);
        bool last = false;
        if (shifting) {
            p.seats.poseSeats();
        } else {
            last = p.seats.rideOff(end, p.hasWinner());
        }
        step_();
        // Tested after step_, so the frame on which the own rider reaches the end is still
        // stepped.
        if (last) {
            break;
        }
    }
}

void clLinkedContinueThread::draw() { m_pimpl->stage.draw(); }
