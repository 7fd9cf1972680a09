/*
 * Runs a settings screen and a race by turns until the player leaves, then goes back to the top
 * menu. runSetting_ edits the work space until a row is decided; runRace_ then raises
 * m_start_request and yields, and draw, not run, creates the child race. m_child carries that race
 * from draw to waitThread_, which yields until the manager no longer reports it alive. The scene
 * must therefore be in the manager's draw list, or no race would ever start.
 */
#include "debug/clSeqTestRaceThread.h"

#include <algorithm>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clMenuInput.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"
#include "debug/DebugKeys.h"
#include "race/clWorkSpace.h"
#include "race/sound/clBikeSoundManager.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"

namespace {

constexpr float TEXT_X = 200.0f;
constexpr float TEXT_Y = 100.0f;
constexpr float ARROW_X = 160.0f;
// The arrow moves down by this much a row, so it stays level with the text only while this equals
// the line spacing of FONT_28. For "Exit", row 8, the arrow is at 100 + 28 * 8 = 324.
constexpr float ROW_HEIGHT = 28.0f;
constexpr int COURSE_MAX = clEffCourseType::NUM - 1;
constexpr int BIKE_MAX = clEffBikeType::NUM - 1;
constexpr int SETTLE_FRAMES = 2;

constexpr unsigned long DOWN_BIT = 0x40;
constexpr unsigned long UP_BIT = 0x80;
constexpr unsigned long DECIDE_BIT = 0x2;
// Tested through nsDebugKeys, unlike the three bits above, because the menu input is disabled
// before a race starts. 0x20 is 1 << 5, button 5.
constexpr int ABORT_BIT = 0x20;

// The values are line positions in settingText, so a new row needs its line at the same place
// there. "Exit" is EXIT_ROW, 8, and falls to the default case of changeSetting_.
enum enRow { ROW_MODE, ROW_COURSE, ROW_BIKE, ROW_TRANSMISSION, ROW_GHOST, ROW_TIMER, ROW_LOOP, ROW_WIN };

const char* const GameModeString[2] = {"SINGLE", "TIMEATTACK"};
const char* const TransmissionString[2] = {"AT", "MT"};

clMenuInput* MenuInput() { return clMenuInput::getInstance(); }

bool Pressed(unsigned long bit) { return MenuInput() != nullptr && MenuInput()->chkSW(bit); }

void EnableMenuInput(bool on)
{
    if (MenuInput() != nullptr) {
        MenuInput()->setEnable(on);
    }
}

void SetFade(float level)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr && frame->getFader() != nullptr) {
        frame->getFader()->setFade(level, level, 0.0f, true);
    }
}

// Needs an existing work space. The constructor and destructor test the instance themselves, so
// the scene can be made and deleted without one.
clWorkSpace& Work() { return *clWorkSpace::getInstance(); }

}  // namespace

clSeqTestRaceThread::clSeqTestRaceThread() : m_single(&seqRaceSingle), m_time_attack(&seqRaceTimeAttackTest)
{
    // Noted before create, after which it could no longer be told whether a menu input was there
    // already.
    m_made_menu_input = MenuInput() == nullptr;
    clMenuInput::create();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->initPlay();
    }
}

clSeqTestRaceThread::~clSeqTestRaceThread()
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setDebugTimer(false);
    }
    if (m_made_menu_input) {
        clMenuInput::destroy();
    }
}

void clSeqTestRaceThread::setRaceFactories(tRaceFactory single, tRaceFactory timeAttack)
{
    m_single = single;
    m_time_attack = timeAttack;
}

std::string clSeqTestRaceThread::settingText() const
{
    const clWorkSpace& work = Work();
    std::string text;
    text += std::string("Game Mode        : ") + GameModeString[m_game_mode] + '\n';
    text += std::string("Course           : ") + work.getCourse().getName() + '\n';
    text += std::string("Bike Type        : ") + work.getBikeType().getName() + '\n';
    // The comparison gives the index 0 or 1, so anything but manual reads "AT".
    text +=
        std::string("Transmission     : ") + TransmissionString[work.getTransmission() == TRANSMISSION_MANUAL] + '\n';
    text += std::string("Ghost            : ") + (work.isUseGhost() ? "Use" : "Not Use") + '\n';
    text += std::string("Timer            : ") + (work.isDebugTimer() ? "Non Count" : "Count") + '\n';
    text += "Single Loop      : " + std::to_string(work.getSingleLoop()) + '\n';
    text += "Single Win       : " + std::to_string(work.getSingleWin()) + '\n';
    text += "Exit";
    return text;
}

void clSeqTestRaceThread::run(void* manager)
{
    m_manager = static_cast<clFiberManager*>(manager);
    // Called once, ahead of the loop, so that the settings last from one race to the next.
    Work().initPlay();
    Work().setCourse(0);
    while (!m_exit_request) {
        runSetting_();
        // Deciding on "Exit" sets the request inside runSetting_, hence the second test before a
        // race starts.
        if (!m_exit_request) {
            runRace_();
        }
    }
    SetFade(1.0f);
    nsDebugKeys::backToTop();
}

void clSeqTestRaceThread::runSetting_()
{
    m_setting_shown = true;
    EnableMenuInput(true);
    SetFade(1.0f);
    for (;;) {
        // Down and up together cancel out, and the clamp stops the cursor at the first and last
        // row instead of wrapping round.
        m_row = std::clamp(m_row + (Pressed(DOWN_BIT) ? 1 : 0) - (Pressed(UP_BIT) ? 1 : 0), 0, EXIT_ROW);
        changeSetting_(MenuInput() != nullptr ? MenuInput()->getMoveCursor() : 0);
        if (Pressed(DECIDE_BIT)) {
            m_exit_request = m_row == EXIT_ROW;
            break;
        }
        yield();
    }
    // One more turn passes with the screen still shown before the input and the text go off.
    yield();
    EnableMenuInput(false);
    m_setting_shown = false;
    // The mode stays in m_game_mode while the screen is up and reaches the work space only here,
    // also when leaving by "Exit".
    Work().setGameMode(m_game_mode == 1 ? GAME_MODE_TIME_ATTACK : GAME_MODE_SINGLE);
}

void clSeqTestRaceThread::changeSetting_(int step)
{
    clWorkSpace& work = Work();
    // The transmission, ghost and timer rows go by the sign of step, so a step of 0 would
    // overwrite them: resting the cursor on the ghost row would turn the ghost off. The mode row
    // gives its present value back at 0 and may pass.
    if (step == 0 && m_row != ROW_MODE) {
        return;
    }
    switch (m_row) {
    case ROW_MODE:
        // From 0 a step of 1 gives 1, from 1 a step of -1 gives 0, and 1 + 1 = 2 still gives 1, so
        // both ends hold.
        m_game_mode = m_game_mode + step > 0 ? 1 : 0;
        break;
    case ROW_COURSE:
        work.setCourse(std::clamp(work.getCourse() + step, 0, COURSE_MAX));
        break;
    case ROW_BIKE:
        work.setBikeType(std::clamp(work.getBikeType() + step, 0, BIKE_MAX));
        break;
    case ROW_TRANSMISSION:
        work.setTransmission(step > 0 ? TRANSMISSION_MANUAL : TRANSMISSION_AUTOMATIC);
        break;
    case ROW_GHOST:
        // Here and on the timer row the negative step sets the flag, which the screen shows as
        // "Use" and "Non Count".
        work.setUseGhost(step < 0);
        break;
    case ROW_TIMER:
        work.setDebugTimer(step < 0);
        break;
    case ROW_LOOP:
        work.setSingleLoop(std::clamp(work.getSingleLoop() + step, 0, LOOP_MAX));
        break;
    case ROW_WIN:
        work.setSingleWin(std::clamp(work.getSingleWin() + step, 0, WIN_MAX));
        // Kept one ahead of the win count: 0 wins give 1, 99 wins give 100.
        work.setEnemySpdIndex(work.getSingleWin() + 1);
        break;
    default:
        break;
    }
}

void clSeqTestRaceThread::runRace_()
{
    SetFade(0.0f);
    Work().setBikeColor(1);
    // The yield gives draw its chance to create the child; waitThread_ called without it would
    // find m_child null and return at once.
    m_start_request = true;
    yield();
    waitThread_();
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setFrameSkip(false);
    }
}

void clSeqTestRaceThread::waitThread_()
{
    // A factory that returned null leaves no child, and the settings screen simply comes back.
    if (m_child == nullptr) {
        return;
    }
    while (m_manager->isAlive(m_child)) {
        if (nsDebugKeys::pressed(ABORT_BIT)) {
            if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
                sounds->stop();
            }
            // The abort does not leave the loop: the turns go on until the manager reports the
            // child gone, and only then is m_child dropped. m_exit_request then takes run to the
            // top menu instead of the settings.
            m_child->kill();
            m_exit_request = true;
        }
        yield();
    }
    m_child = nullptr;
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        yield();
    }
}

void clSeqTestRaceThread::createThread_()
{
    // Lowered first, so that the next draw does not start a second race.
    m_start_request = false;
    m_child = (m_game_mode == 1 ? m_time_attack : m_single)(*m_manager);
}

void clSeqTestRaceThread::draw()
{
    if (m_start_request) {
        createThread_();
    }
    if (!m_setting_shown) {
        return;
    }
    clSpriteFont text;
    text.setFontType(FONT_28);
    text.setPosition(TEXT_X, TEXT_Y);
    text.setString(settingText());
    text.draw();
    clSpriteFont arrow;
    arrow.setFontType(FONT_28);
    arrow.setPosition(ARROW_X, TEXT_Y + ROW_HEIGHT * static_cast<float>(m_row));
    arrow.setString(std::string("->"));
    arrow.draw();
}

clSeqTestRaceThread* seqTestRace(clFiberManager& manager)
{
    clSeqTestRaceThread* scene = nullptr;
    if (!manager.createFiber(&scene, &manager)) {
        return nullptr;
    }
    manager.appendDrawList(scene);
    return scene;
}
