/*
 * Shows the raced course under a moving camera while the countdown asks for a continue, then fades
 * out or keeps the picture. The constructor loads the course and reports the screen in battle
 * mode, run paces the sequence through step_, and draw renders the same map, camera and console
 * from the pimpl.
 */
#include "seq/continue/seqContinueTimeAttack.h"

#include "common/io/clBookKeeping.h"
#include "network/clBattle.h"
#include "race/camera/clRotateCamera.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/map/clMap.h"
#include "seq/continue/ContinueCountdown.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/ContinueUtil.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsContinueUtil;

struct clSeqContinueTimeAttack::stPimpl {
    bool continued = false;
    clMenuConsole console;
    std::unique_ptr<clRotateCamera> camera;
    std::unique_ptr<clMap> map;
};

clSeqContinueTimeAttack::clSeqContinueTimeAttack() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int course = work != nullptr ? work->getCourse().getIndex() : 0;
    // An index outside the known courses, such as -1, leaves the map null and the ground
    // untouched, which is why step_ tests the map. Without a work space course 0 is shown.
    if (course >= 0 && course < clEffCourseType::NUM) {
        clGroundColl::setGround(clEffCourseType(course).getGrd(), nullptr);
        p.map = std::make_unique<clMap>(course, false);
    }
    p.camera = std::make_unique<clRotateCamera>(0, 0, 1360, 768, CAMERA_ANGLE, 1.0f, 80000.0f);
    nsSeqUtil::SetupRaceLighting(course);
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && work != nullptr && work->getGameMode() == GAME_MODE_BATTLE) {
        battle->setScene(20);
    }
    nsAudio::SNDListenerResetParam();
}

clSeqContinueTimeAttack::~clSeqContinueTimeAttack() = default;

bool clSeqContinueTimeAttack::isContinued() const { return m_pimpl->continued; }

void clSeqContinueTimeAttack::step_()
{
    if (m_pimpl->map) {
        m_pimpl->map->update(clMap::MAP_ALL);
    }
    m_pimpl->console.update();
    clFiber::yield();
}

void clSeqContinueTimeAttack::run(void*)
{
    stPimpl& p = *m_pimpl;
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incBikeTotalSelectCnt();
    }
    nsAudio::SNDStreamSetLoop(true);
    StartMusic();
    Fade(0.0f, 1.0f);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        step_();
    }
    stCountdown how;
    how.stirVoice = false;
    // The countdown counts the answer itself, so run must not call incContinueCnt as the other
    // continue screens do, or it would be counted twice.
    how.countAnswer = true;
    // The pass number is not needed: the camera gets one update per pass, and none during the two
    // fades.
    how.pass = [&p](int) { p.camera->update(); };
    how.step = [this] { step_(); };
    p.continued = RunCountdown(p.console, how);
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    if (p.continued && battle != nullptr && work != nullptr && work->isIncursionSwitch()) {
        // Raised before the fade, so the flag is already up while the picture goes dark.
        battle->getMenuData().setPlayFlag(true);
    }
    if (p.continued) {
        Fade(1.0f, 0.0f);
        for (int i = 0; i < FADE_FRAMES; ++i) {
            step_();
        }
    } else {
        // The music is not waited for here; it is stopped right after.
        KeepPicture();
    }
    nsAudio::SNDStreamStop();
}

void clSeqContinueTimeAttack::draw()
{
    stPimpl& p = *m_pimpl;
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        // The race state is advanced from draw, so it follows the drawn frames and not the calls
        // of step_.
        work->updateRace();
    }
    nsSceneDraw::BeginScene();
    p.camera->setView();
    nsSceneDraw::DrawCourse(p.map.get(), [] {});
    nsSceneDraw::PresentSequence();
    // Comes after the course so that the console lies on top of it.
    p.console.draw();
    nsSceneDraw::PopScene();
}

clFiber* seqContinueTimeAttack(clFiberManager& manager) { return CreateScreen<clSeqContinueTimeAttack>(manager); }
