// The attract loop of the game flow: logo, attract scene, title, tutorial, linked title,
// demo race and ranking, pass after pass, until a wait ends it; a coin short of a credit
// leads to the credit title.
#include "audio/SndInterface.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clBookKeeping.h"
#include "common/seq/clSeqControl.h"
#include "network/clBattle.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/util/nsSeqCache.h"

// Runs the idle cycle as a chain of child screens in which the next step follows only when the
// last one returned RESULT_END. runTitle repeats attractPass_; any other result leaves the pass
// early, RESULT_COIN going on to creditTitle_ and the rest back to the caller. A pass plays one
// row of this table, a course and a ranking type, picked by m_pass_index. Files are queued under
// three cache keys, and a pass gives back the keys it queued on the normal and the early way out
// alike.
const int clSeqMainThread::RankingList[RANKING_ROW_NUM][2] = {
    {2, 1}, {0, 1}, {3, 1}, {1, 1}, {4, 1}, {2, 0}, {0, 0}, {3, 0}, {1, 0}, {4, 0},
};

namespace {

constexpr int KEY_ATTRACT = 0;
constexpr int KEY_DEMO = 3;
constexpr int KEY_PASS = 4;

clFileCacheManager* Cache() { return clFileCacheManager::getInstance(); }

// Keys are given back once per Entry call, so `times` has to match the number of entries queued
// under the key.
void FreeKey(int key, int times = 1)
{
    if (clFileCacheManager* cache = Cache()) {
        for (int i = 0; i < times; ++i) {
            cache->freeKey(key);
        }
    }
}

void FreeAll()
{
    if (clFileCacheManager* cache = Cache()) {
        cache->freeAll();
    }
}

// Queues the key's entries and restarts the loader.
void Load(int key, clFileCacheManager::emSplitType split)
{
    if (clFileCacheManager* cache = Cache()) {
        cache->loadWait(key);
        cache->startLoad(split);
    }
}

void StopLoader()
{
    if (clFileCacheManager* cache = Cache()) {
        cache->stop();
    }
}

// The title's keys: course, bike and console, all under the pass key.
void ReleaseTitleKeys() { FreeKey(KEY_PASS, 3); }

// The six keys a pass holds from its demo data on.
void ReleaseDemoKeys()
{
    // Five entries: the course, three bike colours and the console of demoPart_. Adding or
    // dropping an entry there means changing this count.
    FreeKey(KEY_PASS, 5);
    FreeKey(KEY_DEMO);
}

void SetCourse(int course)
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setCourse(course);
    }
}

void SetBike(int bike)
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setBikeType(bike);
    }
}

void FrameSkipOff()
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(false);
    }
}

// The overlays a pass switches together.
void ErrorOverlays(bool on)
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispCoinErrorFlag(on);
        control->setDispNetworkErrorFlag(on);
        control->setDispNetworkPopErrorFlag(on);
    }
}

void TitleOverlays(bool on)
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispTitleBattleMessage(on);
        control->setDispAtrCoinFlag(on);
    }
}

// A linked game is being played: some seat's group is above 1.
bool LinkedGamePlaying(bool linked)
{
    const clBattle* battle = clBattle::getInstance();
    if (!linked || battle == nullptr) {
        return false;
    }
    // One seat above 1 is enough. Without a link or a battle object the answer is already false,
    // and battleInformation_ then shows nothing.
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        if (battle->getGroup(seat) > 1) {
            return true;
        }
    }
    return false;
}

// A course without a rival gives bike 0, so the result can go straight into EntryBike and SetBike.
int RivalBike(int course)
{
    const clEffBikeType* rival = clEffCourseType(course).getRivalBike();
    return rival != nullptr ? rival->getIndex() : 0;
}

}  // namespace

int clSeqMainThread::runTitle()
{
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(1);
    }
    ErrorOverlays(true);
    // Set one by one because the two flags differ here, while TitleOverlays gives both the same
    // value.
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispTitleBattleMessage(true);
        control->setDispAtrCoinFlag(false);
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setDispCredit(true);
        work->setViewMode(0);
    }
    // RESULT_END, whether from the pass or from the credit title, starts another pass; anything
    // else ends the loop and is the caller's to handle.
    for (;;) {
        int result = attractPass_();
        if (result == RESULT_COIN) {
            result = creditTitle_();
        }
        if (result != RESULT_END) {
            return result;
        }
    }
}

// With no linked game the child is skipped and RESULT_END returned, the same value as a screen
// that ran out, so callers can put this between two screens without a special case.
int clSeqMainThread::battleInformation_()
{
    return LinkedGamePlaying(m_linked) ? child_(CHILD_BATTLE_INFORMATION) : RESULT_END;
}

// A screen during which a coin short of a credit does not end it.
int clSeqMainThread::coinKeepingChild_(emFlowChild child)
{
    // The flag must cover this one child_ call only. Left set, it would carry over to the later
    // screens, which a coin is meant to end.
    m_coin_keeps_child = true;
    const int result = child_(child);
    m_coin_keeps_child = false;
    return result;
}

int clSeqMainThread::attractPass_()
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->dump();
    }
    // Checked at the start of every pass, so a change of month is noticed while the machine just
    // idles.
    if (clRankingDataManager* rankings = teSingleton<clRankingDataManager>::getInstance()) {
        rankings->checkMonthRanking();
    }
    nsSeqCache::EntryCache(KEY_ATTRACT);
    Load(KEY_ATTRACT, clFileCacheManager::SPLIT_WHOLE);
    TitleOverlays(false);
    ErrorOverlays(false);
    // The maker logo opens the first pass only; later passes start with CHILD_LOGO, since
    // m_first_attract is cleared below whatever the child returned.
    int result = child_(m_first_attract ? CHILD_MAKER_LOGO : CHILD_LOGO);
    m_first_attract = false;
    // Switched back on before the result is looked at, so the error overlays are also on when a
    // coin or a credit cut the logo short.
    ErrorOverlays(true);
    if (result == RESULT_END) {
        TitleOverlays(true);
        SetCourse(0);
        result = child_(CHILD_ATTRACT);
        FrameSkipOff();
    }
    // This exit covers both the logo and the attract scene. Only KEY_ATTRACT has been entered so
    // far, so it is the only key to give back.
    if (result != RESULT_END) {
        FreeKey(KEY_ATTRACT);
        return result;
    }
    requestFreeConverted_();
    FreeKey(KEY_ATTRACT);
    FreeAll();
    // The row is read once, before demoPart_ moves m_pass_index on, so the course and the ranking
    // type come from the same row. Index 0 gives course 2 with type 1, index 5 the same course
    // with type 0.
    const int row = m_pass_index;
    const int course = RankingList[row][0];
    nsSeqCache::EntryBase(0, false, false, false, KEY_PASS);
    Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    nsSeqCache::EntryBike(0, 1, KEY_PASS);
    Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    nsSeqCache::EntryConsole(3, KEY_PASS);
    Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    SetCourse(course);
    result = coinKeepingChild_(CHILD_TITLE);
    if (result == RESULT_END) {
        // The loader is stopped before the conversion is requested; demoPart_ keeps the same
        // order.
        StopLoader();
        requestConvert_();
        SetCourse(0);
        result = battleInformation_();
    }
    if (result == RESULT_END) {
        result = child_(CHILD_TUTORIAL);
    }
    if (result == RESULT_END) {
        requestFreeConverted_();
        result = battleInformation_();
    }
    // Stands before the result check so that the three title entries are released on both ways
    // out.
    ReleaseTitleKeys();
    if (result != RESULT_END) {
        return result;
    }
    FreeAll();
    result = demoPart_(course, RankingList[row][1]);
    // Released whatever the result: demoPart_ queues all six entries before its first return, so
    // the count is right for each of its exits.
    ReleaseDemoKeys();
    if (result == RESULT_END) {
        FreeAll();
    }
    return result;
}

// The linked title, demo race and ranking of one row; they hold the demo data's keys.
int clSeqMainThread::demoPart_(int course, int rankingType)
{
    const int rival = RivalBike(course);
    nsSeqCache::EntryBase(course, true, true, true, KEY_PASS);
    Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    // Three colours of the rival's bike, each queued and loaded by itself and each counted in
    // ReleaseDemoKeys.
    for (int colour : {1, 3, 2}) {
        nsSeqCache::EntryBike(rival, colour, KEY_PASS);
        Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    }
    nsSeqCache::EntryConsole(0, KEY_PASS);
    Load(KEY_PASS, clFileCacheManager::SPLIT_128K);
    nsSeqCache::EntryCache(KEY_DEMO);
    Load(KEY_DEMO, clFileCacheManager::SPLIT_128K);
    SetCourse(course);
    int result = coinKeepingChild_(CHILD_SYNC_TITLE);
    if (result != RESULT_END) {
        return result;
    }
    StopLoader();
    requestConvert_();
    result = battleInformation_();
    if (result != RESULT_END) {
        return result;
    }
    SetBike(rival);
    clPlayDemoManager* demo = clPlayDemoManager::getInstance();
    if (demo != nullptr) {
        demo->writeDataInit();
    }
    nsAudio::SNDRaceSetVolPer(0.0f);
    nsAudio::SNDStreamSetVolPer(0.0f);
    if (demo != nullptr) {
        demo->dataChange(course);
    }
    // Without a demo manager the single demo still runs. With a mode other than 0 it is skipped,
    // and result keeps the RESULT_END of the battle information, so the flow goes on to the
    // ranking.
    if (demo == nullptr || demo->getMode() == 0) {
        result = child_(CHILD_PLAY_DEMO_SINGLE);
    }
    FrameSkipOff();
    if (result != RESULT_END) {
        return result;
    }
    // Written again after the demo, so the ranking does not depend on what the demo left in the
    // work space.
    SetBike(rival);
    SetCourse(course);
    result = battleInformation_();
    if (result == RESULT_END) {
        result = childWith_(CHILD_ATTRACT_RANKING, rankingType);
    }
    if (result != RESULT_END) {
        return result;
    }
    // Reached only when the ranking ran to its end, so a pass cut short before this point plays
    // the same row again next time. After the last row the index wraps to 0.
    m_free_convert_request = 255;
    m_pass_index = (m_pass_index + 1) % RANKING_ROW_NUM;
    yield();
    return battleInformation_();
}

// The credit title, after a coin short of a credit. A result 6 from the battle
// information after it ran out shows it again: only a taken credit (5) starts one.
int clSeqMainThread::creditTitle_()
{
    for (;;) {
        TitleOverlays(true);
        int result = coinKeepingChild_(CHILD_CREDIT_TITLE);
        if (result != RESULT_END) {
            return result;
        }
        result = battleInformation_();
        // Going round again also switches the title overlays on again before the screen is shown.
        if (result == RESULT_COIN) {
            continue;
        }
        if (result != RESULT_END) {
            return result;
        }
        requestFreeConverted_();
        return RESULT_END;
    }
}
