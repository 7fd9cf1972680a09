/*
 * Stands the rival's and the player's bikes on a continue stage, films them along the camera's
 * keys and asks for a continue. The constructor fills the stage and reports the screen to a
 * running battle; run then plays the fade-in, the camera move and the countdown through step_,
 * which gives up the fiber once a frame. The answer picks the ending: runContinue_ moves both
 * riders off and fades, otherwise the last picture is kept once the music is over.
 */
#include "seq/continue/seqContinue.h"

#include <iostream>

#include "common/io/clBookKeeping.h"
#include "common/system/clLog.h"
#include "network/clBattle.h"
#include "race/clEffBikeType.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameCamera.h"
#include "seq/continue/ContinueCountdown.h"
#include "seq/continue/ContinueStage.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsContinueUtil;

namespace {

constexpr stVector3 PLAYER_OFFSET{-20.0f, 0.0f, -63.0f};
constexpr int CONTINUE_SHOWN_SCENE = 20;
constexpr int ZOOM_END = 100;
constexpr int MOVE_END = 160;
constexpr int SHIFT_FRAMES = 10;
constexpr int PLAY_FLAG_FRAMES = 60;

}  // namespace

struct clSeqContinueThread::stPimpl {
    bool continued = false;
    clContinueStage stage{1};
};

clSeqContinueThread::clSeqContinueThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clContinueStage& stage = m_pimpl->stage;
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clEffCourseType course = work != nullptr ? work->getCourse() : clEffCourseType(0);
    // The range is tested before the rival is looked up; with an index out of range or a null
    // rival, the winner gets bike 0.
    const clEffBikeType* rival =
        course.getIndex() >= 0 && course.getIndex() < clEffCourseType::NUM ? course.getRivalBike() : nullptr;
    const clMatrix winner = clContinueStage::ContinueFrame();
    // Slots are numbered in the order of adding, so the winner has to come first to be RIVAL (0)
    // and the player second to be PLAYER (1).
    stage.addBike(winner, rival != nullptr ? rival->getIndex() : 0, BattleMode() ? 1 : 2, true);
    stage.addBike(clContinueStage::Offset(winner, PLAYER_OFFSET), PlayerBikeType(), PlayerBikeColor(), false);
    stage.updateBikes(PLAYER);
    nsSeqUtil::SetupRaceLighting(course.getIndex());
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && BattleMode()) {
        battle->setScene(CONTINUE_SHOWN_SCENE);
    }
    nsAudio::SNDListenerResetParam();
}

clSeqContinueThread::~clSeqContinueThread() = default;

bool clSeqContinueThread::isContinued() const { return m_pimpl->continued; }
clContinueStage& clSeqContinueThread::getStage() { return m_pimpl->stage; }

void clSeqContinueThread::step_()
{
    m_pimpl->stage.update();
    clFiber::yield();
}

void clSeqContinueThread::run(void*)
{
    clContinueStage& stage = m_pimpl->stage;
    nsAudio::SNDStreamSetLoop(true);
    StartMusic();
    BookSelection();
    // The keys are in the bike's frame: attached after the update, the fade-in already
    // films the bikes and not the course's origin.
    stage.m_camera->update(0);
    stage.m_camera->setBikeMatrix(&stage.m_slots[PLAYER].matrix, PlayerBikeType());
    Fade(0.0f, 1.0f);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        step_();
    }
    for (int frame = 0; frame < MOVE_END; ++frame) {
        stage.m_camera->update(frame);
        stage.updateBikes(PLAYER);
        // During the move only the rival's pose is stepped; the player's starts with the
        // countdown's passes.
        stage.poseStep(RIVAL);
        step_();
    }
    stCountdown how;
    how.pass = [&stage](int pass) {
        // The move ended on key 159, so pass 1 goes on with key 160 and the camera does not jump.
        stage.m_camera->update(MOVE_END - 1 + pass);
        stage.updateBikes(PLAYER);
        stage.poseStep(RIVAL);
        stage.poseStep(PLAYER);
    };
    how.step = [this] { step_(); };
    m_pimpl->continued = RunCountdown(stage.m_console, how);
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incContinueCnt(m_pimpl->continued);
    }
    if (m_pimpl->continued) {
        runContinue_();
    } else {
        // The stage is stepped at least once, then for as long as the music plays, before the
        // picture is frozen.
        do {
            step_();
        } while (nsAudio::SNDStreamIsPlaying());
        KeepPicture();
    }
    nsAudio::SNDStreamStop();
}

void clSeqContinueThread::runContinue_()
{
    clContinueStage& stage = m_pimpl->stage;
    clFrameCamera& camera = *stage.m_camera;
    camera.setShake(true);
    camera.setShiftData(LAST_CAMERA_FRAME, SHIFT_FRAMES);
    const float end = stage.rideEnd(PLAYER, static_cast<float>(RIDE_END_FRAME));
    bool faded = false;
    // Runs until the player's pose reaches end; a negative end skips it. The counter passes 59 on
    // the first frame, 0 on the sixtieth, and goes on below zero.
    for (int counter = PLAY_FLAG_FRAMES; end >= 0.0f;) {
        OpenToJoinInsAt(--counter);
        const bool shifting = RideOffCamera(camera);
        stage.updateBikes(PLAYER);
        bool last = false;
        // While the camera shifts, both bikes only hold their poses; the ride's frames start
        // counting after it.
        if (shifting) {
            stage.poseStep(RIVAL);
            stage.poseStep(PLAYER);
        } else {
            stage.rideStep(RIVAL);
            const float frame = stage.rideStep(PLAYER);
            if (frame == static_cast<float>(ENGINE_START_FRAME)) {
                PlayOneshot(ENGINE_START);
            }
            // With an end of 250 the fade begins 20 pose frames before the loop is left, so it
            // plays over the moving bikes.
            if (frame == static_cast<float>(RIDE_FADE_FRAME)) {
                Fade(1.0f, 0.0f);
                faded = true;
            }
            last = frame >= end;
        }
        step_();
        if (last) {
            break;
        }
    }
    // A pose ending at frame 200, for example, leaves the loop with faded still false, and the
    // fade gets frames of its own here.
    if (!faded) {
        // A pose that ends before the fade's frame, or none: the fade still closes it.
        Fade(1.0f, 0.0f);
        for (int i = 0; i < FADE_FRAMES; ++i) {
            step_();
        }
    }
}

void clSeqContinueThread::draw() { m_pimpl->stage.draw(); }

clFiber* seqContinue(clFiberManager& manager)
{
    // Checked first, so that without a free slot neither the log line is written nor the screen
    // built.
    if (manager.searchFiberControl() < 0) {
        return nullptr;
    }
    Log() << '\n';
    return CreateScreen<clSeqContinueThread>(manager);
}
