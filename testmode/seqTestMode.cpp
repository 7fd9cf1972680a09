/*
 * Sets up the test mode as a fiber, drives it and takes it down. seqTestMode creates the fiber,
 * puts the game's shared objects into their test state, then hands the fiber its frame, the
 * earlier board state and the images before listing it for drawing. From then on run updates the
 * frame once a turn, and on leaving it saves the settings and requests the next sequence; the
 * destructor releases what is left. Singletons are tested for null before use, so the parts a
 * program runs without are skipped.
 */
#include "testmode/seqTestMode.h"

#include "audio/SndInterface.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clFlowService.h"
#include "common/system/nsThreadConf.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"
#include "race/clWorkSpace.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeMonitor.h"

namespace {

constexpr int RIVAL_SPEED_LEVEL = 1;

void Silence()
{
    for (int id = 0; id < nsAudio::ONESHOT_TYPE_MAX; ++id) {
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(id));
    }
    nsAudio::SNDStreamStop();
}

// Takes the credits out of play; the store keeps how many there were for the menu.
void TakeCredits()
{
    clCoin* coin = clCoin::getInstance();
    clTestModeManager* settings = clTestModeManager::getInstance();
    if (coin == nullptr || settings == nullptr) {
        return;
    }
    // The menu copies these counts when it is constructed, so they have to be stored before the
    // test-mode frame is made.
    const auto [coins, services] = coin->setTestMode(true, 0);
    settings->m_deleted_coin = coins;
    settings->m_deleted_service = services;
}

// The link and the battle state, when the program runs with them, go into their test
// state on the cabinet's seat: only the default menu and data records go out, so the
// other cabinets count this one out of their battles.
void EnterLinkTestState()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    if (settings == nullptr) {
        return;
    }
    // The stored id counts from 1 and the seat from 0: id 1 is seat 0.
    const int seat = settings->m_pcb_id - 1;
    if (clNetwork* link = clNetwork::getInstance()) {
        link->reset(seat, true, settings->m_is_battle);
        link->setConflictCheck(true);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        // Cleared before the flag and the seat are set, so that clearing cannot undo either.
        battle->clear();
        battle->setTestMode(true);
        battle->setPCBID(seat);
    }
}

void EnterTestState()
{
    Silence();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setEnemySpdIndex(RIVAL_SPEED_LEVEL);
    }
    TakeCredits();
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->setTestmode(true);
    }
    if (clFlowService* flow = clFlowService::getInstance()) {
        flow->clearBootErrors();
    }
    EnterLinkTestState();
}

enTestModeId FirstScreen()
{
    const clInputDevice* input = clInputDevice::getInstance();
    // The button is read once, at entry; pressing SERVICE later does not change the first screen.
    // Without an input device the top menu opens.
    const bool service =
        input != nullptr && input->getButton(static_cast<int>(nsInputBit::SERVICE), clInputDevice::BACKEND_ALL);
    return service ? TEST_MODE_INITIALIZE : TEST_MODE_TOP;
}

// Whether the I/O board had already failed when the frame loop started.
bool WasBoardErrorAtLoopStart()
{
    const clSeqControl* control = clSeqControl::getInstance();
    return control != nullptr && control->m_io_error;
}

}  // namespace

clSeqTestMode::clSeqTestMode() = default;

clSeqTestMode::~clSeqTestMode()
{
    // The frame goes first, so none of its screens is left to use the pattern images when they are
    // freed below.
    m_test_mode.reset();
    nsAudio::SNDStreamStop();
    if (clCoin* coin = clCoin::getInstance()) {
        coin->clear();
    }
    if (clBookKeeping* bookkeeping = clBookKeeping::getInstance()) {
        bookkeeping->dump();
    }
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (m_patterns_loaded && images != nullptr) {
        for (int image : clTestModeMonitor::PatternImages) {
            images->free(image, true);
        }
    }
}

void clSeqTestMode::setTestMode(std::unique_ptr<clTestMode> testMode) { m_test_mode = std::move(testMode); }

void clSeqTestMode::setBoardErrorAtLoopStart(bool failed) { m_board_error_at_loop_start = failed; }

void clSeqTestMode::loadPatterns()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    // The flag pairs one load with one free: a second call loads nothing, and the destructor frees
    // only after a load. Without an image manager it stays false.
    if (images == nullptr || m_patterns_loaded) {
        return;
    }
    for (int image : clTestModeMonitor::PatternImages) {
        images->load(image, false);
    }
    m_patterns_loaded = true;
}

void clSeqTestMode::run(void*)
{
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_FLOW, getPThreadT());
    while (m_test_mode->update()) {
        // Checked after the update, so a new error ends the loop in the same turn. When update
        // returns false instead, m_next keeps its initial SEQ_ID_MAIN.
        if (clSystemJ8::isError() && !m_board_error_at_loop_start) {
            m_next = SEQ_ID_JV_ERROR;
            break;
        }
        yield();
    }
    // Both ways out of the loop pass here, so settings are saved after a board error too. The
    // change of sequence is requested last, once saving and the coin counter are done.
    if (clTestModeManager* settings = clTestModeManager::getInstance()) {
        settings->dumpAllData();
    }
    if (clCoin* coin = clCoin::getInstance()) {
        coin->setTestMode(false, 0);
    }
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->change(m_next);
    }
}

void clSeqTestMode::draw() { m_test_mode->draw(); }

clSeqTestMode* seqTestMode(clFiberManager& manager)
{
    clSeqTestMode* sequence = nullptr;
    // Created before anything else is touched: with no free slot the game keeps its sound, credits
    // and link state.
    if (!manager.createFiber(&sequence, nullptr)) {
        return nullptr;
    }
    EnterTestState();
    // The fiber waits for its first turn, so its frame is made here, on the main thread.
    sequence->setTestMode(std::make_unique<clTestMode>(FirstScreen()));
    sequence->setBoardErrorAtLoopStart(WasBoardErrorAtLoopStart());
    sequence->loadPatterns();
    // Listed last, because draw uses the frame without a null test and so needs setTestMode to
    // have run.
    manager.appendDrawList(sequence);
    return sequence;
}
