/*
 * Runs the start-up checks as a state machine and draws three status lines between its steps.
 * run() alternates one piece of the remaining start-up work, one update() and one drawFrame(), so
 * no long wait may be placed inside a state. update() goes from save files to I/O board to clock,
 * and the fault flags it leaves behind choose the texts and colours in draw_(). The board starts
 * on a detached thread that talks to the boot only through a shared record, and the destructor
 * must see that thread finished before the boot goes.
 */
#include "seq/boot/seqBoot.h"

#include <GL/gl.h>
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/app/clStartUpSteps.h"
#include "common/file/FileUtil.h"
#include "common/file/clFileSaveSystem.h"
#include "common/io/clInputDevice.h"
#include "common/jvs/clSystemJ8.h"
#include "common/lua/clConfig.h"
#include "common/sprite/SpriteFontTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clAdjustmentService.h"
#include "common/system/clLog.h"
#include "common/system/clStartUpReport.h"
#include "common/system/teSingleton.h"
#include "common/util/clDate.h"
#include "race/clGhostManager.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/front/clErrorDisp.h"

// The I/O board worker's record, shared with its thread, which is never joined: it ends
// after setting its flags and may outlive the boot.
struct stCheckJVIO {
    // Not atomic because the worker never touches it: the boot's thread sets it before creating
    // the worker.
    bool started = false;
    std::atomic<bool> done{false};
    std::atomic<bool> fault{false};
    std::atomic<bool> cancel{false};
};

// Indexed by course number, so the order must follow the courses and there must be an entry for
// each one.
const char* const clSeqBoot::GhostFiles[5] = {
    "ghost/gh_syutokou.bin", "ghost/gh_yukimichi.bin", "ghost/gh_honmachi.bin",
    "ghost/gh_wangan.bin",   "ghost/gh_koujyou.bin",
};

namespace {

enum emColour { COLOUR_PLAIN, COLOUR_RED, COLOUR_GREEN };
// FILE_SKIPPED is neither of the other two: the callers then do not copy, merge or report the
// file.
enum emFileTest { FILE_SKIPPED = 0, FILE_BROKEN = 1, FILE_SOUND = 2 };

// The prefix lengths turn a listed path into the name the save system takes:
// "data/save/testmode/x.lua" less 10 characters is "testmode/x.lua". SAVE_PREFIX serves "save1/"
// as well, which is just as long.
constexpr int FACTORY_PREFIX = 10;  // "data/save/"
constexpr int SAVE_PREFIX = 6;      // "save0/"
constexpr int FRAME_WRAP = 40;
constexpr int BLINK_PHASES = 3;
constexpr int DOT_FRAMES = 8;
constexpr float LABEL_X = 500.0f;
constexpr int START_BIT = 0x2;
const char* l_board_port = nullptr;  // the configuration's
const float LineY[clSeqBoot::LINE_NUM] = {100.0f, 200.0f, 300.0f};
const float ResultX[clSeqBoot::LINE_NUM] = {692.0f, 612.0f, 596.0f};

int IsBreakFile(const std::string& path, std::size_t prefixLength)
{
    // The clock's settings are left out here because checkBackup_() checks and repairs them by
    // themselves.
    if (path.find(clSeqBoot::CLOCK_FACTORY_FILE) != std::string::npos) {
        return FILE_SKIPPED;
    }
    // The length is tested first: for a path under four characters, size() - 4 would wrap round
    // and compare() would throw. A leftover .tmp file is deleted on sight, so even a mere check
    // changes the folder.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".tmp") == 0) {
        Remove(path);
        return FILE_SKIPPED;
    }
    return clFileSaveSystem::isBreak(path.substr(prefixLength)) ? FILE_BROKEN : FILE_SOUND;
}

bool IsBreakPath(const std::string& folder, const std::string& pattern, std::size_t prefixLength)
{
    for (const std::string& path : GetFileLists(folder, pattern)) {
        // Stops at the first broken file, so .tmp files listed after it are not removed in this
        // pass.
        if (IsBreakFile(path, prefixLength) == FILE_BROKEN) {
            return true;
        }
    }
    return false;
}

// The port is the thread's own copy: the thread may outlive the boot and the configuration
// may be read again meanwhile.
void InitSystemThread(std::shared_ptr<stCheckJVIO> record, std::string port)
{
    const bool started = clSystemJ8::init(clConfig::isUseSystem(), port.c_str(), &record->cancel);
    // The order matters: `fault` is written before `done`, so a reader that has seen `done` set
    // can rely on `fault`.
    record->fault = !started;
    record->done = true;
}

constexpr int SPRITES = 255;

// The boot's font pages, held while it draws: it may come before the fonts of the whole
// run are loaded.
void HoldFont(bool hold)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    const stFontData& font = font_table[FONT_28];
    for (int page = 0; page < font.pageCount; ++page) {
        if (hold) {
            images->load(font.images[page], false);
        } else {
            images->free(font.images[page], true);
        }
    }
}

// With frames 0 to 39 this gives no dots for 0 to 7, one for 8 to 15 and four for 32 to 39.
std::string Dots(int frame) { return std::string(static_cast<std::size_t>(frame / DOT_FRAMES), '.'); }

}  // namespace

clSeqBoot::clSeqBoot() : m_jvio(std::make_shared<stCheckJVIO>()), m_sprites(std::make_unique<clSpriteManager>(SPRITES))
{
    // Pairs with HoldFont(false) in the destructor, which gives back the same pages.
    HoldFont(true);
    for (int line = 0; line < LINE_NUM; ++line) {
        for (auto* fonts : {&m_labels, &m_results}) {
            auto font = std::make_unique<clSpriteFont>(m_sprites.get());
            font->setFontType(FONT_28);
            font->setDatrums(3);
            (*fonts)[static_cast<std::size_t>(line)] = std::move(font);
        }
        m_labels[static_cast<std::size_t>(line)]->setPosition(LABEL_X, LineY[line]);
        m_results[static_cast<std::size_t>(line)]->setPosition(ResultX[line], LineY[line]);
    }
}

clSeqBoot::~clSeqBoot()
{
    // run() can return in any state on an exit request, so both the board worker and a ranking
    // reset may still be busy here; each is waited for before the members they work with go away.
    stopBoardStart_();
    m_ranking.wait();
    HoldFont(false);
}

void clSeqBoot::setBoardPort(const char* port) { l_board_port = port; }

void clSeqBoot::run(clStartUpSteps& rest)
{
    if (clImageResourceManager::getInstance() == nullptr) {
        return;
    }
    drawFrame(false);
    for (;;) {
        if (clInputDevice::isExitPending()) {
            return;
        }
        rest.runNext();
        // update() stands on the left so that it runs in each round, even while `rest` still has
        // work. Once finished it goes on returning true, so the checks may end long before `rest`
        // does.
        if (update() && rest.isDone()) {
            break;
        }
        drawFrame(false);
    }
    if (m_jvio_fault) {
        // The press that ended the wait is not seen again by the first screen.
        clInputDevice::getInstance()->update();
    }
    // The last picture is steady, so an error cannot be left in the dark phase of its blink.
    drawFrame(true);
}

// A connection still under way is called off, and its worker waited for: it ends at its
// next step.
void clSeqBoot::stopBoardStart_()
{
    // Without a worker nobody would ever set `done`, and the loop below would not end.
    if (!m_jvio->started) {
        return;
    }
    m_jvio->cancel = true;
    while (!m_jvio->done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool clSeqBoot::waitStart_()
{
    clInputDevice* input = clInputDevice::create();
    input->update();
    // An exit request (the window closed, Q, SIGTERM) ends the wait too: the frame loop
    // then ends the program on its first frame.
    return input->getTrigger(START_BIT, clInputDevice::BACKEND_ALL) || input->isExit();
}

void clSeqBoot::drawFrame(bool steady)
{
    glClear(GL_COLOR_BUFFER_BIT);
    m_sprites->begin();
    draw_(steady);
    m_sprites->end();
    m_sprites->draw();
    SDL_GL_SwapBuffers();
    clStartUpReport::notePicture();
}

// Takes at most one state change per call. The call that enters STATE_DONE still returns false, so
// run() draws a frame with the final results before the next call reports the end.
bool clSeqBoot::update()
{
    switch (m_state) {
    case STATE_BACKUP:
        if (checkBackup_()) {
            if (!m_jvio->started) {
                m_jvio->started = true;
                const std::string port = l_board_port != nullptr ? l_board_port : clConfig::getBoardPort();
                std::thread(InitSystemThread, m_jvio, port).detach();
            }
            m_state = STATE_JVIO;
        }
        return false;
    case STATE_JVIO:
        // Polled rather than joined, so the dots keep moving while the board connects.
        if (checkJVIO_()) {
            m_state = STATE_CLOCK;
        }
        return false;
    case STATE_CLOCK:
        checkClock_();
        // Only a board fault holds the boot for START; backup and clock faults are shown and
        // passed over.
        m_state = m_jvio_fault ? STATE_WAIT_START : STATE_DONE;
        return false;
    case STATE_WAIT_START:
        if (waitStart_()) {
            m_state = STATE_DONE;
        }
        return false;
    default:
        return true;
    }
}

bool clSeqBoot::checkJVIO_()
{
    if (!m_jvio->done) {
        return false;
    }
    m_jvio_fault = m_jvio->fault;
    if (m_jvio_fault) {
        Log() << "JV I/O ERROR : the I/O board did not start\n";
    }
    return true;
}

// Goes through its steps one call at a time: 0 checks the files, 1 waits for a ranking reset, 2
// checks the ghosts, 3 waits again and 4 finishes. That is at least five calls. isDone() has to be
// true when no reset was started too, or step 1 would never pass.
bool clSeqBoot::checkBackup_()
{
    switch (m_backup_step) {
    case 0: {
        bool fault = false;
        // A broken file is not merged at all. Either failure puts back the factory copy and counts
        // as a fault, even when that copy succeeds.
        if (clFileSaveSystem::isBreak(CLOCK_FILE) || !clFileSaveSystem::marge(CLOCK_FILE)) {
            clFileSaveSystem::copyFromData(CLOCK_FACTORY_FILE, CLOCK_FILE);
            fault = true;
        }
        // The call comes before `|| fault` on purpose: the other way round, a fault in the clock
        // file would skip the repair of all the other files.
        fault = !checkBackupTestmode_() || fault;
        // Besides testing, this hands m_ranking the list of damaged courses, so it must come
        // before start().
        if (!checkBackupRanking_()) {
            m_backup_fault = true;
            m_ranking.start();
        } else if (fault) {
            m_backup_fault = true;
        }
        clErrorDisp::setBackupError(m_backup_fault);
        m_backup_step = 1;
        return false;
    }
    case 1:
    case 3:
        if (m_ranking.isDone()) {
            m_backup_step += 1;
        }
        return false;
    case 2:
        // A ghost much older than its course's best monthly time (a month's best whose
        // ghost was renamed into place with its race-end file time, after a long name
        // entry) puts back only the course's default ghost: the rankings are sound.
        for (int course = 0; course < clEffCourseType::NUM; ++course) {
            if (clGhostManager::dataInitDependTimeDiff(course)) {
                clGhostManager::dataInitialize(course);
                m_backup_fault = true;
                // Step 0 may already have reported no fault, so the flag is sent again.
                clErrorDisp::setBackupError(true);
            }
        }
        m_backup_step = 3;
        return false;
    default:
        // Back to 0, so that another call would begin the checks afresh.
        m_backup_step = 0;
        return true;
    }
}

// Walks the factory files and tests the save of the same name for each. A broken save is replaced
// and reported. A sound one is merged, and if that fails it is replaced too, but reported only
// when the copy fails as well: failed merge and good copy still return true.
bool clSeqBoot::checkBackupTestmode_()
{
    bool sound = true;
    for (const std::string& path : GetFileLists(FACTORY_FOLDER, "")) {
        const int test = IsBreakFile(path, FACTORY_PREFIX);
        const std::string name = path.substr(FACTORY_PREFIX);
        if (test == FILE_BROKEN) {
            clFileSaveSystem::copyFromData(path, name);
            sound = false;
        } else if (test == FILE_SOUND && !clFileSaveSystem::marge(name) &&
                   !clFileSaveSystem::copyFromData(path, name)) {
            sound = false;
        }
    }
    return sound;
}

bool clSeqBoot::checkBackupRanking_()
{
    clClearRankingData::tCourses broken;
    // When the ranking data as a whole fails, each course is marked for reset and the files are
    // not looked at one by one.
    if (!clRankingDataManager::checkBoot()) {
        broken.fill(true);
        m_ranking.setCourses(broken);
        return false;
    }
    bool any = false;
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        char pattern[16];
        // For course 3 the pattern is "3-*". A broken ranking file in either save folder, or a
        // broken ghost, is enough to mark the course, and the later tests are then skipped.
        std::snprintf(pattern, sizeof(pattern), "%d-*", course);
        const bool bad = IsBreakPath("save0/ranking/", pattern, SAVE_PREFIX) ||
                         IsBreakPath("save1/ranking/", pattern, SAVE_PREFIX) ||
                         clFileSaveSystem::isBreak(GhostFiles[course]);
        broken[static_cast<std::size_t>(course)] = bad;
        any = any || bad;
    }
    m_ranking.setCourses(broken);
    return !any;
}

// The result is true in each case; a fault travels through m_clock_fault and the error list
// instead. A year of 1999 or less counts as a lost clock, which is set to a fixed time so that the
// game has a usable date.
bool clSeqBoot::checkClock_()
{
    clDate now;
    now.setSystemTime();
    if (now.getYear() >= 2000) {
        return true;
    }
    clDate reset;
    reset.setStringTime("010100002000");
    SetHardwareClock(reset);
    clErrorDisp::setClockError(true);
    m_clock_fault = true;
    return true;
}

void clSeqBoot::setLine_(int line, const std::string& label, const std::string& result, int colour, bool visible)
{
    const auto index = static_cast<std::size_t>(line);
    m_labels[index]->setString(label);
    m_results[index]->setString(result);
    m_visible[index] = visible;
    const float on = 0.99609375f;
    // A hidden error is still drawn, with alpha 0, so getResult() returns "ERROR" while
    // isResultVisible() is false. `visible` has no effect on the other colours.
    if (colour == COLOUR_RED) {
        m_results[index]->setModulateColor(on, 0.0f, 0.0f, visible ? on : 0.0f);
    } else if (colour == COLOUR_GREEN) {
        m_results[index]->setModulateColor(0.0f, on, 0.0f, on);
    } else {
        m_results[index]->setModulateColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_results[index]->setOffsetColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_labels[index]->draw();
    // An empty result is stored but not drawn, which also clears what getResult() gave for the
    // frame before.
    if (!result.empty()) {
        m_results[index]->draw();
    }
}

void clSeqBoot::draw_(bool steady)
{
    m_frame += 1;
    if (m_frame == FRAME_WRAP) {
        m_frame = 0;
        m_blink = (m_blink + 1) % BLINK_PHASES;
    }
    // Each phase lasts 40 frames and phase 2 is the dark one: an error shows for 80 frames and is
    // hidden for 40.
    const bool shown = steady || m_blink < 2;
    const std::string dots = Dots(m_frame);
    if (m_state == STATE_BACKUP) {
        // "INIT" appears once step 0 or 2 has found damage; until then frame 17, for example,
        // gives "CHECKING..".
        setLine_(0, "BACKUP DATA ", (m_backup_fault ? "INIT" : "CHECKING") + dots, COLOUR_PLAIN, true);
    } else if (m_backup_fault) {
        setLine_(0, "BACKUP DATA ", "ERROR", COLOUR_RED, shown);
    } else {
        setLine_(0, "BACKUP DATA ", "OK", COLOUR_GREEN, true);
    }
    if (m_jvio_fault) {
        setLine_(1, "JV I/O ", "ERROR", COLOUR_RED, shown);
    } else if (m_state == STATE_BACKUP) {
        setLine_(1, "JV I/O WAIT", "", COLOUR_PLAIN, true);
    } else if (m_state == STATE_JVIO) {
        setLine_(1, "JV I/O INIT" + dots, "", COLOUR_PLAIN, true);
    } else {
        setLine_(1, "JV I/O ", "OK", COLOUR_GREEN, true);
    }
    if (m_clock_fault) {
        setLine_(2, "CLOCK ", "ERROR", COLOUR_RED, shown);
    } else if (m_state <= STATE_JVIO) {
        setLine_(2, "CLOCK WAIT", "", COLOUR_PLAIN, true);
    } else if (m_state == STATE_CLOCK) {
        setLine_(2, "CLOCK CHECKING" + dots, "", COLOUR_PLAIN, true);
    } else {
        setLine_(2, "CLOCK ", "OK", COLOUR_GREEN, true);
    }
}

std::string clSeqBoot::getLabel(int line) const
{
    const std::wstring& text = m_labels[static_cast<std::size_t>(line)]->getString();
    // Narrows character by character, which is enough for the plain ASCII texts draw_() sets.
    return {text.begin(), text.end()};
}

std::string clSeqBoot::getResult(int line) const
{
    const std::wstring& text = m_results[static_cast<std::size_t>(line)]->getString();
    return {text.begin(), text.end()};
}

bool clSeqBoot::isResultVisible(int line) const { return m_visible[static_cast<std::size_t>(line)]; }

void seqBoot(clStartUpSteps& rest)
{
    nsLifecycle::note('+', "seqBoot");
    clAdjustmentService::ResetWhenAdjusting();
    clSeqBoot boot;
    // The boot is local, so its destructor ends the board worker and gives back the font before
    // this returns, also after an exit request.
    boot.run(rest);
}

void seqBoot()
{
    clStartUpSteps none;
    seqBoot(none);
}
