/*
 * Shows two lines of text between a fade-in and a fade-out and, in between, holds the screen until
 * the other cabinets of the battle have caught up. The constructor announces the first scene
 * number to the battle state, and waitBattle() then announces the waiting one. The texts are
 * updated in yield() and drawn through the screen's own sprite manager in draw().
 */
#include "seq/bonus/seqDispBonus.h"

#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "network/clBattle.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenTextPlaces.h"

using namespace nsAttractSteps;
using namespace nsScreenText;

namespace {

constexpr int SPRITE_NUM = 256;
// A third of a second is FADE_FRAMES, 20, at 60 frames a second.
constexpr float FADE_SECONDS = 0.33333334f;
constexpr const char* TitleString = "DispBonusPlay";
constexpr const char* WaitingString = "Waiting Other Player";
constexpr int WAITING_FONT = 1;
constexpr float WAITING_X = 200.0f;
constexpr float WAITING_Y = 200.0f;

}  // namespace

struct clSeqDispBonusThread::stPimpl {
    clSpriteManager sprites{SPRITE_NUM};
    // Holds a pointer to sprites, so it must stay declared after it: it is then built later and
    // destroyed earlier.
    clSpriteFontCluster texts{&sprites};
};

clSeqDispBonusThread::clSeqDispBonusThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clSpriteFont& title = m_pimpl->texts[0];
    title.setFontType(TEXT_FONT);
    title.setDatrums(CENTRE);
    title.setPosition(CENTRE_X, TITLE_Y);
    title.setString(TitleString);
    clSpriteFont& waiting = m_pimpl->texts[1];
    waiting.setFontType(WAITING_FONT);
    waiting.setPosition(WAITING_X, WAITING_Y);
    waiting.setString(WaitingString);
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(SCENE_SHOWN);
    }
}

clSeqDispBonusThread::~clSeqDispBonusThread() = default;

const clSpriteFont& clSeqDispBonusThread::getText(int key) { return m_pimpl->texts[key]; }

void clSeqDispBonusThread::run(void*)
{
    FadeScreenOver(0.0f, 1.0f, FADE_SECONDS, true);
    Frames(*this, FADE_FRAMES);
    waitBattle();
    FadeScreenOver(1.0f, 0.0f, FADE_SECONDS, true);
    Frames(*this, FADE_FRAMES);
}

void clSeqDispBonusThread::waitBattle()
{
    clBattle* battle = clBattle::getInstance();
    // The scene is announced before the count is taken, and a frame passes in between, so even a
    // complete field waits one frame. Running out of frames ends the wait like success; the caller
    // is not told which it was.
    for (int frame = 0; battle != nullptr && frame < WAIT_FRAMES; ++frame) {
        battle->setScene(SCENE_WAITING);
        yield();
        if (battle->getSceneCount(SCENE_WAITING, true) == battle->getFieldMember()) {
            return;
        }
    }
}

void clSeqDispBonusThread::yield()
{
    m_pimpl->texts.update();
    clFiber::yield();
}

void clSeqDispBonusThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.sprites.begin();
    p.texts.draw();
    p.sprites.end();
    p.sprites.draw();
}

clFiber* seqDispBonus(clFiberManager& manager) { return CreateScreen<clSeqDispBonusThread>(manager); }
