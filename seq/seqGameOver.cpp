/*
 * Plays a closing screen as a fiber: run() starts the tune, uncovers the picture, waits and fades
 * out. Each frame spent on the way passes through the class's own yield(), which steps the
 * animations before giving up control, while draw() shows the state they are in. The cover level
 * is what open_() and draw() share: one lowers it, the other turns it into the strength of the
 * cover image.
 */
#include "seq/seqGameOver.h"

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteManager.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

namespace {

constexpr stMenuAnimRow TITLE_OPENING_ROW = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow TITLE_LOOP_ROW = {ANM_LOOP, 201, 179};

}  // namespace

struct clSeqGameOverThread::stPimpl {
    clSpriteAnime background;
    int titleState = TITLE_OPENING;
    clSpriteAnime title;
    float cover = 1.0f;
};

clSeqGameOverThread::clSeqGameOverThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    PlayFile(p.background, BACKGROUND_ANIME, MENU_LOOP_WHOLE);
    p.background.loadSprite();
    PlayFile(p.title, TITLE_ANIME, TITLE_OPENING_ROW);
    p.title.loadSprite();
    nsAudio::SNDListenerResetParam();
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(COVER_IMAGE, false);
    }
}

clSeqGameOverThread::~clSeqGameOverThread() = default;

float clSeqGameOverThread::getCover() const { return m_pimpl->cover; }
int clSeqGameOverThread::getTitleState() const { return m_pimpl->titleState; }

void clSeqGameOverThread::run(void*)
{
    // Looping has to be off, because wait_() takes the end of the stream as one of its ways out; a
    // looping tune would leave only START or the count.
    nsAudio::SNDStreamSetLoop(false);
    PlayMusic(TUNE);
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(false);
    }
    open_();
    EnableMenuInput(true);
    LampViewOn();
    wait_();
    EnableMenuInput(false);
    nsAudio::SNDStreamStop();
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    frames_(FADE_FRAMES);
}

void clSeqGameOverThread::open_()
{
    // A dark screen has no picture to hide, so the cover goes before the fade starts; left at 1,
    // it would fade in over the title.
    if (ScreenFade() <= 0.0f) {
        m_pimpl->cover = 0.0f;
        FadeScreen(0.0f, 1.0f, FADE_SECONDS);
        frames_(FADE_FRAMES);
        return;
    }
    // The cover runs from 1 at i = 0 through 0.5 at i = 30 to 1/60 at i = 59; the line after the
    // loop brings it to exactly 0, where draw() stops entering it.
    for (int i = 0; i < COVER_FRAMES; ++i) {
        m_pimpl->cover = 1.0f - static_cast<float>(i) / static_cast<float>(COVER_FRAMES);
        yield();
    }
    m_pimpl->cover = 0.0f;
}

void clSeqGameOverThread::wait_()
{
    for (int counter = 1;;) {
        if (!nsAudio::SNDStreamIsPlaying()) {
            LampViewOff();
            return;
        }
        if (MenuStartPressed()) {
            LampSelect();
            return;
        }
        // The count starts at 1 and rises before each yield, so the voice comes after 9 frames and
        // the end after 539.
        counter += 1;
        yield();
        if (counter == VOICE_COUNT) {
            PlayOneshot(VOICE);
        }
        if (counter == END_COUNT) {
            LampViewOff();
            return;
        }
    }
}

void clSeqGameOverThread::frames_(int count)
{
    for (int i = 0; i < count; ++i) {
        yield();
    }
}

void clSeqGameOverThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.background.update();
    if (p.titleState == TITLE_OPENING && p.title.isBound()) {
        PlayRow(p.title, TITLE_LOOP_ROW);
        p.titleState = TITLE_LOOP;
    }
    p.title.update();
    clFiber::yield();
}

void clSeqGameOverThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.background.draw();
    p.title.draw();
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (p.cover > 0.0f && frame != nullptr) {
        clSpriteEntry cover;
        cover.m_image_id = COVER_IMAGE;
        cover.m_modulate[3] = p.cover;
        frame->getSpriteManager()->entry(cover);
    }
}

clSeqGameOverThread* seqGameOver(clFiberManager& manager) { return CreateScreen<clSeqGameOverThread>(manager); }
