/*
 * Plays one picture animation, with its images picked by the player's bike, through entrance, loop
 * and exit. run() sets the pace and asks for the exit. This class's own yield() watches for the
 * end of each segment, moves the state on and advances the animation before giving up the frame.
 * The two share only the state and the animation in the pimpl.
 */
#include "seq/bonus/seqDispStory.h"

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteAnime.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

using namespace nsAttractSteps;

namespace {

constexpr stMenuAnimRow ENTRANCE = {ANM_ONCE, 1, 59};
constexpr stMenuAnimRow LOOPING = {ANM_LOOP, 101, 59};
constexpr stMenuAnimRow EXIT = {ANM_ONCE, 201, 29};

}  // namespace

struct clSeqDispStoryThread::stPimpl {
    clSpriteAnime anime;
    int state = STATE_ENTRANCE;
};

clSeqDispStoryThread::clSeqDispStoryThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clSpriteAnime& anime = m_pimpl->anime;
    PlayFile(anime, ANIME, MENU_LOOP_WHOLE);
    const int bike = PlayerBike();
    // Bike 0 gets images 434 and 407; bike 3 maps to 432 and 405, the parts' own numbers.
    anime.setImageReplace(BG_PART, ReplaceBGID[bike]);
    anime.setImageReplace(TEXT_PART, ReplaceFontID[bike]);
    anime.loadSprite();
    PlayRow(anime, ENTRANCE);
}

clSeqDispStoryThread::~clSeqDispStoryThread() = default;

int clSeqDispStoryThread::getState() const { return m_pimpl->state; }
const clSpriteAnime& clSeqDispStoryThread::getAnime() const { return m_pimpl->anime; }

void clSeqDispStoryThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    EnableMenuInput(true);
    for (clScreenTime time(SHOW_SECONDS); time.showing(); time.count()) {
        if (MenuStartPressed()) {
            PlayOneshot(START_SOUND);
            break;
        }
        yield();
    }
    // START can come during the entrance, so the exit may begin without the loop ever having
    // played.
    p.state = STATE_EXIT;
    PlayRow(p.anime, EXIT);
    // Ends only because this class's yield() sets STATE_DONE; clFiber::yield() called here would
    // wait forever.
    while (p.state != STATE_DONE) {
        yield();
    }
    EnableMenuInput(false);
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(true);
    }
    nsAudio::SNDStreamStop();
}

void clSeqDispStoryThread::yield()
{
    stPimpl& p = *m_pimpl;
    if (p.state == STATE_ENTRANCE && SegmentEnded(p.anime)) {
        PlayRow(p.anime, LOOPING);
        p.state = STATE_LOOP;
    } else if (p.state == STATE_EXIT && SegmentEnded(p.anime)) {
        p.state = STATE_DONE;
    }
    p.anime.update();
    clFiber::yield();
}

void clSeqDispStoryThread::draw() { m_pimpl->anime.draw(); }

clFiber* seqDispStory(clFiberManager& manager) { return CreateScreen<clSeqDispStoryThread>(manager); }
