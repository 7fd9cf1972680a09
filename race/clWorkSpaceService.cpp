/*
 * Carries the clRaceService calls to the race's own managers and answers its questions from the
 * registered clWorkSpace. startUp creates that work space and shutDown deletes it; outside that
 * span the questions get fixed fallback answers.
 */
#include "race/clWorkSpaceService.h"

#include "race/clGap.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/coll/CourseGridFiles.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/sound/clBikeSoundManager.h"

namespace {

// The work space's `get` answer, or `fresh`, what a new work space answers.
template <class tResult, class tGetter>
tResult Read(tGetter get, tResult fresh)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    // The cast turns the game mode, course and bike types into the plain int that the interface
    // returns.
    return work != nullptr ? static_cast<tResult>((work->*get)()) : fresh;
}

// The course files are read on first use and kept while the service lives: a run reads
// its own folder's files, not those an earlier run in the process read.
void ForgetCourseFiles()
{
    nsCourseGrid::forget();
    clGap::forget();
}

}  // namespace

clWorkSpaceService::clWorkSpaceService() { ForgetCourseFiles(); }

clWorkSpaceService::~clWorkSpaceService() { ForgetCourseFiles(); }

// The new work space is built before the assignment deletes an old one, so shutDown belongs
// between two calls.
void clWorkSpaceService::startUp() { m_work_space = std::make_unique<clWorkSpace>(); }

void clWorkSpaceService::shutDown() { m_work_space.reset(); }

void clWorkSpaceService::loadDefaultGhosts()
{
    clGhostManager::defDataLoad();
    nsLifecycle::note('+', "default ghosts");
}

void clWorkSpaceService::createPlayDemo() { m_play_demo = std::make_unique<clPlayDemoManager>(); }

void clWorkSpaceService::destroyPlayDemo() { m_play_demo.reset(); }

void clWorkSpaceService::initializeLapTable() { clLap::initialize(); }

void clWorkSpaceService::createRankingData() { clRankingDataManager::create(); }

void clWorkSpaceService::destroyRankingData() { clRankingDataManager::destroy(); }

// The second argument in these calls repeats the starting value in clWorkSpace; a default changed
// there has to be changed here too.
int clWorkSpaceService::getCreditCost() const { return Read(&clWorkSpace::getCreditCost, 0); }
bool clWorkSpaceService::isDispCredit() const { return Read(&clWorkSpace::isDispCredit, false); }
bool clWorkSpaceService::isAttract() const { return Read(&clWorkSpace::isAttract, false); }
int clWorkSpaceService::getCourse() const { return Read(&clWorkSpace::getCourse, 0); }
int clWorkSpaceService::getGameMode() const { return Read(&clWorkSpace::getGameMode, 0); }
int clWorkSpaceService::getBikeType() const { return Read(&clWorkSpace::getBikeType, 0); }
bool clWorkSpaceService::isTimeUp() const { return Read(&clWorkSpace::isTimeUp, false); }

int clWorkSpaceService::getRank() const
{
    // Written out because getRank is overloaded, and Read cannot deduce its getter type from an
    // overloaded name.
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr ? work->getRank() : 0;
}

void clWorkSpaceService::stopBikeSounds()
{
    // Does nothing while no sound manager exists.
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->stop();
    }
}
