#include "common/seq/clSeqControl.h"

#include <SDL.h>

#include <array>
#include <cmath>

#include "common/app/AppMain.h"
#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileSaveSystem.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "common/io/clCoin.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clMenuInput.h"
#include "common/io/clTestDrive.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "common/seq/PreLoad.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/clFlowService.h"
#include "common/system/clLinkService.h"
#include "common/system/clLog.h"
#include "common/system/clMenuService.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clRaceService.h"
#include "common/system/clSequenceSetUpService.h"
#include "common/system/clSimpleTimer.h"
#include "common/system/clSoundService.h"
#include "common/system/clStartUpReport.h"
#include "common/system/nsThreadConf.h"

namespace {

const char* const DROP_CACHES_ALL = "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'";

// Adds the time its scope takes, on the frame loop's clock, to a time slot of this
// frame's statistics; nothing without a performance monitor.
class clFrameSlotTimer {
public:
    clFrameSlotTimer(clClockSource& clock, clPerformanceMonitor::emFrameSlot slot)
        : m_clock(clPerformanceMonitor::getInstance() != nullptr ? &clock : nullptr),
          m_slot(slot),
          m_start(m_clock != nullptr ? m_clock->now() : 0.0)
    {
    }
    ~clFrameSlotTimer()
    {
        if (m_clock != nullptr) {
            clPerformanceMonitor::addTime(m_slot, m_clock->now() - m_start);
        }
    }
    clFrameSlotTimer(const clFrameSlotTimer&) = delete;
    clFrameSlotTimer& operator=(const clFrameSlotTimer&) = delete;

private:
    clClockSource* m_clock;
    clPerformanceMonitor::emFrameSlot m_slot;
    double m_start;
};

// The operator's free-play setting; off while no settings store exists.
bool IsFreePlay()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    return settings != nullptr && settings->m_free_play;
}

// The credits a play costs, as the race state tells the credit display; 0 without one.
int CreditCost()
{
    const clRaceService* race = clRaceService::getInstance();
    return race != nullptr ? race->getCreditCost() : 0;
}

// Whether the credit display is drawn: while the race state shows it, unless the
// configuration erases the attract loop's 2D. Never without a race state.
bool IsCreditShown()
{
    const clRaceService* race = clRaceService::getInstance();
    return race != nullptr && race->isDispCredit() && !clConfig::isEraseAttract2D();
}

// Update-only frames the soak-test input asks for after each drawn frame.
int SoakTestSkipFrames()
{
    const clTestDrive* drive = clTestDrive::getInstance();
    return drive != nullptr ? drive->getSkipFrame() : 0;
}

}  // namespace

clSeqControl::clSeqControl(const stSeqCreatorTable& creators, clClockSource& clock)
    : m_creators(creators), m_clock(clock)
{
    m_credit_disp = std::make_unique<stCreditDisplay>();
    m_credit_disp->start();
    // Made here when start-up has not made it; start-up deletes it either way.
    clTestModeManager::create();
    clHandleSetting::init();
    SoundUpdateTimer.clear();
    clInputDevice::create();
    if (clLightControl::getInstance() == nullptr) {
        m_lights = std::make_unique<clLightControl>();
    }
    if (clRaceService* race = clRaceService::getInstance()) {
        race->createRankingData();
    }
    clCoin::create();
    if (clLampSwitch::getInstance() == nullptr) {
        m_lamps = std::make_unique<clLampSwitch>();
    }
    if (clConfig::isTexturePreLoad() || NetworkMode != 0) {
        PreLoad();
    }
    if (clFlowService* flow = clFlowService::getInstance()) {
        m_front_disp = flow->createFrontDisp();
    }
    if (clSequenceSetUpService* sequences = clSequenceSetUpService::getInstance()) {
        sequences->setUp();
    }
    setUpCoin_();
    m_seq_id = SEQ_ID_MAIN;
}

clSeqControl::~clSeqControl()
{
    m_front_disp.reset();
    m_lamps.reset();
    clCoin::destroy();
    if (clRaceService* race = clRaceService::getInstance()) {
        race->destroyRankingData();
    }
    m_lights.reset();
    clInputDevice::destroy();
    m_credit_disp.reset();
}

void clSeqControl::setUpCoin_()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    clCoin* coin = clCoin::getInstance();
    coin->setFreePlay(settings->m_free_play);
    coin->setCost(clCoin::COST_START, settings->m_game_cost);
    coin->setCost(clCoin::COST_CONTINUE, settings->m_continue_cost);
    coin->setTestMode(false, 0);
    m_credit_disp->freePlay = settings->m_free_play;
}

void clSeqControl::setDispNetworkPopErrorFlag(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setDispErrorNetworkPopFlag(on);
    }
}

void clSeqControl::setDispNetworkErrorFlag(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setDispErrorNetworkFlag(on);
    }
}

void clSeqControl::setDispCoinErrorFlag(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setDispErrorCoinFlag(on);
    }
}

void clSeqControl::setDispAtrCoinFlag(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setDispAtrCoinFlag(on);
    }
}

void clSeqControl::setDispIncursionFlag(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setDispIncursionFlag(on);
    }
}

void clSeqControl::setDispTitleBattleMessage(bool on)
{
    if (m_front_disp != nullptr) {
        m_front_disp->setTitleBattleMessage(on);
    }
}

bool clSeqControl::isDispIncursion() const { return m_front_disp != nullptr && m_front_disp->isDispIncursion(); }

void clSeqControl::change(enSeqId id)
{
    m_use_frame_buffer = true;
    m_kill_request = true;
    m_seq_id = id;
}

void clSeqControl::run()
{
    m_io_error = clSystemJ8::isError();
    const int holdLength = clConfig::getFrameSkipCount();
    while (startSequence_()) {
        while (runFrame_(holdLength)) {
        }
    }
}

bool clSeqControl::startSequence_()
{
    if (m_seq_id < 0 || m_seq_id >= SEQ_ID_MAX) {
        return false;
    }
    clAppSystem::syncDisks();
    if (clAppSystem* app = clAppSystem::getInstance()) {
        app->system(DROP_CACHES_ALL);
    }
    m_creators.entry[m_seq_id](*this);
    return true;
}

// One drawn frame, its pacing and the update-only frames that follow it; false when no
// sequence is left.
bool clSeqControl::runFrame_(int holdLength)
{
    clSimpleTimer frame(m_clock);
    frame.restart();
    const double t0 = frame.start;
    if (!runBase_(false)) {
        return false;
    }
    confineStrayThreads_();
    for (int extra = 0; extra < SoakTestSkipFrames(); ++extra) {
        if (!runBase_(true)) {
            return false;
        }
    }
    const double elapsed = m_clock.now() - t0;
    if (elapsed <= PAD_LIMIT_SECONDS) {
        sleepRest_(static_cast<float>(FRAME_SECONDS - elapsed));
    }
    const double frameSeconds = m_clock.now() - frame.start;
    const bool slowFrame = m_frame_skip && static_cast<float>(frameSeconds - SKIP_THRESHOLD_SECONDS) > 0.0f;
    updateSkip_(frameSeconds, holdLength);
    int updateOnly = 0;
    if (m_skip_hold > 0) {
        m_skip_hold -= 1;
        updateOnly = m_skip_count;
    }
    if (slowFrame) {
        updateOnly = m_skip_count;
    }
    if (updateOnly >= 1) {
        return catchUp_(updateOnly, frameSeconds);
    }
    return true;
}

void clSeqControl::confineStrayThreads_()
{
    if (--m_frames_to_confine > 0) {
        return;
    }
    m_frames_to_confine = CONFINE_EVERY_FRAMES;
    nsThreadConf::confineStrayThreads();
}

void clSeqControl::updateSkip_(double frameSeconds, int holdLength)
{
    if (!m_frame_skip) {
        m_skip_hold = 0;
        m_skip_count = 0;
        return;
    }
    const float over = static_cast<float>(frameSeconds - SKIP_THRESHOLD_SECONDS);
    if (over > 0.0f) {
        m_skip_count = 1 + static_cast<int>(std::trunc(over / FRAME_SECONDS));
        m_skip_hold = holdLength;
    }
}

// Runs the update-only frames after a drawn frame of `drawnFrameSeconds`, then sleeps
// so that they and the drawn frame fill their share of frames together.
bool clSeqControl::catchUp_(int frames, double drawnFrameSeconds)
{
    clSimpleTimer catchUp(m_clock);
    catchUp.restart();
    for (int i = 0; i < frames; ++i) {
        const bool alive = runBase_(true);
        if (!m_frame_skip) {
            return true;
        }
        if (!alive) {
            return false;
        }
    }
    catchUp.stop();
    sleepRest_(static_cast<float>((frames + 1) * static_cast<double>(FRAME_SECONDS) -
                                  (drawnFrameSeconds + catchUp.total)));
    return true;
}

void clSeqControl::sleepRest_(float seconds) { SleepSecondsF(m_clock, seconds); }

bool clSeqControl::runBase_(bool skip)
{
    const bool alive = stepFrame_(skip);
    if (clLinkService* link = clLinkService::getInstance()) {
        const clFrameSlotTimer sending(m_clock, clPerformanceMonitor::TIME_NET);
        link->flushBuffer();
    }
    return alive;
}

bool clSeqControl::stepFrame_(bool skip)
{
    // The grid holds one frame's diagnostics from here until the next frame starts, so
    // that whoever looks at the finished frame reads them.
    clConsole::Clear();
    {
        const clFrameSlotTimer job(m_clock, clPerformanceMonitor::TIME_JOB);
        updateSystem_();
    }
    if (!skip) {
        glClearDepth(1.0);
        // A composed frame covers the whole window; draw_ clears it when it does not.
        if (m_seq_id != SEQ_ID_MAIN && !composes_()) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    if (m_kill_request) {
        m_kill_request = false;
        killAll();
    }
    if (!getMember()) {
        return false;
    }
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr) {
        frame->beginSprite();
    }
    {
        const clFrameSlotTimer job(m_clock, clPerformanceMonitor::TIME_JOB);
        updateSequence_();
    }
    if (skip) {
        pruneDrawList();
        if (frame != nullptr) {
            frame->endSprite();
        }
    } else {
        const clFrameSlotTimer drawing(m_clock, clPerformanceMonitor::TIME_DRAW);
        drawChecked_();
    }
    {
        const clFrameSlotTimer console(m_clock, clPerformanceMonitor::TIME_CONSOLE);
        updateDebug_();
    }
    if (skip) {
        return true;
    }
    if (clFileSaveSystem::isSave()) {
        clAppSystem::syncDisks();
        clFileSaveSystem::clearSaveFlag();
    }
    if (m_drawn_frame_hook) {
        m_drawn_frame_hook();
    }
    {
        const clFrameSlotTimer swap(m_clock, clPerformanceMonitor::TIME_SWAP);
        SDL_GL_SwapBuffers();
    }
    clStartUpReport::notePicture();
    GLClearMatrix();
    if (clPerformanceMonitor* monitor = clPerformanceMonitor::getInstance()) {
        monitor->rollOver();
    }
    return true;
}

void clSeqControl::updateSystem_()
{
    clInputDevice* input = clInputDevice::getInstance();
    clCoin* coin = teSingleton<clCoin>::getInstance();
    clLampSwitch* lamps = clLampSwitch::getInstance();
    // The joystick's SERVICE; the board's service credits come through the coin counters.
    const int service = static_cast<int>(nsInputBit::SERVICE);
    if (input != nullptr && coin != nullptr && input->getTrigger(service, clInputDevice::BACKEND_JOYPAD) &&
        !IsFreePlay()) {
        coin->addService(0, 1);
    }
    if (lamps != nullptr) {
        lamps->update();
    }
    if (coin != nullptr) {
        coin->update();
    }
    j8JvioClearTestSwitch();
    if (input != nullptr) {
        input->update();
        if (input->isExit()) {
            // An orderly end: the sequences are killed and run returns to main, which
            // shuts down and saves the operator's counts. Asked again every frame until
            // the loop ends: a sequence still waiting for its first turn (one made in the
            // frame of the request, as the first one is when the request came during
            // start-up) outlives that frame's kill, and a sequence may still ask for
            // another id.
            change(SEQ_ID_MAX);
        }
    }
    if (clMenuInput* menu = clMenuInput::getInstance()) {
        menu->exec();
    }
    if (clLinkService* link = clLinkService::getInstance()) {
        link->update();
    }
    if (m_battle_delay != 0) {
        m_battle_delay -= 1;
    }
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->update();
    }
    SoundUpdateTimer.restart();
    if (clMenuService* menu = clMenuService::getInstance()) {
        menu->update();
    }
    if (clTestDrive* drive = clTestDrive::getInstance()) {
        drive->update();
    }
    // The sound-stop key silences the race's bike sounds and nothing more: the frame
    // loop goes on.
    clRaceService* race = clRaceService::getInstance();
    if (input != nullptr && race != nullptr &&
        input->getTrigger(static_cast<int>(nsInputBit::SOUND_STOP), clInputDevice::BACKEND_ALL)) {
        race->stopBikeSounds();
    }
}

void clSeqControl::updateSequence_()
{
    clFiberManager::run();
    const clCoin* coin = teSingleton<clCoin>::getInstance();
    m_credit_disp->showNumbers(coin->getCoin(0, false), CreditCost());
    m_credit_disp->selectRow(IsFreePlay());
    m_credit_disp->anime.update();
    if (m_front_disp != nullptr) {
        m_front_disp->update();
    }
}

// Draws one frame: the sequences into the sequence buffer (a 3D scene composes itself
// into the main buffer), the in-menu overlay, the fader and both sprite lists over it,
// then the finished picture onto the screen's back buffer.
void clSeqControl::draw_()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame == nullptr) {
        drawList();
        return;
    }
    if (m_use_frame_buffer) {
        frame->bindSequence();
    }
    drawList();
    if (clMenuService* menu = clMenuService::getInstance()) {
        menu->draw();
    }
    if (m_front_disp != nullptr) {
        m_front_disp->draw();
    }
    frame->drawFader();
    if (IsCreditShown()) {
        m_credit_disp->anime.draw();
    }
    frame->endFrame(m_use_frame_buffer);
    // A stopped frame puts nothing on the window, which shows black then.
    if (m_use_frame_buffer && frame->isStopped() && m_seq_id != SEQ_ID_MAIN) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void clSeqControl::drawChecked_()
{
    const std::array<int, 2> before = GLViewMatrixRecords();
    draw_();
    const std::array<int, 2> after = GLViewMatrixRecords();
    if (after == before) {
        return;
    }
    if (m_unbalanced_draws == 0) {
        Log() << "matrix stacks left changed by a frame's drawing - projection records " << before[0] << " to "
              << after[0] << ", modelview records " << before[1] << " to " << after[1] << '\n';
    }
    m_unbalanced_draws += 1;
}

bool clSeqControl::composes_() const { return m_use_frame_buffer && clGraphicFrame::getInstance() != nullptr; }
