/*
 * Shows one or two tip pages while the files of the coming race load. The constructor chooses the
 * pages, enters the race's files in the cache under this screen's key and starts the load; run
 * times the pages, waits for the cache and asks for the conversion, which draw carries out. The
 * page alpha and the convert flag are the link between run and draw. The incursion display is
 * switched off in the constructor and gets its earlier setting back at the end of run.
 */
#include "seq/attract/seqTips.h"

#include "common/file/clFileCacheManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"
#include "common/util/nsRand.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/MenuTables.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/nsSeqCache.h"

using namespace nsAttractSteps;

namespace {

constexpr stMenuAnimRow TITLE_PART_OPENING = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow TITLE_PART_LOOP = {ANM_LOOP, 101, 99};
constexpr int SEAT_NUM = 4;
constexpr int SINGLE_LOOP_RIVALS = 5;
enum emConsole { CONSOLE_SINGLE = 0, CONSOLE_TIME_ATTACK = 1, CONSOLE_BATTLE = 2 };
enum emRivalColour { RIVAL_COLOUR = 2, SECOND_RIVAL_COLOUR = 3 };

// Kept at file scope, so it outlasts a single screen. The page choice and getRandID_ work on this
// same object, and shownFlags hands out a reference to it.
nsTips::tShownFlags l_bDispFlag{};

// Without a work space the defaults of stTipsRace are returned. laterSingleLoop needs both single
// mode and a loop number above 0, so the first single race, loop 0, does not count as later.
nsTips::stTipsRace RaceOf(const clWorkSpace* work)
{
    nsTips::stTipsRace race;
    if (work != nullptr) {
        race.course = work->getCourse().getIndex();
        race.playCount = work->getPlayCount();
        race.timeAttack = work->isTimeAttack();
        race.laterSingleLoop = work->isSingle() && work->getSingleLoop() > 0;
    }
    return race;
}

void LoadImage(int image)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(image, false);
    }
}

}  // namespace

struct clSeqTipsThread::stPimpl {
    nsTips::stTipsPages pages;
    // Opacity of the first page, which lies over the second; it stays at 1 when there is one page.
    float pageAlpha = 1.0f;
    bool savedIncursion = false;
    clSpriteAnime titlePart;
    clSpriteAnime titleFrame;
    clSpriteAnimeDummyBox titleBox;
    clSpriteAnime loading;
    bool convert = false;
    bool titleLooping = false;
};

clSeqTipsThread::clSeqTipsThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clSeqControl* control = clSeqControl::getInstance();
    p.savedIncursion = control != nullptr && control->isDispIncursion();
    // The callback runs while the pages are still being chosen, so getRandID_ must not rely on
    // p.pages; it uses the work space and the shown flags.
    p.pages =
        nsTips::ChooseTips(RaceOf(clWorkSpace::getInstance()), l_bDispFlag, [this](int n) { return getRandID_(n); });
    PlayFile(p.titleFrame, TITLE_FRAME_ANIME, MENU_LOOP_WHOLE);
    // The box stands in for a part of the frame animation, and draw takes the title's position
    // from it.
    p.titleFrame.setImageReplace(TITLE_BOX_PART, &p.titleBox);
    p.titlePart.setImageReplace(BIKE_PART, nsMenuTitle::BikeReplaceID[PlayerBike()]);
    p.titlePart.setImageReplace(TITLE_TEXT_PART, TITLE_TEXT_IMAGE);
    PlayFile(p.titlePart, TITLE_PART_ANIME, TITLE_PART_OPENING);
    p.titlePart.loadSprite();
    PlayFile(p.loading, LOADING_ANIME, MENU_LOOP_WHOLE);
    p.loading.loadSprite();
    LoadImage(nsTips::ImageID[p.pages.first]);
    // A negative second page means that there is one page; run and draw make the same test.
    if (p.pages.second >= 0) {
        LoadImage(nsTips::ImageID[p.pages.second]);
    }
    // The entries must be made before startLoad below, so that the race's files are part of the
    // load.
    enterRaceFiles_();
    if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
    }
    if (control != nullptr) {
        control->setDispIncursionFlag(false);
    }
}

clSeqTipsThread::~clSeqTipsThread() = default;

// Draws a random rank and lets NthEligible turn it into a tip for the current course and shown
// flags. The rank has meaning only against that same set, so n has to be counted under the same
// conditions.
int clSeqTipsThread::getRandID_(int n) const
{
    return nsTips::NthEligible(static_cast<int>(nsRand::Generate(0, static_cast<uint32_t>(n))),
                               RaceOf(clWorkSpace::getInstance()).course, l_bDispFlag);
}

// The race's files under the screen's key, by game mode.
void clSeqTipsThread::enterRaceFiles_() const
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return;
    }
    const int course = work->getCourse().getIndex();
    const int bike = PlayerBike();
    const clEffBikeType* rival = work->getCourse().getRivalBike();
    // A course without a rival bike falls back to index 0.
    const int rivalBike = rival != nullptr ? rival->getIndex() : 0;
    switch (work->getGameMode()) {
    case GAME_MODE_SINGLE:
        nsSeqCache::EntryBase(course, true, true, true, CACHE_KEY);
        nsSeqCache::EntryBike(bike, 1, CACHE_KEY);
        nsSeqCache::EntryConsole(CONSOLE_SINGLE, CACHE_KEY);
        // Loop 0 enters the rival's bike once in colour 2 and once in colour 3; later loops make
        // five entries, all in colour 2.
        if (work->getSingleLoop() != 0) {
            for (int i = 0; i < SINGLE_LOOP_RIVALS; ++i) {
                nsSeqCache::EntryBike(rivalBike, RIVAL_COLOUR, CACHE_KEY);
            }
        } else {
            nsSeqCache::EntryBike(rivalBike, RIVAL_COLOUR, CACHE_KEY);
            nsSeqCache::EntryBike(rivalBike, SECOND_RIVAL_COLOUR, CACHE_KEY);
        }
        break;
    case GAME_MODE_BATTLE:
        nsSeqCache::EntryBase(course, true, true, false, CACHE_KEY);
        nsSeqCache::EntryConsole(CONSOLE_BATTLE, CACHE_KEY);
        if (const clBattle* battle = clBattle::getInstance()) {
            for (int seat = 0; seat < SEAT_NUM; ++seat) {
                const _battlemenudata& record = battle->getReciveMenuData(seat);
                // The bikes come from the received menu data of the four seats, so the player's
                // own is not entered separately. The type is converted to a menu table index,
                // while the colour is passed as it stands.
                nsSeqCache::EntryBike(MenuTableIndex(record.getBikeType()), record.getBikeColor(), CACHE_KEY);
            }
        }
        break;
    case GAME_MODE_TIME_ATTACK:
        nsSeqCache::EntryBase(course, false, true, false, CACHE_KEY);
        // No rival is entered in this mode, just the player's bike in colour 1.
        nsSeqCache::EntryBike(bike, 1, CACHE_KEY);
        nsSeqCache::EntryConsole(CONSOLE_TIME_ATTACK, CACHE_KEY);
        break;
    default:
        break;
    }
}

const nsTips::stTipsPages& clSeqTipsThread::getPages() const { return m_pimpl->pages; }
float clSeqTipsThread::getPageAlpha() const { return m_pimpl->pageAlpha; }
nsTips::tShownFlags& clSeqTipsThread::shownFlags() { return l_bDispFlag; }

void clSeqTipsThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    if (cache != nullptr) {
        cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
    }
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    const bool twoPages = p.pages.second >= 0;
    const float tips = clConfig::getSeqTimer().m_tips;
    // Two pages share the tips time: 8 seconds gives 4 to each. The dissolve between them comes on
    // top of that.
    const float page = twoPages ? tips * 0.5f : tips;
    for (clScreenTime time(page); time.showing(); time.count()) {
        yield();
    }
    if (twoPages) {
        for (int i = 0; i < DISSOLVE_FRAMES; ++i) {
            // Starts at 1 and stops one step short of 0, which is why the alpha is set to 0 after
            // the loop.
            p.pageAlpha = 1.0f - static_cast<float>(i) / static_cast<float>(DISSOLVE_FRAMES);
            yield();
        }
        p.pageAlpha = 0.0f;
        for (clScreenTime time(page); time.showing(); time.count()) {
            yield();
        }
    }
    // The screen stays up for as long as the cache is loading, even when the tips time has run
    // out.
    while (CacheLoading()) {
        yield();
    }
    if (cache != nullptr) {
        cache->stop();
    }
    // Converted on the next drawn frame, which clears the request.
    p.convert = true;
    // Gives draw a chance to take up the request before the fade out begins.
    yield();
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->setDispIncursionFlag(p.savedIncursion);
    }
}

void clSeqTipsThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.titleFrame.update();
    // The loop row can start once the animation is bound. The flag makes the switch happen a
    // single time; without it the row would be played anew at each step.
    if (!p.titleLooping && p.titlePart.isBound()) {
        PlayRow(p.titlePart, TITLE_PART_LOOP);
        p.titleLooping = true;
    }
    p.titlePart.update();
    p.loading.update();
    clFiber::yield();
}

void clSeqTipsThread::draw()
{
    stPimpl& p = *m_pimpl;
    if (p.convert) {
        p.convert = false;
        StopAndConvert();
    }
    // The second page goes in first at full opacity and the first page over it. Lowering pageAlpha
    // therefore uncovers the second: at 0.25 the picture is a quarter first page and three
    // quarters second.
    if (p.pages.second >= 0) {
        EnterFullScreenImage(nsTips::ImageID[p.pages.second], 1.0f);
    }
    EnterFullScreenImage(nsTips::ImageID[p.pages.first], p.pageAlpha);
    p.titleFrame.draw();
    // Read after the frame has been drawn, so that the title follows the box's place in the
    // current frame.
    p.titlePart.setPosition(p.titleBox.m_position[0], p.titleBox.m_position[1]);
    p.titlePart.draw();
    p.loading.draw();
}

clFiber* seqTips(clFiberManager& manager) { return CreateScreen<clSeqTipsThread>(manager); }
