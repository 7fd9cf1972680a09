/*
 * Plays one or two logos in sequence as a fiber. The factory leaves the wanted type in a
 * file-scope variable, the constructor copies it and requests the images, and run passes each logo
 * through runLogo_. Script and drawing share the private state: runLogo_ raises a convert flag,
 * and the next draw clears it and does the conversion.
 */
#include "seq/attract/seqLogo.h"

#include <algorithm>

#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "network/clBattle.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;

namespace {

// Written by the factory before it builds the screen.
clSeqLogoThread::emType l_type = clSeqLogoThread::TYPE_GAME;

clFiber* CreateLogo(clFiberManager& manager, clSeqLogoThread::emType type)
{
    // CreateScreen is given no type, so the value has to be in place before the constructor reads
    // it.
    l_type = type;
    return CreateScreen<clSeqLogoThread>(manager);
}

}  // namespace

struct clSeqLogoThread::stPimpl {
    emType type = TYPE_GAME;
    clSpriteAnime logo;
    int shown = MAKER_LOGO;
    bool convert = false;
};

clSeqLogoThread::clSeqLogoThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.type = l_type;
    p.shown = p.type == TYPE_MAKER ? MAKER_LOGO : GAME_LOGO;
    PlayFile(p.logo, LOGO_ANIME, MENU_LOOP_WHOLE);
    // Alpha starts at 0, which keeps the logo hidden during run's opening fade; runLogo_ raises it
    // to 255.
    p.logo.setColorTransform(255, 255, 255, 0, 0, 0, 0, 0);
    p.logo.loadSprite();
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(GAME_LOGO, false);
    }
}

clSeqLogoThread::~clSeqLogoThread() = default;

int clSeqLogoThread::getShownLogo() const { return m_pimpl->shown; }

void clSeqLogoThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    FadeScreenOver(1.0f, 0.0f, FADE_SECONDS, false);
    Frames(*this, FADE_FRAMES);
    if (p.type == TYPE_MAKER) {
        p.shown = MAKER_LOGO;
        p.logo.setImageReplace(LOGO_PART, MAKER_LOGO);
        runLogo_(true);
    }
    p.shown = GAME_LOGO;
    p.logo.setImageReplace(LOGO_PART, GAME_LOGO);
    runLogo_(false);
}

// One logo: in, held, out. `first` is the maker's logo.
void clSeqLogoThread::runLogo_(bool first)
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = clBattle::getInstance();
    const bool linked = battle != nullptr && battle->getScene() == SCENE_LOGO;
    FadeScreenOver(0.0f, 1.0f, FADE_SECONDS, false);
    p.logo.setColorTransform(255, 255, 255, 255, 0, 0, 0, 0);
    Frames(*this, FADE_FRAMES);
    FadeScreenOver(1.0f, 1.0f, 0.0f, false);
    int limit = linked ? CACHE_LIMIT_LINKED : CACHE_LIMIT;
    clScreenTime time(clConfig::getSeqTimer().m_logo);
    // The limit also runs down during the logo time: with a time of 2 seconds (120 frames) and a
    // limit of 300, about 180 frames remain for the cache afterwards.
    while (time.showing() || (!first && limit > 0 && CacheLoading())) {
        yield();
        time.count();
        limit = std::max(limit - 1, 0);
    }
    if (linked) {
        // Reported before the wait, so that cabinets running this same step do not hold each other
        // up until the limit.
        battle->setScene(SCENE_LOGO_DONE);
        for (int n = 0; n < MEET_LIMIT && battle->getSceneCount(SCENE_LOGO, true) > 0; ++n) {
            yield();
        }
    }
    if (!first) {
        p.convert = true;
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, OUT_SECONDS, !first);
    // The fade takes 1/6 second, about 10 of these 60 frames; the rest pass with the screen
    // already faded.
    Frames(*this, FADE_FRAMES);
}

void clSeqLogoThread::yield()
{
    m_pimpl->logo.update();
    clFiber::yield();
}

void clSeqLogoThread::draw()
{
    stPimpl& p = *m_pimpl;
    // A catch-up frame draws nothing: the request waits for the next drawn frame.
    if (p.convert) {
        p.convert = false;
        StopAndConvert();
    }
    p.logo.draw();
}

clFiber* seqMakerLogo(clFiberManager& manager) { return CreateLogo(manager, clSeqLogoThread::TYPE_MAKER); }
clFiber* seqLogo(clFiberManager& manager) { return CreateLogo(manager, clSeqLogoThread::TYPE_GAME); }
