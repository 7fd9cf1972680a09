/*
 * Runs the course choice as a fiber: the constructor works out from the work space which courses
 * may be chosen and where the cursor starts, run plays the fade-in, an optional display of the
 * course just won, the choosing and the fade-out, and draw paints the current state. The
 * animations and delays advance only in yield, one frame per call, so waiting means calling it
 * repeatedly. Course numbers index the icons and flags while panel places index CursorList;
 * runSelect works in places and converts when it calls moveTo_. That method keeps the shared
 * cursor, icons, message and preview on the same course.
 */
#include "seq/seqCourseSelect.h"

#include <algorithm>

#include "common/io/clBookKeeping.h"
#include "common/io/clInputDevice.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clSpriteManager.h"
#include "network/clBattle.h"
#include "race/clEffCourseType.h"
#include "race/clWorkSpace.h"
#include "seq/clCourseSelectPanels.h"
#include "seq/clMenu3DCourse.h"
#include "seq/util/BattleFieldWait.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuAllBattleInfo.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuManager.h"
#include "seq/util/menu_util.h"

namespace {

// Ten frames at 60 per second make 10 / 60 = 0.1667 s, so this value and FADE_FRAMES have to
// change together.
constexpr float FADE_SECONDS = 0.16666667f;
constexpr float FRAME_SECONDS = 0.016666668f;
constexpr int FADE_FRAMES = 10;
constexpr int PROMPT_PASS = 29;
constexpr int AGREEMENT_FRAMES = 60;
constexpr int LOOP_CURSOR_CLEARS = 3;
constexpr float FULL_PEDAL = 0.8f;
constexpr stMenuAnimRow DECISION_ROW = {ANM_ONCE, 1, 59};
constexpr stMenuAnimRow HIDDEN = {ANM_HIDE_AT_END, 0, 0};

// The inverse of CursorList: with {4, 2, 0, 3, 1}, course 0 gives place 2 and course 1 gives place
// 4. A course that is not in the list gives place 0, so the result can index the list in either
// case.
int PlaceOf(int course)
{
    const int* end = std::end(clSeqCourseSelectThread::CursorList);
    const int* found = std::find(std::begin(clSeqCourseSelectThread::CursorList), end, course);
    return found != end ? static_cast<int>(found - std::begin(clSeqCourseSelectThread::CursorList)) : 0;
}

}  // namespace

struct clSeqCourseSelectThread::stPimpl {
    // Borrowed, and may be null: the screen then acts as a first single round with all courses
    // free, and the choice is not stored.
    clWorkSpace* work = clWorkSpace::getInstance();
    // Declared ahead of the panels that receive its address in init. Members are destroyed in
    // reverse order, so the list outlives them.
    clSpriteManager sprites{SPRITES};
    emGameModeID mode = GAME_MODE_SINGLE;
    bool loopMode = false;
    bool justCleared = false;
    int lastCourse = 0;
    bool selectable[5] = {};
    int cursor = 0;
    // Where run puts the cursor before the choosing. The constructor makes it differ from cursor
    // only when the course just won is shown first.
    int defaultCourse = 0;
    // Counts down to 0, where yield starts the icons, and then rests at -1. A start value of -1
    // therefore means that yield never starts them.
    int iconDelay = ICON_DELAY;
    float previewAlpha = 0.0f;
    int previewDelay = PREVIEW_DELAY;
    clMenuIcon icons;
    clCourseMessage message;
    clCourseCursor cursorAnime;
    clLastClear lastClear;
    clCourseHeader header;
    clSpriteAnime decision;
    clMenuInformation information;
    clMenuAllBattleInfo battleInfo;
    std::unique_ptr<clMenu3DCourse> preview;
    std::unique_ptr<clMenu3DBufferMS> buffer;
};

clSeqCourseSelectThread::clSeqCourseSelectThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    const int bike = PlayerBike();
    const int loop = p.work != nullptr ? p.work->getSingleLoop() : 0;
    p.mode = p.work != nullptr ? p.work->getGameMode() : GAME_MODE_SINGLE;
    const bool single = p.mode == GAME_MODE_SINGLE;
    const bool firstRound = single && loop == 0;
    p.loopMode = single && loop > 0;
    const int last = p.work != nullptr ? p.work->getLastSingleCourse() : -1;
    // A negative last course means there is no win to show; run writes -1 back once the display is
    // over.
    p.justCleared = last >= 0 && firstRound;
    p.lastCourse = MenuTableIndex(last);
    const int workCourse = p.work != nullptr ? MenuTableIndex(p.work->getCourse()) : 0;
    int selectableCount = 0;
    for (int course = 0; course < 5; ++course) {
        // Outside the first single round firstRound is false, so all five flags become true
        // whatever has been cleared.
        p.selectable[course] = !firstRound || p.work == nullptr || !p.work->isClear(course);
        selectableCount += p.selectable[course] ? 1 : 0;
    }
    p.defaultCourse = p.cursor = workCourse;
    if (single) {
        // The first course, else the easiest left (the lower number on a tie); with
        // none left the work space's course stays.
        int easiest = -1;
        for (int course = 0; course < 5; ++course) {
            if (p.selectable[course] &&
                (easiest < 0 || nsCourseInfo::Difficulty[course] < nsCourseInfo::Difficulty[easiest])) {
                easiest = course;
            }
        }
        if (p.selectable[0]) {
            easiest = 0;
        }
        if (easiest >= 0) {
            p.defaultCourse = easiest;
        }
        p.cursor = p.justCleared ? p.lastCourse : p.defaultCourse;
        // With no win to show, the work space's course takes precedence over the easiest one as
        // long as it is free: if it is 3 and not yet cleared, the cursor starts on 3 even though
        // course 0 is free too.
        if (!p.justCleared && p.selectable[workCourse]) {
            p.defaultCourse = p.cursor = workCourse;
        }
    }
    p.header.init(bike, p.loopMode, clConfig::getSeqTimer().m_course_select, &p.sprites);
    for (int course = 0; course < 5; ++course) {
        // The course just won is passed as not cleared, because run has lastClear play for it
        // after the fade-in.
        const bool cleared = p.work != nullptr && p.work->isClear(course) && !(p.justCleared && course == p.lastCourse);
        p.icons.m_icons[course].init(course, bike, p.mode, cleared, p.loopMode, &p.sprites);
    }
    p.message.init(p.cursor, p.mode, p.loopMode, &p.sprites);
    p.cursorAnime.init(p.mode == GAME_MODE_BATTLE, &p.sprites);
    p.lastClear.init(&p.sprites);
    PlayFile(p.decision, DECISION_ANIME, HIDDEN);
    p.decision.loadSprite();
    // The preview now starts its fade-in after 50 + 110 = 160 yields instead of 50. The cursor
    // animation is held back as well: after a win run decides whether to start it, and with one
    // course left there is no other place to go.
    if ((firstRound && selectableCount == 1) || p.justCleared) {
        p.previewDelay += PREVIEW_WAIT;
    } else {
        p.cursorAnime.start(p.cursor);
    }
    if (p.justCleared) {
        p.iconDelay = -1;
    }
    p.information.setup(INFORMATION_LAYOUT);
    // The buffer has to exist first, since the preview takes its width and height from it.
    p.buffer = std::make_unique<clMenu3DBufferMS>(FBO_COURSE_SELECT);
    p.preview = std::make_unique<clMenu3DCourse>();
    p.preview->m_width = p.buffer->m_frame_buffer.getWidth();
    p.preview->m_height = p.buffer->m_frame_buffer.getHeight();
    p.preview->setCourse(p.cursor);
    const int place = PlaceOf(p.cursor);
    // searchCourse hands back the place it was given when it finds no other, so equality in both
    // directions means the cursor cannot move.
    if (searchCourse(place, -1) == place && searchCourse(place, 1) == place) {
        p.cursorAnime.hideArrows();
    }
    nsAudio::SNDListenerResetParam();
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && p.mode == GAME_MODE_BATTLE) {
        battle->setScene(CHOOSING_SCENE);
        p.battleInfo.start();
    }
}

clSeqCourseSelectThread::~clSeqCourseSelectThread() = default;

int clSeqCourseSelectThread::getCursor() const { return m_pimpl->cursor; }
int clSeqCourseSelectThread::getDefault() const { return m_pimpl->defaultCourse; }
bool clSeqCourseSelectThread::isSelectable(int course) const { return m_pimpl->selectable[course]; }
float clSeqCourseSelectThread::getPreviewAlpha() const { return m_pimpl->previewAlpha; }
int clSeqCourseSelectThread::getPreviewDelay() const { return m_pimpl->previewDelay; }
const clMenu3DCourse& clSeqCourseSelectThread::getPreview() const { return *m_pimpl->preview; }
const clMenuIcon& clSeqCourseSelectThread::getIcons() const { return m_pimpl->icons; }
const clCourseMessage& clSeqCourseSelectThread::getMessage() const { return m_pimpl->message; }
const clCourseCursor& clSeqCourseSelectThread::getCursorAnime() const { return m_pimpl->cursorAnime; }
const clLastClear& clSeqCourseSelectThread::getLastClear() const { return m_pimpl->lastClear; }
const clCourseHeader& clSeqCourseSelectThread::getHeader() const { return m_pimpl->header; }
const clSpriteAnime& clSeqCourseSelectThread::getDecision() const { return m_pimpl->decision; }
const clMenuInformation& clSeqCourseSelectThread::getInformation() const { return m_pimpl->information; }

int clSeqCourseSelectThread::searchCourse(int place, int step) const
{
    if (step == 0) {
        return place;
    }
    int next = place;
    for (int tries = 0; tries < 5; ++tries) {
        // Adding 5 keeps the remainder from going negative: from place 0 a step of -1 gives (0 - 1
        // + 5) % 5 = 4. With steps of one the fifth try is the starting place itself, so all five
        // places are tested before giving up.
        next = (next + step + 5) % 5;
        if (m_pimpl->selectable[CursorList[next]]) {
            return next;
        }
    }
    return place;
}

void clSeqCourseSelectThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    // Music that is already playing carries on without a restart.
    if (!nsAudio::SNDStreamIsPlaying()) {
        nsAudio::SNDStreamSetLoop(true);
        PlayMusic(MUSIC);
    }
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    wait_(FADE_FRAMES);
    if (p.justCleared) {
        p.lastClear.start(p.lastCourse, PlayerBike());
        // In this case iconDelay began at -1, so yield will not start the icons and it has to
        // happen here. They start unselected; the default course is selected only after the win
        // display has ended.
        for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
            icon.start(false);
        }
        while (!p.lastClear.isEnded()) {
            yield();
        }
        p.icons.m_icons[p.defaultCourse].select(true);
        // With four or more clears the cursor animation stays unstarted, in line with the
        // constructor's handling of a single remaining course.
        const int clears = p.work != nullptr ? p.work->getClearNum() : 0;
        if (clears <= LOOP_CURSOR_CLEARS || p.loopMode) {
            p.cursorAnime.start(p.cursor);
        }
    }
    if (p.work != nullptr) {
        // Uses up the mark the constructor read; otherwise the next course select would show the
        // same win again.
        p.work->setLastSingleCourse(-1);
    }
    if (p.cursor != p.defaultCourse) {
        p.message.change(p.cursor, p.defaultCourse);
        p.cursor = p.defaultCourse;
    }
    p.cursorAnime.move(p.cursor);
    p.preview->setCourse(p.cursor);
    EnableMenuInput(true);
    const int course = runSelect();
    EnableMenuInput(false);
    if (p.work != nullptr) {
        p.work->setCourse(course);
    }
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && p.mode == GAME_MODE_BATTLE) {
        if (clBookKeeping* book = clBookKeeping::getInstance()) {
            book->incCourseSelectCnt();
        }
        battle->setScene(DECIDED_SCENE);
    }
    wait_(DECIDED_FRAMES);
    if (clMenuManager* menus = clMenuManager::getInstance()) {
        menus->changePriorityNormal();
    }
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    wait_(FADE_FRAMES);
    // In a battle the music is left playing when the screen ends.
    if (p.mode == GAME_MODE_SINGLE) {
        nsAudio::SNDStreamSetLoop(false);
        nsAudio::SNDStreamStop();
    }
}

int clSeqCourseSelectThread::runSelect()
{
    stPimpl& p = *m_pimpl;
    // The countdown is kept here and the header's timer is only told the value. Each pass takes
    // off 1/60 s, so a setting of 10 would last about 600 passes.
    float rest = clConfig::getSeqTimer().m_course_select;
    int place = PlaceOf(p.cursor);
    const int prompt = p.loopMode ? LOOP_PROMPT_VOICE : PROMPT_VOICE;
    clBattle* battle = clBattle::getInstance();
    for (int pass = 1;; ++pass) {
        const int move = MenuCursorMove();
        int next = place;
        // Steering is dropped until the icons have started. Normally the fade-in has used 10 of
        // the 35 frames, so pass 1 sees 25 and pass 26 is the first that can move the cursor.
        // START and the time are tested regardless of this delay.
        if (p.iconDelay <= 0) {
            LampViewOn();
            next = searchCourse(place, move);
        }
        if (next != place) {
            place = next;
            moveTo_(CursorList[place], move);
        }
        rest -= FRAME_SECONDS;
        p.header.timer().set(rest);
        if (rest <= 0.0f || MenuStartPressed()) {
            break;
        }
        if (battle != nullptr) {
            battle->getMenuData().setCourse(CursorList[place]);
        }
        yield();
        // The pass number matches once, so the prompt is not repeated, and a decision before that
        // pass leaves it unspoken.
        if (pass == PROMPT_PASS) {
            PlayOneshot(prompt);
        }
    }
    if (battle != nullptr && p.work != nullptr) {
        const clInputDevice* input = clInputDevice::getInstance();
        // The pedals are sampled once, at the decision, and both must reach 0.8: throttle 0.9 with
        // brake 0.7 leaves the switch on. A missing input device counts as not held.
        const bool full = input != nullptr && input->getAccel() >= FULL_PEDAL && input->getBrake() >= FULL_PEDAL;
        p.work->setRubberSwitch(!full);
    }
    LampSelect();
    StopOneshot(PROMPT_VOICE);
    PlayOneshot(DECISION_SOUND);
    p.cursor = MenuTableIndex(CursorList[place]);
    PlayOneshot(CourseVoice[p.cursor]);
    p.information.select(true);
    // The picture in the decision animation depends on the rival that belongs to the chosen
    // course. The replacement is set before the sprite is loaded again and the row is played.
    const int rival = MenuTableIndex(clEffCourseType(p.cursor).getRivalBike()->getIndex());
    p.decision.setImageReplace(433, nsDecide::ReplaceID[rival]);
    p.decision.loadSprite();
    PlayRow(p.decision, DECISION_ROW);
    return p.cursor;
}

// The panels, the message, the cursor and the preview follow the cursor to `course`.
void clSeqCourseSelectThread::moveTo_(int course, int move)
{
    stPimpl& p = *m_pimpl;
    // The old cursor is needed for deselecting its icon and for the message change, so p.cursor
    // may be overwritten only after both. Deselecting before selecting also leaves the icon
    // selected if both courses are the same.
    p.icons.m_icons[p.cursor].select(false);
    p.icons.m_icons[course].select(true);
    p.message.change(p.cursor, course);
    p.cursorAnime.move(course);
    p.preview->setCourse(course);
    p.cursor = course;
    // A move of 0 marks a change that did not come from steering, as in waitBattle, and stays
    // silent.
    if (move != 0) {
        p.information.steer(move);
        PlayOneshot(CHANGE_SOUND);
    }
}

void clSeqCourseSelectThread::waitBattle()
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr || p.work == nullptr) {
        return;
    }
    battle->getMenuData().setCourse(MenuTableIndex(p.work->getCourse()));
    WaitForBattleField(*battle, DECIDED_SCENE, [this] { yield(); });
    wait_(AGREEMENT_FRAMES);
    // Read again because the work space's course may have changed during the yields above.
    const int agreed = MenuTableIndex(p.work->getCourse());
    if (agreed != p.cursor) {
        moveTo_(agreed, 0);
    }
}

void clSeqCourseSelectThread::wait_(int frames)
{
    for (int i = 0; i < frames; ++i) {
        yield();
    }
}

void clSeqCourseSelectThread::yield()
{
    stPimpl& p = *m_pimpl;
    for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
        icon.update();
    }
    p.message.update();
    p.cursorAnime.update();
    p.lastClear.update();
    p.decision.update();
    p.header.update();
    p.battleInfo.update();
    if (p.iconDelay >= 0) {
        p.iconDelay -= 1;
        if (p.iconDelay == 0) {
            for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
                icon.start(icon.getCourse() == p.cursor);
            }
        }
    }
    p.information.update();
    p.preview->update();
    // Once the delay is used up, each frame adds 1/30, so the preview is fully visible about 30
    // frames later; the minimum keeps rounding from taking it past 1.
    if (p.previewDelay > 0) {
        p.previewDelay -= 1;
    } else {
        p.previewAlpha = std::min(1.0f, p.previewAlpha + ALPHA_STEP);
    }
    clFiber::yield();
}

void clSeqCourseSelectThread::draw()
{
    stPimpl& p = *m_pimpl;
    // The sprite list is filled and flushed twice so that the 3D preview can lie between the two
    // halves. Unselected panels go below it, while the selected panel, its record and the cursor
    // go above. Moving an item across the preview block changes what covers what.
    p.sprites.begin();
    p.header.drawBackground();
    for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
        icon.drawA();
    }
    for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
        if (!icon.isSelected()) {
            icon.drawB();
        }
    }
    p.message.draw();
    p.lastClear.draw(&p.sprites);
    p.sprites.end();
    p.sprites.draw();

    // Until it fades in the preview would leave no trace.
    if (p.previewAlpha > 0.0f) {
        p.buffer->m_alpha = p.previewAlpha;
        p.buffer->m_region = p.preview->getRegion();
        p.buffer->bind();
        p.preview->draw();
        p.buffer->unbind();
    }

    p.sprites.begin();
    for (clMenuIcon::clIcon& icon : p.icons.m_icons) {
        if (icon.isSelected()) {
            icon.drawB();
            icon.drawRecord();
        }
    }
    p.cursorAnime.draw();
    p.header.drawTitle();
    p.sprites.end();
    p.sprites.draw();

    p.header.drawLocators();
    p.decision.draw();
    p.information.draw();
    p.header.drawTimer();
}

clSeqCourseSelectThread* seqCourseSelect(clFiberManager& manager)
{
    return CreateScreen<clSeqCourseSelectThread>(manager);
}
