// The play of one credit: the mode select, then single races or time attacks (or, on a
// linked cabinet, battles) course after course while the player continues, then game
// over and the warning.
#include <algorithm>
#include <iostream>

#include "audio/SndInterface.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAppSystem.h"
#include "network/clBattle.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/flow/BattleLinkSteps.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/util/clMenuManager.h"
#include "seq/util/nsSeqCache.h"

namespace {

constexpr int KEY_BIKE = 1;
constexpr int KEY_COURSE = 2;
constexpr int BURNING_DASH_MAX = 99;
// How long a join-in wait may go without the link's records (ten seconds).
constexpr int JOIN_WAIT_LIMIT_FRAMES = 600;
constexpr int JOIN_WAIT_FRAMES = 90;
// The battle scene of the join-in screen.
constexpr int SCENE_JOIN_SHOWN = 6;
// The menu record's win count and course fields: seven bits and three.
constexpr int WIN_COUNT_BITS = 0x7F;
constexpr int COURSE_BITS = 0x07;

clWorkSpace& Work() { return *clWorkSpace::getInstance(); }

void WithCache(void (clFileCacheManager::*step)(int), int key)
{
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        (cache->*step)(key);
    }
}

void FreeAll()
{
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->freeAll();
    }
}

void StopLoader()
{
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->stop();
    }
}

// The next play's bike and course data: the bike's only while the bike is still to be
// chosen.
void EnterPlayData(bool bikeChosen)
{
    if (!bikeChosen) {
        nsSeqCache::EntryCache(KEY_BIKE);
    }
    nsSeqCache::EntryCache(KEY_COURSE);
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_256K);
    }
}

void IncursionNotice(bool on)
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispIncursionFlag(on);
    }
}

void CreditDisplay(bool on) { Work().setDispCredit(on); }

void FrameSkipOff()
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(false);
    }
}

// The in-menu overlay of a mode: the one that exists is reset to it, else one is made.
void MenuFor(emGameModeID mode)
{
    if (clMenuManager* menu = clMenuManager::getInstance()) {
        menu->reset(mode);
    } else {
        clMenuManager::create(mode);
    }
}

// This cabinet's menu record tells the others its battle win count and course.
void ShowPlayInMenuRecord()
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return;
    }
    const clWorkSpace& work = Work();
    _battlemenudata& record = battle->getMenuData();
    record.setWinCount(work.getBattleWin() & WIN_COUNT_BITS);
    record.setCourse(work.getCourse().getIndex() & COURSE_BITS);
}

int BattleMembers()
{
    const clBattle* battle = clBattle::getInstance();
    return battle != nullptr ? battle->getBattlePlayer() : 0;
}

// Whether a join-in that ended gave a battle: it was not called off (by the wait, result
// 4, or by itself, scene 24) and its entry fixed two members or more. Counted are the
// members it fixed, not the play flags heard so far, since the cabinet that ends it first
// has not yet heard the others'. A join-in that gave none leaves this cabinet without an
// entry, a battle or members, so that no later step races them and their seats may ask
// to join again.
bool JoinedBattle(int result)
{
    const clBattle* battle = clBattle::getInstance();
    const bool calledOff = result == clSeqMainThread::RESULT_CALLED_OFF ||
                           (battle != nullptr && battle->getScene() == clSeqMainThread::SCENE_CALLED_OFF);
    if (!calledOff && battle != nullptr && battle->getBattleMember() >= 2) {
        return true;
    }
    nsBattleLink::EndBattle();
    return false;
}

void CountPlayMode()
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incPlayModeCnt(BattleMembers());
    }
}

void DumpBook()
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->dump();
    }
}

void ClearCourses()
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        Work().setClear(course, false);
    }
}

tRankingRecordTA TimeAttackRecord()
{
    const clWorkSpace& work = Work();
    tRankingRecordTA record;
    record.setDefault();
    record.setCourse(work.getCourse().getIndex());
    record.setName(work.getTimeAttackName());
    record.setBike(work.getBikeType().getIndex());
    record.setTransmission(std::max(0, static_cast<int>(work.getTransmission())));
    record.setTime(work.getGoalTime());
    record.setBurningDash(std::clamp(work.getUseBuningDashAll(), 0, BURNING_DASH_MAX));
    return record;
}

}  // namespace

int clSeqMainThread::playLoop_()
{
    clWorkSpace& work = Work();
    if (m_linked) {
        const int result = child_(CHILD_INCURSION_SELECT);
        if (result == RESULT_JOIN) {
            work.setGameMode(GAME_MODE_BATTLE);
        } else if (result != RESULT_END) {
            return result;
        }
    }
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incVSCnt(work.isIncursion());
    }
    bool skip = false;
    bool joinWanted = false;
    bool joinStarted = false;
    bool retry = false;
    // The credit's first play follows the entry that made its group.
    bool entered = false;
    if (work.isBattle()) {
        const int result = joinEntry_(CHILD_INCURSION_ENTRY);
        if (result != RESULT_END) {
            return result;
        }
        entered = true;
    }
    setIncursionFlag_(false);
    for (;;) {
        bool toPlay = true;
        if (!retry) {
            EnterPlayData(m_bike_chosen);
            if (joinWanted || joinStarted) {
                work.setGameMode(GAME_MODE_BATTLE);
                IncursionNotice(false);
                const int result = child_(joinStarted ? CHILD_INCURSION_ENTRY : CHILD_INCURSION);
                IncursionNotice(true);
                joinWanted = joinStarted = false;
                if (result != RESULT_END && result != RESULT_CALLED_OFF) {
                    return result;
                }
                if (!JoinedBattle(result)) {
                    skip = modeBack_() || skip;
                    retry = true;
                    toPlay = false;
                }
            }
        }
        if (toPlay) {
            if (!entered) {
                nsBattleLink::StartPlay();
            }
            entered = false;
            setIncursionFlag_(true);
            int result = RESULT_END;
            if (work.isBattle()) {
                result = runBattle();
                m_battle_watch = false;
                nsBattleLink::EndBattle();
                retry = result == RESULT_CALLED_OFF;
                if (retry || result == RESULT_END) {
                    result = RESULT_END;
                    work.setGameMode(GAME_MODE_SINGLE);
                    skip = modeBack_();
                }
            } else {
                // Out of any battle: a join-in that was called off shows its scene no longer.
                if (clBattle* battle = clBattle::getInstance()) {
                    battle->setScene(0);
                }
                result = runSingleMode(skip);
                skip = false;
                retry = false;
            }
            joinWanted = result == RESULT_JOIN;
            joinStarted = result == RESULT_JOIN_STARTED;
            if (result != RESULT_END && !joinWanted && !joinStarted) {
                return result;
            }
        }
        if (!work.isContinue() && !joinWanted && !joinStarted && !retry) {
            return RESULT_END;
        }
        FreeAll();
        setIncursionFlag_(false);
    }
}

// A join-in at the start of a credit: the entry screen, in a battle started over (no
// entry, members or race-over bit of an earlier one), falling back to a single race when
// the battle is called off or too few cabinets came.
int clSeqMainThread::joinEntry_(emFlowChild child)
{
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr) {
        battle->clearBattle();
        battle->setScene(SCENE_JOIN_SHOWN);
        battle->getMenuData().setEntryRequest(true);
    }
    setupIncursion();
    const int result = child_(child);
    if (result != RESULT_END && result != RESULT_CALLED_OFF) {
        return result;
    }
    if (!JoinedBattle(result)) {
        Work().setGameMode(GAME_MODE_SINGLE);
    }
    return RESULT_END;
}

// After a battle or a failed join-in: back to the mode played before it. True when that
// was a single race or time attack that the battle joined into (its mode select is
// skipped).
bool clSeqMainThread::modeBack_()
{
    clWorkSpace& work = Work();
    if (work.isIncursionSingle()) {
        work.setGameMode(work.getLastGameMode());
        return true;
    }
    work.setGameMode(GAME_MODE_SINGLE);
    return false;
}

int clSeqMainThread::runSingleMode(bool skipModeSelect)
{
    clWorkSpace& work = Work();
    IncursionNotice(m_linked);
    clMenuManager::destroy();
    for (;;) {
        work.setIncursionSingle(false);
        EnterPlayData(m_bike_chosen);
        if (!skipModeSelect) {
            const int result = child_(CHILD_MODE_SELECT);
            if (result != RESULT_END) {
                return result;
            }
        }
        int result = RESULT_END;
        if (work.isSingle()) {
            result = runSingle();
        } else if (work.isTimeAttack()) {
            result = runTimeAttack();
        } else {
            std::cout << "Error Mode!! "
                      << "seq/seq_main"
                      << " - " << __LINE__ << std::endl;
            return RESULT_BAD_MODE;
        }
        if (result == RESULT_JOIN) {
            work.setLastGameMode(work.getGameMode());
            return result;
        }
        if (result != RESULT_END || !work.isTimeAttack() || !work.isContinue()) {
            return result;
        }
        skipModeSelect = false;
    }
}

// Bike and transmission, unless chosen in this credit already.
int clSeqMainThread::bikeAndTransmission_()
{
    if (m_bike_chosen) {
        return RESULT_END;
    }
    WithCache(&clFileCacheManager::cancelWait, KEY_BIKE);
    int result = child_(CHILD_BIKE_SELECT);
    if (result == RESULT_END) {
        WithCache(&clFileCacheManager::freeKey, KEY_BIKE);
        result = child_(CHILD_TRANSMISSION_SELECT);
    }
    if (result != RESULT_END) {
        FreeAll();
        return result;
    }
    m_bike_chosen = true;
    return RESULT_END;
}

int clSeqMainThread::courseSelect_()
{
    WithCache(&clFileCacheManager::cancelWait, KEY_COURSE);
    requestConvert_();
    const int result = child_(CHILD_COURSE_SELECT);
    requestFreeConverted_();
    FreeAll();
    return result;
}

// The race's own result screens: a placed time goes into the rankings (with the name
// entered once a credit), a month's best replaces the course's ghost.
int clSeqMainThread::timeAttackRanking_()
{
    clWorkSpace& work = Work();
    clRankingDataManager* rankings = teSingleton<clRankingDataManager>::getInstance();
    if (work.isGoal() && rankings != nullptr) {
        work.setTARanking(
            rankings->getRankingTA(work.getCourse(), work.getGoalTime(), clRankingDataManager::TYPE_ALL_TIME));
        work.setTAMonthRanking(
            rankings->getRankingTA(work.getCourse(), work.getGoalTime(), clRankingDataManager::TYPE_MONTHLY));
    }
    if (work.getTAMonthRanking() < 0) {
        return RESULT_END;
    }
    if (work.getTimeAttackName().isSet()) {
        const int result = child_(CHILD_NAME_ENTRY_TA);
        if (result != RESULT_END) {
            return result;
        }
    }
    if (rankings != nullptr) {
        const tRankingRecordTA record = TimeAttackRecord();
        work.setTAMonthRanking(rankings->insertTA(record, clRankingDataManager::TYPE_MONTHLY));
        if (work.getTARanking() >= 0) {
            work.setTARanking(rankings->insertTA(record, clRankingDataManager::TYPE_ALL_TIME));
        }
    }
    if (work.isGoal() && work.getTAMonthRanking() == 0) {
        clGhostManager::dataSwap(work.getCourse().getIndex());
        for (int i = 0; i < 3; ++i) {
            clAppSystem::syncDisks();
        }
    }
    return childWith_(CHILD_RANKING_TA, work.getTARanking() < 0 ? 1 : 0);
}

int clSeqMainThread::runSingle()
{
    clWorkSpace& work = Work();
    for (;;) {
        MenuFor(GAME_MODE_SINGLE);
        IncursionNotice(true);
        work.setIncursionSingle(true);
        setIncursionFlag_(true);
        int result = bikeAndTransmission_();
        if (result != RESULT_END) {
            return result;
        }
        result = courseSelect_();
        if (result == RESULT_END) {
            result = child_(CHILD_TIPS);
        }
        if (result != RESULT_END) {
            return result;
        }
        IncursionNotice(false);
        CreditDisplay(false);
        clMenuManager::destroy();
        m_free_images = false;
        const bool guestBefore = work.getGuestIncursion();
        result = child_(CHILD_RACE_SINGLE);
        FrameSkipOff();
        m_free_images = true;
        if (result == RESULT_END) {
            result = afterSingleRace_(guestBefore);
        }
        if (result != RESULT_END) {
            releaseRaceTextures_();
            StopLoader();
            FreeAll();
            if (work.getClearNum() == clEffCourseType::NUM) {
                work.setSingleLoop(work.getSingleLoop() + 1);
                ClearCourses();
            }
            return result;
        }
        releaseRaceTextures_();
        DumpBook();
        FreeAll();
        if (work.isContinue() && work.isIncursion()) {
            result = runIncursionSelect();
            if (result != RESULT_END) {
                return result;
            }
            if (work.isBattle()) {
                return runIncursion();
            }
        }
        if (!work.isContinue()) {
            return runPlayEnd();
        }
    }
}

// What follows a single race that ended by itself: the goal scene, the ending after the
// fifth course, then the continue offer after a loss or the next course after a win.
int clSeqMainThread::afterSingleRace_(bool guestBefore)
{
    clWorkSpace& work = Work();
    const bool lost = work.getRank() != 0;
    if (lost) {
        setIncursionFlag_(false);
    }
    StopLoader();
    int result = RESULT_END;
    if (work.isGoal()) {
        const bool joined = !guestBefore && work.getGuestIncursion();
        result = child_(joined ? CHILD_GOAL_DEMO_INTRUDE : CHILD_GOAL_DEMO_SINGLE);
    }
    if (result == RESULT_END && work.getClearNum() == clEffCourseType::NUM) {
        work.setContinue(false);
        work.setSingleLoop(work.getSingleLoop() + 1);
        work.setGuestIncursion(false);
        ClearCourses();
        result = child_(CHILD_ENDING);
        if (result == RESULT_END) {
            result = child_(CHILD_STAFF_ROLL);
        }
    }
    if (result != RESULT_END) {
        return result;
    }
    if (lost || work.isTimeUp()) {
        work.setSingleWin(0);
        work.setEnemySpdIndex(work.getEnemySpdIndex() - 1);
        CreditDisplay(true);
        m_bike_chosen = false;
        CountPlayMode();
        result = child_(CHILD_CONTINUE);
        CreditDisplay(false);
        return result;
    }
    work.setContinue(true);
    work.setSingleWin(work.getSingleWin() + 1);
    work.setEnemySpdIndex(work.getEnemySpdIndex() + 1);
    work.setLastSingleCourse(work.getCourse().getIndex());
    return RESULT_END;
}

int clSeqMainThread::runTimeAttack()
{
    clWorkSpace& work = Work();
    for (;;) {
        MenuFor(GAME_MODE_TIME_ATTACK);
        IncursionNotice(true);
        work.setIncursionSingle(true);
        setIncursionFlag_(true);
        int result = bikeAndTransmission_();
        if (result != RESULT_END) {
            return result;
        }
        result = courseSelect_();
        if (result != RESULT_END) {
            return result;
        }
        if (!m_ghost_chosen) {
            result = child_(CHILD_GHOST_SELECT);
            if (result != RESULT_END) {
                return result;
            }
            m_ghost_chosen = true;
        } else {
            nsAudio::SNDStreamStop();
        }
        result = child_(CHILD_TIPS);
        if (result != RESULT_END) {
            return result;
        }
        m_free_images = false;
        if (clRankingDataManager* rankings = teSingleton<clRankingDataManager>::getInstance()) {
            rankings->checkMonthRanking();
        }
        IncursionNotice(false);
        CreditDisplay(false);
        clMenuManager::destroy();
        result = child_(CHILD_RACE_TIME_ATTACK);
        FrameSkipOff();
        m_free_images = true;
        if (result == RESULT_END) {
            setIncursionFlag_(false);
            work.setContinue(false);
            result = timeAttackRanking_();
        }
        if (result == RESULT_END) {
            CountPlayMode();
            m_bike_chosen = false;
            CreditDisplay(true);
            result = child_(CHILD_CONTINUE_TIME_ATTACK);
            CreditDisplay(false);
        }
        if (result != RESULT_END) {
            releaseRaceTextures_();
            return result;
        }
        DumpBook();
        if (work.isContinue() && work.isIncursion()) {
            result = runIncursionSelect();
            if (result != RESULT_END) {
                return result;
            }
            if (work.isBattle()) {
                return runIncursion();
            }
        }
        if (!work.isContinue()) {
            result = runPlayEnd();
            releaseRaceTextures_();
            return result;
        }
    }
}

int clSeqMainThread::runBattle()
{
    clWorkSpace& work = Work();
    IncursionNotice(m_linked);
    MenuFor(GAME_MODE_BATTLE);
    clMenuManager::getInstance()->startMenu();
    ShowPlayInMenuRecord();
    m_battle_watch = true;
    int result = bikeAndTransmission_();
    if (result == RESULT_END) {
        result = courseSelect_();
    }
    if (result != RESULT_END) {
        return result;
    }
    clMenuManager::getInstance()->endMenu();
    clMenuManager::destroy();
    result = child_(CHILD_DISP_BATTLE_PLAYER);
    if (result == RESULT_END) {
        result = child_(CHILD_TIPS);
    }
    if (result != RESULT_END) {
        return result;
    }
    IncursionNotice(false);
    CreditDisplay(false);
    m_free_images = false;
    result = child_(CHILD_RACE_BATTLE);
    FrameSkipOff();
    m_free_images = true;
    CountPlayMode();
    m_battle_watch = false;
    if (result == RESULT_END && !(work.isGoal() && work.getRank() == 0)) {
        m_bike_chosen = false;
        setIncursionFlag_(false);
        work.setSingleWin(0);
        work.setEnemySpdIndex(1);
        CreditDisplay(true);
        result = child_(work.isTimeUp() ? CHILD_CONTINUE_TIME_UP : CHILD_CONTINUE_BATTLE);
        CreditDisplay(false);
    } else if (result == RESULT_END) {
        work.setContinue(true);
    }
    // The battle is over for this cabinet before whatever comes next: the join-in wait
    // after a win starts without this battle's entry, members and race-over bit.
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && result == RESULT_END) {
        battle->clearBattle();
    }
    releaseRaceTextures_();
    StopLoader();
    if (result != RESULT_END) {
        if (battle != nullptr) {
            battle->cancelEntry();
        }
        return result;
    }
    DumpBook();
    return work.isContinue() ? runIncursion() : runPlayEnd();
}

int clSeqMainThread::runPlayEnd()
{
    clWorkSpace& work = Work();
    const clCoin* coin = teSingleton<clCoin>::getInstance();
    work.setCreditCost(coin != nullptr ? coin->getCost(clCoin::COST_START) : 0);
    CreditDisplay(true);
    work.setEnemySpdIndex(1);
    const int result = child_(CHILD_GAME_OVER);
    return result != RESULT_END ? result : child_(CHILD_WARNING);
}

// Join-ins at a continue point need the cabinet link's records, which this program does
// not receive yet; a wait for them is bounded, so that a silent link never holds the
// flow, and it ends on TEST or a board error like any wait.
int clSeqMainThread::runIncursionSelect()
{
    if (!m_linked || clBattle::getInstance() == nullptr) {
        return RESULT_END;
    }
    for (int frame = 0; frame < JOIN_WAIT_FRAMES; ++frame) {
        if (const int cause = cabinetCause_()) {
            return cause;
        }
        yield();
    }
    if (BattleMembers() > 1) {
        Work().setLastGameMode(Work().getGameMode());
        return child_(CHILD_INCURSION_SELECT);
    }
    return RESULT_END;
}

int clSeqMainThread::runIncursion()
{
    clBattle* battle = clBattle::getInstance();
    if (!m_linked || battle == nullptr || !Work().isIncursion()) {
        return RESULT_END;
    }
    battle->clearBattle();
    battle->setScene(5);
    setIncursionFlag_(true);
    for (int frame = 0; frame < JOIN_WAIT_LIMIT_FRAMES; ++frame) {
        if (BattleMembers() > 1) {
            setupIncursion();
            return RESULT_JOIN_STARTED;
        }
        if (const int cause = cabinetCause_()) {
            return cause;
        }
        yield();
    }
    battle->setScene(0);
    battle->cancelEntry();
    return RESULT_END;
}
