/*
 * Lets the developer choose race settings and start one screen with them as a child fiber. run()
 * alternates between menu_(), which returns once a row that is not a setting is decided, and
 * waiting for the child. startChild_() writes the settings to the work space and raises
 * m_start_request; the next draw() calls createChild_(), which lowers it and makes the child.
 * run() needs the fiber manager as its argument, since the children are created through it.
 */
#include "debug/clSeqDebugOrbisten.h"

#include <string>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/lua/clLuaObject.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "debug/DebugKeys.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"

namespace {

constexpr int SPRITE_CAPACITY = 1024;
constexpr float LIST_X = 100.0f;
constexpr float LIST_Y = 80.0f;
constexpr float CURSOR_X = 70.0f;
constexpr float ROW_HEIGHT = 20.0f;
constexpr float VALUE_X = 380.0f;
constexpr float DEMO_LIST_X = 680.0f;
constexpr float DEMO_LIST_Y = 120.0f;
constexpr float OPENING_SECONDS = 0.16666667f;
// Matches OPENING_SECONDS at 60 frames a second: 0.16666667 * 60 = 10.
constexpr int OPENING_FRAMES = 10;
constexpr int GRID_COURSES = 5;
constexpr int GRID_SLOTS = 4;
const char* const GRID_SCRIPT = "data/lua/battleDefaultPos.lua";

constexpr int BUTTON_0_BIT = 0x1;

constexpr int UP_SOUND = 140;
constexpr int DOWN_SOUND = 130;
constexpr int BUTTON_0_SOUND = 121;
constexpr int SETTING_SOUND = 127;
constexpr int ODD_ROW_SOUND = 126;
constexpr int EVEN_ROW_SOUND = 125;

const char* const CourseText[clEffCourseType::NUM] = {"[HIGHWAY]", "[SNOW ROAD]", "[TOWN]", "[COAST HIGHWAY]",
                                                      "[FACTORY]"};
const char* const BikeText[clEffBikeType::NUM] = {"[NAKED]", "[SUPER SPORTS]", "[BIG SCOOTER]", "[AMERICAN]",
                                                  "[MOTARD]"};
const char* const BonusText[clSeqDebugOrbisten::BONUS_NUM] = {"[NORMAL]", "[BONUS]"};

void Play(int sound) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(sound)); }

clFader* Fader()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getFader() : nullptr;
}

void ClearFade()
{
    if (clFader* fader = Fader()) {
        fader->setFade(1.0f, 1.0f, 0.0f, true);
    }
}

// `value` + `step` wrapped into 0..count - 1; 0 when there is nothing to choose from.
int Wrapped(int value, int step, int count)
{
    // Guards the remainder below against a division by zero.
    if (count <= 0) {
        return 0;
    }
    // The remainder of a negative number is negative in C++, hence the added count: value 0, step
    // -1, count 5 gives -1, then 4. Value 4, step 1 gives 0.
    return ((value + step) % count + count) % count;
}

// The play-demo records the number chooses from: none without the manager.
int DemoCount() { return clPlayDemoManager::getInstance() != nullptr ? clPlayDemoManager::DATA_NUM : 0; }

std::string ListText(const stOrbistenRow* rows)
{
    std::string text;
    for (int row = 0; row < ORBISTEN_ROW_NUM; ++row) {
        text += rows[row].label;
        text += '\n';
    }
    return text;
}

}  // namespace

clSeqDebugOrbisten::clSeqDebugOrbisten()
{
    m_sprites = std::make_unique<clSpriteManager>(SPRITE_CAPACITY);
    for (int i = 0; i < TEXT_NUM; ++i) {
        // The demo list and the goal rank are built without a sprite list; the other texts take
        // the menu's own, which must therefore exist before this loop.
        const bool ownList = i != TEXT_DEMO_LIST && i != TEXT_GOAL_RANK;
        m_texts[i] = std::make_unique<clSpriteFont>(ownList ? m_sprites.get() : nullptr);
        m_texts[i]->setFontType(FONT_20);
    }
    nsAudio::SNDStreamStop();
    m_texts[TEXT_LABELS]->setPosition(LIST_X, LIST_Y);
    m_texts[TEXT_LABELS]->setString(ListText(m_rows));
    m_texts[TEXT_CURSOR]->setString(std::string("->"));
    m_texts[TEXT_COURSE]->setPosition(VALUE_X, LIST_Y);
    m_texts[TEXT_BIKE]->setPosition(VALUE_X, LIST_Y + ROW_HEIGHT);
    m_texts[TEXT_BONUS]->setPosition(VALUE_X, LIST_Y + 2 * ROW_HEIGHT);
    m_texts[TEXT_DEMO_LIST]->setPosition(DEMO_LIST_X, DEMO_LIST_Y);
    // Values line up with their labels by row number: row n sits at 80 + 20n, so the bonus on row
    // 2 is at 120.
    m_texts[TEXT_DEMO_NUMBER]->setPosition(VALUE_X, LIST_Y + ORBISTEN_PLAY_DEMO_ROW * ROW_HEIGHT);
    m_texts[TEXT_GOAL_RANK]->setPosition(VALUE_X, LIST_Y + ORBISTEN_GOAL_DEMO_ROW * ROW_HEIGHT);
    if (const clPlayDemoManager* demos = clPlayDemoManager::getInstance()) {
        m_texts[TEXT_DEMO_LIST]->setString(demos->getMemberString());
    }
    // Fills the value column once at the start, as menu_() refreshes it only after a change.
    showValues_();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setSingleWin(0);
    }
    readGridScript_();
}

clSeqDebugOrbisten::~clSeqDebugOrbisten()
{
    // The texts go before the sprite list that most of them point to.
    for (std::unique_ptr<clSpriteFont>& text : m_texts) {
        text.reset();
    }
    m_sprites.reset();
}

void clSeqDebugOrbisten::readGridScript_()
{
    clLuaObject script;
    script.load(GRID_SCRIPT);
    if (script.isFailed()) {
        return;
    }
    for (int course = 0; course < GRID_COURSES; ++course) {
        for (int slot = 0; slot < GRID_SLOTS; ++slot) {
            for (const char* name : {"getOffsetX", "getOffsetZ"}) {
                // The function name is put together from the prefix, course and slot: course 2,
                // slot 3 calls getOffsetX23 and getOffsetZ23. finish() follows only a call that
                // succeeded.
                if (script.call("%s%d%d", name, course, slot)) {
                    script.finish();
                }
            }
        }
    }
}

// Every wait in run() and menu_() goes through here, so the texts are updated once per turn, also
// while a child runs.
void clSeqDebugOrbisten::yield()
{
    for (std::unique_ptr<clSpriteFont>& text : m_texts) {
        text->update();
    }
    clFiber::yield();
}

void clSeqDebugOrbisten::run(void* manager)
{
    m_manager = static_cast<clFiberManager*>(manager);
    if (clFader* fader = Fader()) {
        fader->setFade(0.0f, 1.0f, OPENING_SECONDS, true);
    }
    // Keys are not read during these turns, so the menu cannot be operated until the opening fade
    // has had its time.
    for (int i = 0; i < OPENING_FRAMES; ++i) {
        yield();
    }
    for (;;) {
        menu_();
        // A row without a creator is the way out to the top menu.
        if (m_rows[m_row].create == nullptr) {
            leave_();
            return;
        }
        startChild_();
        // startChild_() has only raised the request; the child does not exist until draw() has
        // handled it.
        while (m_start_request) {
            yield();
        }
        while (m_manager->isAlive(m_child)) {
            yield();
        }
        if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
            frame->stoppedBuffer(false);
        }
        for (int i = 0; i < CHILD_SETTLE_FRAMES; ++i) {
            yield();
        }
        m_child = nullptr;
        ClearFade();
        // Cleared last, so the list stays hidden through the settling turns and returns together
        // with the cleared fade.
        m_hidden = false;
    }
}

void clSeqDebugOrbisten::menu_()
{
    for (;;) {
        clConsole::Print(8, 1, 3, "DEBUG ORBISTEN");
        // The values before this turn's input; comparing them below means the texts are rebuilt
        // only when one of the three settings changed. The demo number and goal rank refresh the
        // texts themselves in changeValues_().
        const int course = m_course;
        const int bike = m_bike;
        const int bonus = m_bonus;
        if (nsDebugKeys::pressed(nsDebugKeys::STICK_UP)) {
            Play(UP_SOUND);
            m_row -= 1;
        }
        if (nsDebugKeys::pressed(nsDebugKeys::STICK_DOWN)) {
            Play(DOWN_SOUND);
            m_row += 1;
        }
        if (nsDebugKeys::pressed(BUTTON_0_BIT)) {
            Play(BUTTON_0_SOUND);
        }
        // Noted before the wrap hides it. Up from row 0 gives -1, which becomes the last row, and
        // left or right is ignored for that turn. Wrapping downwards has no such exception.
        const bool wrappedUp = m_row < 0;
        m_row = Wrapped(m_row, 0, ORBISTEN_ROW_NUM);
        if (!wrappedUp) {
            changeValues_((nsDebugKeys::pressed(nsDebugKeys::STICK_RIGHT) ? 1 : 0) -
                          (nsDebugKeys::pressed(nsDebugKeys::STICK_LEFT) ? 1 : 0));
        }
        if (course != m_course || bike != m_bike || bonus != m_bonus) {
            showValues_();
        }
        m_texts[TEXT_CURSOR]->setPosition(CURSOR_X, LIST_Y + ROW_HEIGHT * static_cast<float>(m_row));
        if (nsDebugKeys::pressed(nsDebugKeys::DECIDE)) {
            // Deciding on one of the setting rows only plays a sound; any later row ends the menu
            // with m_row as the choice.
            if (m_row >= ORBISTEN_SETTING_ROWS) {
                return;
            }
            Play(SETTING_SOUND);
        }
        yield();
    }
}

// The step is 1, -1 or 0, and 0 also results when left and right are pressed together. Rows
// without a value of their own ignore it.
void clSeqDebugOrbisten::changeValues_(int step)
{
    if (step == 0) {
        return;
    }
    switch (m_row) {
    case 0:
        m_course = Wrapped(m_course, step, clEffCourseType::NUM);
        break;
    case 1:
        m_bike = Wrapped(m_bike, step, clEffBikeType::NUM);
        break;
    case 2:
        m_bonus = Wrapped(m_bonus, step, BONUS_NUM);
        break;
    case ORBISTEN_PLAY_DEMO_ROW:
        // Without a play-demo manager the count is 0 and the number stays at 0.
        m_demo_number = Wrapped(m_demo_number, step, DemoCount());
        showValues_();
        break;
    case ORBISTEN_GOAL_DEMO_ROW:
        m_goal_rank = Wrapped(m_goal_rank, step, GOAL_RANK_NUM);
        showValues_();
        break;
    default:
        break;
    }
}

// The first three values index the name tables directly, so they must stay within their counts,
// which Wrapped() ensures on each change. Demo number and rank are kept from 0 but shown from 1: a
// stored 0 reads "1".
void clSeqDebugOrbisten::showValues_()
{
    m_texts[TEXT_COURSE]->setString(std::string(CourseText[m_course]));
    m_texts[TEXT_BIKE]->setString(std::string(BikeText[m_bike]));
    m_texts[TEXT_BONUS]->setString(std::string(BonusText[m_bonus]));
    m_texts[TEXT_DEMO_NUMBER]->setString(std::to_string(m_demo_number + 1));
    m_texts[TEXT_GOAL_RANK]->setString(std::to_string(m_goal_rank + 1));
}

void clSeqDebugOrbisten::leave_()
{
    Play(SETTING_SOUND);
    ClearFade();
    nsDebugKeys::backToTop();
}

void clSeqDebugOrbisten::startChild_()
{
    Play(m_row % 2 == 1 ? ODD_ROW_SOUND : EVEN_ROW_SOUND);
    // The settings are written before the request is raised, so they are in place by the time the
    // child's creator runs.
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        // The attract row uses course 0 whatever course is chosen in the menu.
        work->setCourse(m_row == ORBISTEN_ATTRACT_ROW ? 0 : m_course);
        work->setBikeType(m_bike);
        work->setSingleLoop(m_bonus);
        work->setBikeColor(1);
    }
    if (clPlayDemoManager* demos = clPlayDemoManager::getInstance()) {
        demos->dataChange();
        demos->writeDataInit();
    }
    m_start_request = true;
    m_hidden = true;
}

void clSeqDebugOrbisten::createChild_()
{
    // Lowered before anything else, because run() waits on this flag: the early returns below
    // would otherwise leave it waiting and have draw() call this again every frame.
    m_start_request = false;
    const stOrbistenRow::tCreate create = m_rows[m_row].create;
    if (m_row == ORBISTEN_PLAY_DEMO_ROW) {
        clPlayDemoManager* demos = clPlayDemoManager::getInstance();
        if (demos == nullptr) {
            return;
        }
        demos->setDataNumber(m_demo_number);
        nsAudio::SNDRaceSetVolPer(0.0f);
        nsAudio::SNDStreamSetVolPer(0.0f);
        // The mode is asked for after the record number is set, and only a single-mode record
        // starts a child.
        if (demos->getMode() == clPlayDemoManager::MODE_SINGLE) {
            m_child = create(*m_manager);
        }
        return;
    }
    if (m_row == ORBISTEN_GOAL_DEMO_ROW) {
        if (clWorkSpace* work = clWorkSpace::getInstance()) {
            // Passes the rank counted from 0, so a displayed "1" is written as 0.
            work->setRank(m_goal_rank);
        }
    }
    m_child = create(*m_manager);
}

void clSeqDebugOrbisten::draw()
{
    m_sprites->begin();
    // startChild_() has already set m_hidden, so the frame that creates the child draws none of
    // the menu's texts.
    if (m_start_request) {
        createChild_();
    }
    if (!m_hidden) {
        for (std::unique_ptr<clSpriteFont>& text : m_texts) {
            text->draw();
        }
    }
    m_sprites->end();
    m_sprites->draw();
}

clSeqDebugOrbisten* seqDebugOrbisten(clFiberManager& manager)
{
    clSeqDebugOrbisten* menu = nullptr;
    // The second argument reaches run() as its manager pointer.
    if (!manager.createFiber(&menu, &manager)) {
        return nullptr;
    }
    manager.appendDrawList(menu);
    return menu;
}
