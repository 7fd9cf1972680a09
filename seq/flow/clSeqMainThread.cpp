/*
 * Runs the cabinet's cycle as one fiber: a boot check, then title and credit over and over until a
 * result ends the flow. The run side does not build a child itself: createThread records a
 * factory, runProc builds the child from draw, and waitThread watches it until it is gone and
 * turns the cause into a RESULT code. Cache conversions are requested in the same way, through
 * fields that draw serves and clears. Draw must therefore keep being called while the flow waits,
 * or no child ever appears.
 */
#include "seq/flow/clSeqMainThread.h"

#include <cstring>
#include <iostream>

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clMenuInput.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/nsThreadConf.h"
#include "network/clBattle.h"
#include "network/clBattleWaits.h"
#include "network/clNetwork.h"
#include "race/clWorkSpace.h"
#include "seq/util/clMenuManager.h"
#include "seq/util/nsSeqCache.h"

// The constructor loads these image scenes, and runProc leaves them out when it frees images
// between children.
const int clSeqMainThread::NotDeleteImageSceneID[KEPT_SCENE_NUM] = {25, 26, 11, 62, 41, 63, 65, 12};

namespace {

// On Linux the value 2 drops the cached directory entries and inodes. It needs root, hence the su,
// and works best after a sync, because unwritten objects cannot be dropped.
const char* const DROP_CACHES = "su -c 'sysctl -w vm.drop_caches=2 > /dev/null'";
constexpr int ONESHOT_LAST = 270;
constexpr int CREDIT_TAKEN_VOICE = 122;

// Kept outside the class so that the plain functions at the end can answer without a flow. l_count
// counts waitThread's passes since the last child was made; l_change is raised when a child is
// gone and cleared when the next is about to be made.
clSeqMainThread* l_fiber = nullptr;
unsigned int l_count = 0;
bool l_change = false;

bool IsKeptScene(int scene)
{
    for (int kept : clSeqMainThread::NotDeleteImageSceneID) {
        if (kept == scene) {
            return true;
        }
    }
    return false;
}

clFader* Fader()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getFader() : nullptr;
}

// True once the fader has reached its target (at once without one).
bool FadeDone()
{
    const clFader* fader = Fader();
    return fader == nullptr || fader->getFade() == fader->getTarget();
}

// Fades the picture from where it is to black over (value)/6 seconds: 10 frames from
// the clear picture.
void FadeOut()
{
    if (clFader* fader = Fader()) {
        const float from = fader->getFade();
        // The time shrinks with the starting value, so the fade keeps one speed: from 0.5 it takes
        // a twelfth of a second, 5 frames.
        fader->setFade(from, 0.0f, from / 6.0f, true);
    }
}

// Whether the board was in error when the sequence controller started; then the flow
// ignores board errors.
bool BoardErrorAtStart()
{
    const clSeqControl* control = clSeqControl::getInstance();
    return control != nullptr && control->m_io_error;
}

// Whether another cabinet joins this play, or this one found a battle to join: the
// battle state answers (clBattleWaits::seesJoinIn); the flow's join-in switch says
// whether the screen it shows is open to join-ins.
bool CheckIncursion(clBattle& battle)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return clBattleWaits(battle).seesJoinIn(work != nullptr && work->isIncursionSwitch());
}

int BookCounter(clBookKeeping::emCounter counter)
{
    const clBookKeeping* book = clBookKeeping::getInstance();
    return book != nullptr ? book->getCounter(counter) : 0;
}

}  // namespace

clSeqMainThread::clSeqMainThread()
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setDispCredit(true);
    }
    clMenuInput::create();
    initSeq();
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int scene : NotDeleteImageSceneID) {
            images->loadScene(scene, true);
        }
    }
    // Set last, so that GetSeqMainSeqName does not reach a flow still being built.
    l_fiber = this;
}

clSeqMainThread::~clSeqMainThread()
{
    // Cleared first, so that GetSeqMainSeqName answers "unknown" during the teardown.
    l_fiber = nullptr;
    clMenuInput::destroy();
    // A flow killed mid-credit (the test mode's switch, a scene's kill) leaves no menu
    // manager behind: its panels point into sprite lists the next owner may free.
    clMenuManager::destroy();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setDispCredit(false);
    }
}

// Brings a new flow to its starting state and copies the operator's prices and free play setting
// into the coin counter. Without settings the prices stay as they were and the link is not
// started.
void clSeqMainThread::initSeq()
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->initPlay();
    }
    const clTestModeManager* settings = clTestModeManager::getInstance();
    clCoin* coin = teSingleton<clCoin>::getInstance();
    if (settings != nullptr && coin != nullptr) {
        coin->setFreePlay(settings->m_free_play);
        coin->setCost(clCoin::COST_START, settings->m_game_cost);
        coin->setCost(clCoin::COST_CONTINUE, settings->m_continue_cost);
    }
    if (settings != nullptr) {
        if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
            lamps->setTestmode(false);
        }
    }
    // Stays false unless startLink_ gets past its checks, and runBoot then skips the network
    // check.
    m_linked = false;
    if (settings != nullptr) {
        startLink_(*settings);
    }
}

// The link exists only when the program runs with it: the cabinet then plays linked when
// the operator set linked operation, on the seat of its cabinet number, and the battle
// state starts over out of the test state that the test mode or a board error left.
void clSeqMainThread::startLink_(const clTestModeManager& settings)
{
    clNetwork* link = clNetwork::getInstance();
    clBattle* battle = clBattle::getInstance();
    if (link == nullptr || battle == nullptr) {
        return;
    }
    // Reached only when both link and battle state exist, so m_linked is not set for a program
    // without them.
    m_linked = settings.m_is_battle;
    // Cabinet numbers count from 1 and seats from 0: cabinet 1 takes seat 0. The link is reset
    // even when the operator has linked operation off, with m_linked false.
    const int seat = settings.m_pcb_id - 1;
    link->reset(seat, false, m_linked);
    link->setConflictCheck(true);
    battle->clear();
    battle->setTestMode(false);
    battle->setPCBID(seat);
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setViewMode(0);
    }
}

// Takes the fiber manager that seqMainWith passes as the argument; it is needed to build children
// and to ask whether they are alive. However the loop ends, the teardown below it hands over to
// the next sequence.
void clSeqMainThread::run(void* manager)
{
    m_manager = static_cast<clFiberManager*>(manager);
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_FLOW, getPThreadT());
    clSeqControl* control = clSeqControl::getInstance();
    clWorkSpace* work = clWorkSpace::getInstance();
    setIncursionFlag_(false);
    if (work != nullptr) {
        work->setDispCredit(false);
    }
    if (control != nullptr) {
        control->setDispCoinErrorFlag(false);
        control->setDispNetworkErrorFlag(false);
        control->setDispNetworkPopErrorFlag(false);
        control->setDispIncursionFlag(false);
        control->setDispAtrCoinFlag(false);
    }
    int result = runBoot();
    if (control != nullptr) {
        control->setDispCoinErrorFlag(true);
    }
    if (work != nullptr) {
        work->setDispCredit(true);
    }
    // A boot check with another result skips the loop and goes to the teardown with that result.
    if (result == RESULT_END) {
        do {
            // Results such as a lone coin or a called-off battle are not in the list below, so
            // they lead back to the title.
            result = runLoop();
        } while (result != RESULT_TEST && result != RESULT_BOARD_ERROR && result != RESULT_BAD_MODE);
    }
    if (control != nullptr) {
        control->setDispTitleBattleMessage(false);
        control->setDispNetworkErrorFlag(false);
        control->setDispNetworkPopErrorFlag(false);
        control->setDispIncursionFlag(false);
        control->setDispAtrCoinFlag(false);
    }
    if (work != nullptr) {
        work->setDispCredit(false);
    }
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        // Undoes the stop that setupIncursion may have left on.
        frame->stoppedBuffer(false);
    }
    if (clFader* fader = Fader()) {
        // FadeOut may have left the picture black; this sets it clear at once, with no fade time.
        fader->setFade(1.0f, 1.0f, 0.0f, true);
    }
    freeCache_();
    if (control != nullptr) {
        // Test and board error each have their own sequence; whatever else ended the flow asks for
        // SEQ_ID_MAX.
        control->change(result == RESULT_TEST          ? SEQ_ID_TEST_MODE
                        : result == RESULT_BOARD_ERROR ? SEQ_ID_JV_ERROR
                                                       : SEQ_ID_MAX);
    }
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endGame();
    }
    setIncursionFlag_(false);
    clMenuManager::destroy();
    requestFreeConverted_();
    // Emptied a second time because the yield in requestFreeConverted_ has given draw the chance
    // to release the converted data.
    freeCache_();
}

int clSeqMainThread::runBoot() { return m_linked ? child_(CHILD_NETWORK_CHECK) : RESULT_END; }

// One round of the cabinet: the title until somebody starts, then the credit, then the closing of
// the books. A result other than RESULT_END or RESULT_CREDIT from the title goes back to run
// before a credit is begun.
int clSeqMainThread::runLoop()
{
    clWorkSpace* work = clWorkSpace::getInstance();
    clCoin* coin = teSingleton<clCoin>::getInstance();
    clBookKeeping* book = clBookKeeping::getInstance();
    clLampSwitch* lamps = clLampSwitch::getInstance();
    setIncursionFlag_(false);
    if (lamps != nullptr) {
        lamps->startAttract();
    }
    if (work != nullptr) {
        work->initRace();
        // The title works with the start price; startCredit_ replaces it with the continue price.
        work->setCreditCost(coin != nullptr ? coin->getCost(clCoin::COST_START) : 0);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(1);
    }
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_ATTRACT);
    if (book != nullptr) {
        book->dump();
    }
    // Opens waitThread's coin handling for the title alone. It has to be off again before
    // playLoop_, or a coin put in during a race would fade out and kill the race.
    m_attract_coin = true;
    int result = runTitle();
    m_attract_coin = false;
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispTitleBattleMessage(false);
        control->setDispAtrCoinFlag(false);
        control->setDispNetworkPopErrorFlag(false);
    }
    if (work != nullptr) {
        work->setDispCredit(false);
    }
    requestFreeConverted_();
    if (result != RESULT_END && result != RESULT_CREDIT) {
        return result;
    }
    startCredit_();
    result = playLoop_();
    if (result != RESULT_END) {
        return result;
    }
    if (work != nullptr) {
        work->endPlay();
    }
    if (book != nullptr) {
        book->playEnd();
        book->dump();
    }
    if (lamps != nullptr) {
        lamps->endGame();
    }
    setIncursionFlag_(false);
    clMenuManager::destroy();
    return RESULT_END;
}

// Turns the cabinet from attract to play: volume, books, work space, lamps and an emptied cache.
// The choices of bike and ghost are forgotten, so that nothing picked in the last credit counts in
// this one.
void clSeqMainThread::startCredit_()
{
    clWorkSpace* work = clWorkSpace::getInstance();
    clCoin* coin = teSingleton<clCoin>::getInstance();
    nsAudio::SNDSwitchVolumeType(nsAudio::VOLUME_TYPE_MASTER);
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->playBegin();
        book->incPlayCnt();
    }
    if (work != nullptr) {
        work->initPlay();
        work->setCreditCost(coin != nullptr ? coin->getCost(clCoin::COST_CONTINUE) : 0);
    }
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startGame();
    }
    requestFreeConverted_();
    freeCache_();
    m_bike_chosen = false;
    m_ghost_chosen = false;
    const clInputDevice* input = clInputDevice::getInstance();
    // Looked at once, as the credit starts: accelerator and brake must both be at CREDIT_PEDAL or
    // beyond at that moment.
    if (work != nullptr && input != nullptr && input->getAccel() >= CREDIT_PEDAL && input->getBrake() >= CREDIT_PEDAL) {
        work->setSingleLoop(1);
    }
    nsSeqCache::EntryCache(1);
}

// Waits until the requested child is gone and reports why. A cause kills the child and sets a
// flag, but the loop goes on until the manager no longer reports the child alive, so several flags
// can be set by then. The order of the tests at the end settles which one counts: a test button
// pressed during a credit's fade, for example, still gives RESULT_CREDIT.
int clSeqMainThread::waitThread()
{
    clCoin* coin = teSingleton<clCoin>::getInstance();
    clInputDevice* input = clInputDevice::getInstance();
    clLampSwitch* lamps = clLampSwitch::getInstance();
    // Says whether the price was already covered when the child began. If so, the view button must
    // be pressed to start; if not, the coin that completes the price starts the credit by itself.
    bool creditReady = coin != nullptr && coin->checkCoin(0, clCoin::COST_START);
    const int coinsAtEntry = coin != nullptr ? coin->getCoin(0, false) : 0;
    const bool ignoreBoard = BoardErrorAtStart();
    const int coinCount = BookCounter(clBookKeeping::COINT_COUNT);
    const int serviceCount = BookCounter(clBookKeeping::SERVICE_COUNT);
    if (m_attract_coin && creditReady) {
        if (clMenuInput* menu = clMenuInput::getInstance()) {
            menu->setEnable(true);
        }
    }
    // Stays null in unlinked play, which switches off the join-in checks below.
    clBattle* battle = m_linked ? clBattle::getInstance() : nullptr;
    bool boardError = false;
    bool test = false;
    bool credit = false;
    bool coinSeen = false;
    bool join = false;
    bool calledOff = false;
    bool firstFrame = true;
    for (;;) {
        l_count += 1;
        // The request is still waiting for draw, so a null m_child does not yet mean that the
        // child has ended.
        if (m_create != nullptr || m_create_with != nullptr) {
            yield();
            continue;
        }
        // Also the way out when no slot was free: the factory is cleared, m_child is null, and
        // with no flag set the result is RESULT_END.
        if (m_child == nullptr || !m_manager->isAlive(m_child)) {
            break;
        }
        // Gives a new child one pass before errors, buttons or coins can kill it.
        if (firstFrame) {
            firstFrame = false;
            yield();
            continue;
        }
        if (clSystemJ8::isError() && !ignoreBoard) {
            m_child->kill();
            boardError = true;
        }
        if (input != nullptr && input->getButton(static_cast<int>(nsInputBit::TEST), clInputDevice::BACKEND_ALL)) {
            m_child->kill();
            test = true;
        }
        if (m_attract_coin && coin != nullptr) {
            // The view lamp follows whether a start can be paid for, until the credit is taken.
            if (!credit && lamps != nullptr) {
                if (coin->checkCoin(0, clCoin::COST_START)) {
                    lamps->startViewLamp();
                } else {
                    lamps->endViewLamp();
                }
            }
            // The child lives on until the fade has reached black. This test stands before the
            // code that starts a fade, so a yield lies between the two.
            if ((credit || coinSeen) && FadeDone()) {
                m_child->kill();
                if (credit) {
                    if (clWorkSpace* work = clWorkSpace::getInstance()) {
                        work->initPlay();
                        work->initRace();
                    }
                }
            }
            // A coin that does not complete the price still ends the child, with RESULT_COIN, so
            // the title can react to it. With m_coin_keeps_child set, such a coin leaves the child
            // running.
            if (!m_coin_keeps_child && !coinSeen && coin->getCoin(0, false) > coinsAtEntry) {
                coinSeen = true;
                FadeOut();
            }
            if (!credit) {
                if (waitThreadCheckCoin(creditReady)) {
                    credit = true;
                    if (clSeqControl* control = clSeqControl::getInstance()) {
                        control->setDispAtrCoinFlag(false);
                    }
                    FadeOut();
                }
                // If the coins no longer cover the price, the button is not needed next time: the
                // coin that completes it again starts the credit.
                creditReady = creditReady && coin->checkCoin(0, clCoin::COST_START);
            }
        }
        if (battle != nullptr) {
            // A join-in comes before a called-off battle, and both kill the child at once without
            // a fade.
            if (CheckIncursion(*battle)) {
                battle->getMenuData().setEntryRequest(true);
                m_child->kill();
                setupIncursion();
                join = true;
            } else if (m_battle_watch && clBattleWaits(*battle).isCalledOff()) {
                m_child->kill();
                battle->setScene(SCENE_CALLED_OFF);
                calledOff = true;
            }
        }
        // Raises the flag in this very pass if the kill has already taken effect; otherwise the
        // line after the loop does it.
        if (!m_manager->isAlive(m_child)) {
            l_change = true;
        }
        yield();
    }
    l_change = true;
    clSeqControl* control = clSeqControl::getInstance();
    // Frame skipping is held off over the two yields of the changeover, then put back as it was.
    const bool frameSkip = control != nullptr && control->isFrameSkip();
    if (control != nullptr) {
        control->setFrameSkip(false);
    }
    // A missing bookkeeper reads 0 both times, so a rise proves that the instance used here
    // exists.
    if (BookCounter(clBookKeeping::COINT_COUNT) > coinCount ||
        BookCounter(clBookKeeping::SERVICE_COUNT) > serviceCount) {
        clBookKeeping::getInstance()->dump();
    }
    yield();
    // Must be null before the next request, because runProc builds nothing while a child is still
    // recorded.
    m_child = nullptr;
    if (clMenuInput* menu = clMenuInput::getInstance()) {
        menu->setEnable(false);
    }
    yield();
    if (control != nullptr) {
        control->setFrameSkip(frameSkip);
    }
    if (boardError) {
        return RESULT_BOARD_ERROR;
    }
    if (credit) {
        return RESULT_CREDIT;
    }
    if (test) {
        return RESULT_TEST;
    }
    if (join) {
        return RESULT_JOIN;
    }
    if (calledOff) {
        return RESULT_CALLED_OFF;
    }
    return coinSeen ? RESULT_COIN : RESULT_END;
}

// Makes waitThread's two cabinet checks once, without a child and without yielding. The board
// error comes first here as well.
int clSeqMainThread::cabinetCause_()
{
    if (clSystemJ8::isError() && !BoardErrorAtStart()) {
        return RESULT_BOARD_ERROR;
    }
    const clInputDevice* input = clInputDevice::getInstance();
    if (input != nullptr && input->getButton(static_cast<int>(nsInputBit::TEST), clInputDevice::BACKEND_ALL)) {
        return RESULT_TEST;
    }
    return RESULT_END;
}

// Decides whether a credit starts in this pass. It returns false until the price is covered and,
// with needStart, until the view button is newly pressed; only then does it call enoughCoin and
// play the voice.
bool clSeqMainThread::waitThreadCheckCoin(bool needStart)
{
    clCoin* coin = teSingleton<clCoin>::getInstance();
    if (coin == nullptr || !coin->checkCoin(0, clCoin::COST_START)) {
        return false;
    }
    if (needStart) {
        const clInputDevice* input = clInputDevice::getInstance();
        if (input == nullptr ||
            !input->getTrigger(static_cast<int>(nsInputBit::VIEW_CHANGE), clInputDevice::BACKEND_ALL)) {
            return false;
        }
        if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
            lamps->select(true);
        }
    }
    coin->enoughCoin(0, clCoin::COST_START);
    // Stops every id from 0 to 270, the last included. The voice, 122, lies in that range, so
    // playing it before the loop would cut it off.
    for (int id = 0; id <= ONESHOT_LAST; ++id) {
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(id));
    }
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(CREDIT_TAKEN_VOICE));
    return true;
}

// Serves what the run side has asked for: conversion, then release, then a new child, then the
// one-off task. Each cache request is cleared once handled, even when there is no cache, so it
// cannot come back in the next frame.
void clSeqMainThread::draw()
{
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    if (m_convert_request != 0) {
        if (cache != nullptr) {
            cache->convert(static_cast<unsigned int>(m_convert_request));
        }
        m_convert_request = 0;
    }
    if (m_free_convert_request != 0) {
        if (cache != nullptr) {
            cache->freeConvert(static_cast<unsigned int>(m_free_convert_request));
        }
        m_free_convert_request = 0;
    }
    runProc();
    if (m_task != nullptr) {
        m_task();
        m_task = nullptr;
    }
    // The join-in snapshot belongs to linked play, which this program does not run yet.
    m_snapshot_request = false;
}

// Builds the requested child. A request made while the old child is still recorded waits here
// until waitThread has cleared m_child.
void clSeqMainThread::runProc()
{
    if ((m_create == nullptr && m_create_with == nullptr) || m_child != nullptr) {
        return;
    }
    if (m_free_images) {
        if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
            for (int scene = 0; scene < IMAGE_SCENE_NUM; ++scene) {
                if (!IsKeptScene(scene)) {
                    images->freeScene(scene, false);
                }
            }
        }
    }
    l_count = 0;
    l_change = false;
    std::cout << "[Create Thread : " << m_name << "]" << std::endl;
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    const bool loading = cache != nullptr && cache->isStartLoad();
    const clFileCacheManager::emSplitType split = loading ? cache->getSplitLoad() : clFileCacheManager::SPLIT_WHOLE;
    // A load in progress is stopped while the disks are synced and the child is built, then
    // restarted with the split it had.
    if (loading) {
        cache->stop();
    }
    clAppSystem::syncDisks();
    if (clAppSystem* app = clAppSystem::getInstance()) {
        app->system(DROP_CACHES);
    }
    m_child = m_create != nullptr ? m_create(*m_manager) : m_create_with(*m_manager, m_argument);
    // Cleared even when the factory gave null, so a failed creation is not tried again and
    // waitThread can leave its loop.
    m_create = nullptr;
    m_create_with = nullptr;
    if (m_child != nullptr) {
        nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_FLOW_CHILD, m_child->getPThreadT());
    }
    if (loading) {
        cache->startLoad(split);
    }
}

void clSeqMainThread::setupIncursion()
{
    m_snapshot_request = true;
    // Outlasts the child that was killed for the join-in; run's teardown switches it off at the
    // latest.
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(true);
    }
}

// Records the request without creating anything; the child appears when draw next reaches runProc.
// Setting one kind of factory clears the other, so runProc has a single one to choose.
void clSeqMainThread::createThread(stFlowChild::tCreate factory, const char* name)
{
    std::strncpy(m_name, name, sizeof(m_name) - 1);
    m_create = factory;
    m_create_with = nullptr;
}

void clSeqMainThread::createThread(stFlowChild::tCreateWith factory, int argument, const char* name)
{
    std::strncpy(m_name, name, sizeof(m_name) - 1);
    m_create = nullptr;
    m_create_with = factory;
    m_argument = argument;
}

// Runs a child from its table entry and returns when it has ended, with waitThread's result. An
// entry that has only the int form, such as the time attack ranking, gets 0.
int clSeqMainThread::child_(emFlowChild child)
{
    const stFlowChild& entry = m_children->child[child];
    if (entry.create != nullptr) {
        createThread(entry.create, entry.name);
    } else {
        createThread(entry.createWith, 0, entry.name);
    }
    return waitThread();
}

// The counterpart of child_ for a chosen argument. An entry whose factory takes none is still run,
// and the argument is dropped.
int clSeqMainThread::childWith_(emFlowChild child, int argument)
{
    const stFlowChild& entry = m_children->child[child];
    if (entry.createWith != nullptr) {
        createThread(entry.createWith, argument, entry.name);
    } else {
        createThread(entry.create, entry.name);
    }
    return waitThread();
}

// Yields after setting the request so that draw can serve it before the flow goes on;
// requestFreeConverted_ does the same.
void clSeqMainThread::requestConvert_()
{
    m_convert_request = 255;
    yield();
}

void clSeqMainThread::requestFreeConverted_()
{
    m_free_convert_request = 255;
    yield();
}

void clSeqMainThread::releaseRaceTextures_()
{
    // The race's textures go with its own objects: the hook has nothing left to do.
    m_task = [] {};
    yield();
}

void clSeqMainThread::freeCache_()
{
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->freeAll();
    }
}

// Keeps the work space's join-in switch and the battle's play flag at the same value. Switching on
// needs a work space whose isIncursion is true, otherwise nothing changes; switching off has no
// such condition and clears the play flag even without a work space.
void clSeqMainThread::setIncursionFlag_(bool on)
{
    clWorkSpace* work = clWorkSpace::getInstance();
    if (on && (work == nullptr || !work->isIncursion())) {
        return;
    }
    if (work != nullptr) {
        work->setIncursionSwitch(on);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        battle->getMenuData().setPlayFlag(on);
    }
}

clSeqMainThread* seqMain(clFiberManager& manager) { return seqMainWith(manager, FlowChildren); }

clFiber* seqEndingTest(clFiberManager& manager) { return seqMain(manager); }

// Gives null when the manager cannot create the fiber. The manager is also passed on as run's
// argument. The flow has to be on the draw list, because its children are built from draw.
clSeqMainThread* seqMainWith(clFiberManager& manager, const stFlowChildTable& children)
{
    clSeqMainThread* flow = nullptr;
    if (!manager.createFiber(&flow, &manager)) {
        return nullptr;
    }
    flow->setChildren(children);
    manager.appendDrawList(flow);
    return flow;
}

unsigned int GetSeqMainSeqCount() { return l_count; }

// Answers with the name of the child last requested, or "unknown" while no flow exists.
const char* GetSeqMainSeqName() { return l_fiber != nullptr ? l_fiber->getChildName() : "unknown"; }

bool IsSeqMainChange() { return l_change; }
