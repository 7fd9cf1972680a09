#include "seq/continue/seqContinueTimeUp.h"

#include <algorithm>

#include "common/io/clBookKeeping.h"
#include "common/system/clLog.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameCamera.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/continue/ContinueCountdown.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/LinkedContinueSeats.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsContinueUtil;

namespace {

constexpr stVector3 OWN_OFFSET{-25.0f, 0.0f, -63.0f};
constexpr stVector3 LoserRev[3] = {{10.0f, 0.0f, -20.0f}, {-10.0f, 0.0f, -55.0f}, {-50.0f, 0.0f, -40.0f}};
constexpr float LoserDir[3] = {-1.0471976f, -0.17453292f, 0.52359879f};
constexpr int FIRST_KEY = 160;
constexpr int SHIFT_FRAMES = 10;
constexpr int PLAY_FLAG_FRAMES = 60;

bool BattleMode()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr && work->getGameMode() == GAME_MODE_BATTLE;
}

int Course()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr ? work->getCourse().getIndex() : 0;
}

using tSeats = clLinkedContinueSeats;

int OwnSeat()
{
    const clBattle* battle = clBattle::getInstance();
    return battle != nullptr ? battle->getPCBID() : 0;
}

}  // namespace

struct clSeqContinueTimeUp::stPimpl {
    bool continued = false;
    int ownSeat = OwnSeat();
    clContinueStage stage{FIRST_KEY};
    tSeats seats{stage, ownSeat, tSeats::NO_WINNER};
};

clSeqContinueTimeUp::clSeqContinueTimeUp() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = clBattle::getInstance();
    const clMatrix reference = clContinueStage::ContinueFrame();
    const int cpuBike = std::clamp(clCPUSetUp::getRivalType(Course()), 0, 4);
    for (int seat = 0, other = 0; seat < tSeats::SEAT_NUM; ++seat) {
        if (seat == p.ownSeat) {
            p.seats.addSeat(seat, clContinueStage::Offset(reference, OWN_OFFSET), cpuBike);
        } else {
            p.seats.addSeat(seat, clContinueStage::Offset(reference, LoserRev[other], LoserDir[other]), cpuBike);
            ++other;
        }
    }
    p.stage.updateBikes(p.ownSeat);
    nsSeqUtil::SetupRaceLighting(Course());
    if (battle != nullptr && BattleMode()) {
        battle->setScene(SCENE_SHOWN);
        battle->cancelEntry();
    }
    nsAudio::SNDListenerResetParam();
}

clSeqContinueTimeUp::~clSeqContinueTimeUp() = default;

int clSeqContinueTimeUp::getOwnSeat() const { return m_pimpl->ownSeat; }
clContinueStage& clSeqContinueTimeUp::getStage() { return m_pimpl->stage; }

void clSeqContinueTimeUp::step_()
{
    clContinueStage& stage = m_pimpl->stage;
    stage.m_camera->setBikeMatrix(&stage.m_slots[static_cast<std::size_t>(m_pimpl->ownSeat)].matrix, PlayerBikeType());
    stage.update();
    clFiber::yield();
}

void clSeqContinueTimeUp::run(void*)
{
    stPimpl& p = *m_pimpl;
    clContinueStage& stage = p.stage;
    StartMusic();
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incBikeTotalSelectCnt();
    }
    stage.m_camera->setBikeMatrix(&stage.m_slots[static_cast<std::size_t>(p.ownSeat)].matrix, PlayerBikeType());
    stage.m_camera->update(0);
    Fade(0.0f, 1.0f);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        stage.m_camera->update(FIRST_KEY);
        step_();
    }
    stCountdown how;
    how.pass = [&p, &stage](int pass) {
        stage.m_camera->update(FIRST_KEY - 1 + pass);
        stage.updateBikes(-1);
        p.seats.poseSeats();
    };
    how.step = [this] { step_(); };
    p.continued = RunCountdown(stage.m_console, how);
    clBattle* battle = clBattle::getInstance();
    if (p.continued && battle != nullptr && BattleMode()) {
        battle->setScene(SCENE_TAKEN);
    }
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incContinueCnt(p.continued);
    }
    if (p.continued) {
        runContinue_();
    } else {
        do {
            step_();
        } while (nsAudio::SNDStreamIsPlaying());
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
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

void clSeqContinueTimeUp::runContinue_()
{
    stPimpl& p = *m_pimpl;
    clContinueStage& stage = p.stage;
    clFrameCamera& camera = *stage.m_camera;
    camera.setShake(true);
    camera.setShiftData(LAST_CAMERA_FRAME, SHIFT_FRAMES);
    // The own pose's end; without a pose there is no ride-off to wait for.
    const float end = stage.rideEnd(p.ownSeat, static_cast<float>(tSeats::RIDE_END_FRAME));
    for (int counter = PLAY_FLAG_FRAMES; end >= 0.0f;) {
        const clWorkSpace* work = clWorkSpace::getInstance();
        clBattle* battle = clBattle::getInstance();
        if (--counter == 0 && battle != nullptr && work != nullptr && work->isIncursionSwitch()) {
            battle->getMenuData().setPlayFlag(true);
        }
        const bool shifting = !camera.endShiftFrame();
        if (shifting) {
            camera.shiftUpdate();
        } else {
            camera.update(LAST_CAMERA_FRAME);
        }
        stage.updateBikes(-1);
        bool last = false;
        if (shifting) {
            p.seats.poseSeats();
        } else {
            last = p.seats.rideOff(end, false);
        }
        step_();
        if (last) {
            break;
        }
    }
}

void clSeqContinueTimeUp::draw() { m_pimpl->stage.draw(); }

clFiber* seqContinueTimeUp(clFiberManager& manager)
{
    if (manager.searchFiberControl() < 0) {
        return nullptr;
    }
    Log() << '\n';
    return CreateScreen<clSeqContinueTimeUp>(manager);
}
