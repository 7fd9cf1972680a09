/*
 * Prepares the work space and the recorders before the base race is built, runs that race on the
 * fiber, and decides in the destructor whether the ride is written. The parts share one
 * `stPlayTaking`, handed to the base class: `run` marks it finished, and the destructor weighs
 * that mark with `opened` and the demo manager's state.
 */
#include "tools/clSeqPlayDemoRecord.h"

#include "common/draw/clGraphicFrame.h"
#include "race/clGhostManager.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"
#include "tools/RideScene.h"

namespace {

// The work space set for a recorded play and the play-demo manager's record begun; the
// ghost recorder made when none exists.
std::unique_ptr<stPlayTaking> TakingPrepared()
{
    auto taking = std::make_unique<stPlayTaking>();
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setGameMode(GAME_MODE_SINGLE);
    work.setTransmission(TRANSMISSION_AUTOMATIC);
    if (clPlayDemoManager* demo = clPlayDemoManager::getInstance()) {
        demo->writeDataInit();
        demo->setMode(clPlayDemoManager::MODE_SINGLE);
        demo->setCourse(work.getCourse().getIndex());
    }
    // An existing ghost recorder is used as it is; one made here belongs to `taking`.
    if (clGhostManager::getInstance() == nullptr) {
        taking->ownGhosts =
            std::make_unique<clGhostManager>(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_PLAY_DEMO);
    }
    return taking;
}

}  // namespace

clFiber* seqPlayDemoRecord(clFiberManager& manager) { return nsRideScene::Start<clSeqPlayDemoRecord>(manager); }

// The argument is evaluated before the base constructor runs, so the race is built with its mode,
// transmission and recorders already set.
clSeqPlayDemoRecord::clSeqPlayDemoRecord() : clSeqPlayDemoSingle(TakingPrepared())
{
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE);
}

clSeqPlayDemoRecord::~clSeqPlayDemoRecord()
{
    const stPlayTaking& taking = *pimpl().taking;
    clPlayDemoManager* demo = clPlayDemoManager::getInstance();
    clGhostManager* ghosts = clGhostManager::getInstance();
    // Both tests are needed: a window never opened also reads as not recording.
    const bool ridden = taking.opened && demo != nullptr && !demo->isRecording();
    if (taking.finished && ridden && ghosts != nullptr) {
        // The ghost is dumped first, and its file name has to be in the demo record before
        // `dataDump` writes it.
        ghosts->dump();
        demo->setGhostPath(ghosts->getFileName());
        demo->dataDump();
    }
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE_END);
}

void clSeqPlayDemoRecord::run(void*)
{
    stPimpl& p = pimpl();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    if (p.singleLoop) {
        runStartBonus();
    } else {
        rollingStart_();
        countDown_();
    }
    clWorkSpace::getInstance()->setStart(true);
    race();
    if (!p.taking->aborted) {
        result();
    }
    // Set after an aborted ride too, so it shows only that `run` reached its end; a fiber killed
    // on the way leaves it unset.
    p.taking->finished = true;
}

void clSeqPlayDemoRecord::draw()
{
    clSeqPlayDemoSingle::draw();
    if (clPlayDemoManager* demo = clPlayDemoManager::getInstance()) {
        demo->drawAnnounce();
    }
}
