/*
 * Shows one centred line of text with looping music until a button is pressed, then fades out.
 * run() drives the order of music, fades and waiting, and draw() passes the text through the
 * screen's own sprite manager.
 */
#include "seq/bonus/seqDispBonusPlay.h"

#include "audio/SndInterface.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenTextPlaces.h"

using namespace nsAttractSteps;
using namespace nsScreenText;

namespace {

constexpr int SPRITE_NUM = 64;
constexpr int FONT = 1;
constexpr const char* Text = "DispBonusPlay";

// Without an input device this reports no press, so run() keeps waiting.
bool StartPressed()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(nsInputBit::VIEW_CHANGE, clInputDevice::BACKEND_ALL);
}

}  // namespace

struct clSeqDispBonusPlayThread::stPimpl {
    clSpriteManager sprites{SPRITE_NUM};
    // Built with the address of sprites, so it has to be declared after it.
    clSpriteFont text{&sprites};
};

clSeqDispBonusPlayThread::clSeqDispBonusPlayThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clSpriteFont& text = m_pimpl->text;
    text.setFontType(FONT);
    text.setDatrums(CENTRE);
    text.setPosition(CENTRE_X, static_cast<float>(DRAW_2D_SCREEN_H) / 2);
    text.setString(Text);
}

clSeqDispBonusPlayThread::~clSeqDispBonusPlayThread() = default;

const clSpriteFont& clSeqDispBonusPlayThread::getText() const { return m_pimpl->text; }

void clSeqDispBonusPlayThread::run(void*)
{
    PlayMusic(MUSIC);
    nsAudio::SNDStreamSetLoop(true);
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    // The button is first tested once the fade-in is over, so a press during the fade does not end
    // the screen by itself.
    while (!StartPressed()) {
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    // Looping is a setting of the stream, turned on in this function, so it is put back before the
    // stop; both come before the fade-out frames are waited for.
    nsAudio::SNDStreamSetLoop(false);
    nsAudio::SNDStreamStop();
    Frames(*this, SHORT_FADE_FRAMES);
}

void clSeqDispBonusPlayThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.sprites.begin();
    p.text.draw();
    p.sprites.end();
    p.sprites.draw();
}

clFiber* seqDispBonusPlay(clFiberManager& manager) { return CreateScreen<clSeqDispBonusPlayThread>(manager); }
