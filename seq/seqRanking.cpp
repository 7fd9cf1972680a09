/*
 * Shows one or two ranking pages over a flight along the course. An entry function leaves its
 * settings in l_arg; the constructor copies them and builds a bar list for each page, and run()
 * fades in, goes through the pages with runMain_() and fades out. The waiting loops depend on
 * yield(), which updates the model, title and lists every frame. The fader and the bars go through
 * the screen's own sprite list, which draw() fills again each time.
 */
#include "seq/seqRanking.h"

#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteManager.h"
#include "race/coll/CourseGridFiles.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenu3DModel.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clRankBarList.h"
#include "seq/util/clTitle.h"

namespace {

// What the next screen is built as, set by its entry function.
struct stArg {
    bool interactive;
    bool attract;
    float seconds;
    emGameModeID mode;
    // In the attract loop this is the type shown. Otherwise it just decides whether an all-time
    // page follows the monthly one.
    int value;
};
std::unique_ptr<stArg> l_arg;

constexpr float FADE_SECONDS = 0.16666667f;
constexpr int FADE_FRAMES = 10;
constexpr float FRAME_SECONDS = 0.016666668f;

const clWorkSpace* Work() { return clWorkSpace::getInstance(); }
clEffCourseType Course() { return Work() != nullptr ? Work()->getCourse() : clEffCourseType(0); }

}  // namespace

struct clSeqRankingThread::stPimpl {
    // These values hold when no entry function has set l_arg: an interactive time attack with the
    // monthly page and no staying time.
    stArg arg{true, false, 0.0f, GAME_MODE_TIME_ATTACK, 1};
    // Made here only when none existed; it outlives the flight that borrows its line.
    std::unique_ptr<clCPUSetUp> setUp;
    // Declared before the pages and the fader, which are given its address, so it is built before
    // them and destroyed after them.
    clSpriteManager sprites{SPRITES};
    std::vector<std::unique_ptr<clRankBarList>> pages;
    int current = -1;
    clTitle title;
    clMenu3DModel model;
    clFader fader{&sprites};
    clMenuInformation information;
};

clSeqRankingThread::clSeqRankingThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    if (l_arg != nullptr) {
        p.arg = *l_arg;
    }
    const clEffCourseType course = Course();
    // Comes before the model's init(). A set-up made here belongs to this screen; one that already
    // exists is left with its owner.
    if (clCPUSetUp::getInstance() == nullptr) {
        p.setUp = std::make_unique<clCPUSetUp>(course.getIndex(), clCPUSetUp::MODE_NORMAL, false);
    }
    p.model.init(course.getIndex());
    // Both ends are DARKENED and nothing changes it later, so the darkening is constant.
    p.fader.setFade(DARKENED, DARKENED, 0.0f, true);
    p.information.setup(INFORMATION_LAYOUT, PANEL_DELAY);
    clGroundColl::setGround(nsCourseGrid::getGround(course.getIndex()), nullptr);

    const auto type = static_cast<clRankingDataManager::emTypeID>(p.arg.value);
    if (p.arg.attract) {
        const clRankingDataManager* ranking = clRankingDataManager::getInstance();
        // The title takes the bike of the record at index 0, the top one, or bike 0 without
        // ranking data.
        const int bike = ranking != nullptr ? ranking->getDataTA(course, 0, type).getBike() : 0;
        p.title.init(GAME_MODE_TIME_ATTACK, clEffBikeType(bike), course, type);
        p.pages.push_back(std::make_unique<clRankBarList>(&p.sprites, GAME_MODE_TIME_ATTACK, course, type));
    } else {
        const clEffBikeType bike = Work() != nullptr ? Work()->getBikeType() : clEffBikeType(0);
        p.title.init(p.arg.mode, bike, course, clRankingDataManager::TYPE_MONTHLY);
        p.pages.push_back(
            std::make_unique<clRankBarList>(&p.sprites, p.arg.mode, course, clRankingDataManager::TYPE_MONTHLY));
        // The title gets a second text together with the second page, so that runMain_() can
        // change both at once.
        if (p.arg.value == clRankingDataManager::TYPE_ALL_TIME) {
            p.title.initSub(p.arg.mode, bike, course, clRankingDataManager::TYPE_ALL_TIME);
            p.pages.push_back(
                std::make_unique<clRankBarList>(&p.sprites, p.arg.mode, course, clRankingDataManager::TYPE_ALL_TIME));
        }
    }
    nsAudio::SNDListenerResetParam();
    // Keeps the screen faded out until run() fades it in.
    FadeScreen(0.0f, 0.0f, 0.0f);
}

clSeqRankingThread::~clSeqRankingThread()
{
    // Covers a screen that is deleted before run() reaches its own stop.
    nsAudio::SNDStreamStop();
    l_arg.reset();
}

int clSeqRankingThread::getPageCount() const { return static_cast<int>(m_pimpl->pages.size()); }
// `page` has to lie between 0 and getPageCount() - 1; the index is used as it is.
const clRankBarList& clSeqRankingThread::getPage(int page) const
{
    return *m_pimpl->pages[static_cast<std::size_t>(page)];
}
int clSeqRankingThread::getCurrentPage() const { return m_pimpl->current; }
const clTitle& clSeqRankingThread::getTitle() const { return m_pimpl->title; }
const clMenu3DModel& clSeqRankingThread::getModel() const { return m_pimpl->model; }
bool clSeqRankingThread::madeSetUp() const { return m_pimpl->setUp != nullptr; }

const clSpriteManager& clSeqRankingThread::getSpriteList() const { return m_pimpl->sprites; }

void clSeqRankingThread::run(void*)
{
    if (!nsAudio::SNDStreamIsPlaying()) {
        nsAudio::SNDStreamSetLoop(true);
        PlayMusic(MUSIC);
    }
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield();
    }
    runMain_();
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    // Gives the fade started above its 10 frames; without them the screen would end before it is
    // dark.
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield();
    }
}

// Shows the pages in order and sends each one out before the next starts. The last page is not
// sent out, so it stays in place while run() fades the screen.
void clSeqRankingThread::runMain_()
{
    stPimpl& p = *m_pimpl;
    for (int page = 0; page < getPageCount(); ++page) {
        runPage_(page);
        if (page + 1 == getPageCount()) {
            break;
        }
        if (p.title.hasSecond()) {
            p.title.change();
        }
        clRankBarList& list = *p.pages[static_cast<std::size_t>(page)];
        list.leave();
        // The next page waits for the bars to be gone and for the title to have finished changing.
        // A title without a second text is not waited for, since it was not told to change.
        while (list.getState() != clRankBarList::STATE_GONE ||
               (p.title.hasSecond() && p.title.getState() != clTitle::STATE_SECOND_LOOP)) {
            yield();
        }
    }
}

// Runs one page, a frame per round. While the bars still roll, a press skips the roll and the time
// stands still. Once the list is ready the time runs down, and its end or another press ends the
// page; 10 seconds would be about 600 frames after the roll.
void clSeqRankingThread::runPage_(int page)
{
    stPimpl& p = *m_pimpl;
    clRankBarList& list = *p.pages[static_cast<std::size_t>(page)];
    const bool interactive = p.arg.interactive;
    if (interactive) {
        EnableMenuInput(true);
        LampViewOn();
    }
    p.current = page;
    list.start();
    const int* voices = p.arg.mode == GAME_MODE_BATTLE ? BattleVoice : TimeAttackVoice;
    PlayOneshot(voices[page > 0 ? 1 : 0]);
    float seconds = p.arg.seconds;
    for (;;) {
        const bool decided = interactive && MenuStartPressed();
        if (!list.isReady()) {
            if (decided) {
                p.information.select(false);
                list.skip();
                if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
                    lamps->select(false);
                }
            }
        } else {
            seconds -= FRAME_SECONDS;
            // Checked before the press, so when both fall in one frame it counts as a time-out.
            if (seconds <= 0.0f) {
                if (interactive) {
                    LampViewOff();
                }
                return;
            }
            if (decided) {
                p.information.select(false);
                LampSelect();
                return;
            }
        }
        yield();
    }
}

void clSeqRankingThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.fader.update();
    p.model.update();
    p.title.update();
    if (p.arg.interactive) {
        p.information.update();
    }
    // The lists are updated whether or not they are the current page; a leaving one has to go on
    // moving to reach the state runMain_() waits for.
    for (auto& page : p.pages) {
        page->update();
    }
    clFiber::yield();
}

// The model is drawn first. In the sprite list the fader is entered before the bars, so the
// darkening lies over the flight and under the bars; the title and panel follow.
void clSeqRankingThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.model.draw();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
    }
    p.sprites.begin();
    p.fader.draw();
    for (auto& page : p.pages) {
        page->draw();
    }
    p.sprites.end();
    p.sprites.draw();
    p.title.draw();
    if (p.arg.interactive) {
        p.information.draw();
    }
}

namespace {

clSeqRankingThread* CreateRanking(clFiberManager& manager, const stArg& arg)
{
    // The constructor reads this during CreateScreen(). If no screen comes back, no destructor
    // will clear it, so that is done below.
    l_arg = std::make_unique<stArg>(arg);
    clSeqRankingThread* screen = CreateScreen<clSeqRankingThread>(manager);
    if (screen == nullptr) {
        l_arg.reset();
    }
    return screen;
}

}  // namespace

clSeqRankingThread* seqRankingTA(clFiberManager& manager, int value)
{
    return CreateRanking(manager, {true, false, clConfig::getSeqTimer().m_ranking, GAME_MODE_TIME_ATTACK, value});
}

clSeqRankingThread* seqRankingBT(clFiberManager& manager, int value)
{
    return CreateRanking(manager, {true, false, clConfig::getSeqTimer().m_ranking, GAME_MODE_BATTLE, value});
}

clSeqRankingThread* seqAttractRanking(clFiberManager& manager, int value)
{
    return CreateRanking(manager,
                         {false, true, clConfig::getSeqTimer().m_ranking_attract, GAME_MODE_TIME_ATTACK, value});
}
