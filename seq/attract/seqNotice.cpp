/*
 * Shows a fixed page of text with a countdown, then ends by itself. The constructor lays out all
 * the texts under integer keys, run rewrites the countdown text once per step while the time
 * lasts, and yield updates the texts before handing over the frame. Drawing goes through a sprite
 * manager that the text cluster fills.
 */
#include "seq/attract/seqNotice.h"

#include <sstream>
#include <string>

#include "common/lua/clConfig.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenTextPlaces.h"

using namespace nsAttractSteps;
using namespace nsScreenText;

namespace {

constexpr int SPRITE_NUM = 1024;
constexpr float FIRST_LINE_Y = 128.0f;
constexpr float LINE_STEP = 32.0f;

constexpr const char* TitleString = "Notice";
// These lines take keys 1 to 11, between the title at 0 and the countdown at 12, so a further line
// would land on COUNT_KEY. The last line sits at y = 128 + 10 * 32 = 448.
constexpr const char* Sentences[] = {
    "THIS GAME IS FOR USE",
    "EXCLUSIVELY IN JAPAN.",
    "THE SALE,EXPORT,USE",
    "OR OPERATION OF THIS",
    "GAME OUTSIDE OF JAPAN",
    "MAY BE A VIOLATION OF",
    "INTERNATIONAL COPYRIGHT,",
    "TRADEMARK AND/OR OTHER",
    "RELATED LAWS SUBJECTING",
    "THE VIOLATOR TO LEGAL",
    "PENALTIES.",
};

void SetText(clSpriteFont& font, const std::string& text, float x, float y, int anchor)
{
    font.setFontType(TEXT_FONT);
    font.setDatrums(anchor);
    font.setPosition(x, y);
    font.setString(text);
}

}  // namespace

struct clSeqNoticeThread::stPimpl {
    // Declared before the texts, which keep its address: it is built first and destroyed last.
    clSpriteManager sprites{SPRITE_NUM};
    clSpriteFontCluster texts{&sprites};
};

clSeqNoticeThread::clSeqNoticeThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clSpriteFontCluster& texts = m_pimpl->texts;
    SetText(texts[0], TitleString, CENTRE_X, TITLE_Y, CENTRE);
    float y = FIRST_LINE_Y;
    int key = 1;
    for (const char* line : Sentences) {
        SetText(texts[key++], line, CENTRE_X, y, CENTRE);
        y += LINE_STEP;
    }
    std::ostringstream time;
    // This value stands during the fade in; run then replaces it with whole seconds.
    time << clConfig::getSeqTimer().m_notice;
    SetText(texts[COUNT_KEY], time.str(), COUNT_X, COUNT_Y, MIDDLE_RIGHT);
}

clSeqNoticeThread::~clSeqNoticeThread() = default;

const clSpriteFont& clSeqNoticeThread::getText(int key) { return m_pimpl->texts[key]; }

void clSeqNoticeThread::run(void*)
{
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    for (clScreenTime time(clConfig::getSeqTimer().m_notice); time.showing(); time.count()) {
        // The cast drops the fraction, so 4.9 seconds left reads 4.
        m_pimpl->texts[COUNT_KEY].setString(std::to_string(static_cast<int>(time.left())));
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

void clSeqNoticeThread::yield()
{
    m_pimpl->texts.update();
    clFiber::yield();
}

void clSeqNoticeThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.sprites.begin();
    // Fills the sprite manager, so it has to come between begin and end; the sprites are drawn
    // after that.
    p.texts.draw();
    p.sprites.end();
    p.sprites.draw();
}

clFiber* seqNotice(clFiberManager& manager) { return CreateScreen<clSeqNoticeThread>(manager); }
