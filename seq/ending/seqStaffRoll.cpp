/*
 * Plays the credits as a fiber whose run decides when things happen while yield_ moves everything
 * on by one frame. The constructor loads the pictures and sets up the three animations; run fades
 * in, starts roll and backdrop, waits for the roll to end and fades out. All waiting goes through
 * yield_, since frame, endCount, the backdrop picture and the overlay's alpha advance only there.
 */
#include "seq/ending/seqStaffRoll.h"

#include <algorithm>

#include "audio/clAudio.h"
#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "seq/util/MenuSound.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

namespace {

constexpr int BACKGROUND_PART = 331;
constexpr float FADE_SECONDS = 0.16666667f;
constexpr float OVERLAY_STEP = 0.05f;

// An animation that tests false counts as ended too, so a roll without data cannot hold the
// credits up.
bool Ended(const clSpriteAnime& anime) { return anime.isBound() || !anime; }

void LoadImage(int id)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(id, false);
    }
}

// A roll picture scrolled to its edge must not repeat.
void ClampRollImage(int id)
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr || images->getTextureHandle(id) == 0) {
        return;
    }
    // The wrap mode is kept with the texture, so setting it once after loading is enough. Without
    // a texture handle there is nothing to set.
    glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(images->getTextureHandle(id)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glpackBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

struct clSeqStaffRollThread::stPimpl {
    int frame = 0;
    int endCount = 0;
    clSpriteAnime roll;
    bool fading = false;
    float alpha = 1.0f;
    clSpriteAnime overlay;
    int background = 0;
    int picture = ReplaceImageID[0];
    clSpriteAnime backdrop;
};

clSeqStaffRollThread::clSeqStaffRollThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.overlay.setAnime(OVERLAY_ANIME, ANM_LOOP, 0, 0, 1);
    p.overlay.loadSprite();
    p.backdrop.setAnime(BACKGROUND_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    p.backdrop.loadSprite();
    for (int id : ReplaceImageID) {
        LoadImage(id);
    }
    LoadImage(ReplaceBikeImageID[PlayerBike()]);
    p.roll.setAnime(ROLL_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    p.roll.loadSprite();
    for (int id : StaffRollImageID) {
        LoadImage(id);
        ClampRollImage(id);
    }
    nsAudio::SNDListenerResetParam();
}

clSeqStaffRollThread::~clSeqStaffRollThread()
{
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->freeAllCache();
    }
}

int clSeqStaffRollThread::getBackgroundIndex() const { return m_pimpl->background; }
int clSeqStaffRollThread::getBackgroundPicture() const { return m_pimpl->picture; }
float clSeqStaffRollThread::getOverlayAlpha() const { return m_pimpl->alpha; }

void clSeqStaffRollThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield_();
    }
    // The fade-in has already counted 10 frames, so the roll starts 120 frames after run begins,
    // not 120 after the fade.
    while (p.frame != ROLL_START_FRAME) {
        yield_();
    }
    p.frame = 0;
    p.roll.setAnime(ANM_ONCE, 0, 0, 1);
    p.backdrop.setAnime(ANM_ONCE, 0, 0, 1);
    for (bool musicFading = false;;) {
        // Frame restarted at 0 with the roll and grows by one per pass, so this equality cannot be
        // skipped.
        if (p.frame == OVERLAY_FADE_FRAME) {
            p.fading = true;
        }
        if (p.endCount >= END_FRAMES) {
            break;
        }
        // Once the roll ends, the 90 yields that bring endCount to END_FRAMES match the length of
        // the music fade.
        if (!musicFading && Ended(p.roll)) {
            nsAudio::SNDStreamFadeOut(END_FRAMES);
            musicFading = true;
        }
        yield_();
    }
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield_();
    }
    nsAudio::SNDStreamStop();
}

void clSeqStaffRollThread::yield_()
{
    stPimpl& p = *m_pimpl;
    ++p.frame;
    // Tested before the updates below, so an animation that finishes in this call is noticed in
    // the next.
    if (Ended(p.roll)) {
        ++p.endCount;
    }
    if (p.backdrop.isBound()) {
        ++p.background;
        // The first end gives index 1 and picture 332, the ninth 340, the tenth the bike's
        // picture; from the eleventh on it is picture 1.
        if (p.background <= 9) {
            p.picture = ReplaceImageID[p.background];
        } else {
            p.picture = p.background == 10 ? ReplaceBikeImageID[PlayerBike()] : 1;
        }
        p.backdrop.setImageReplace(BACKGROUND_PART, p.picture);
        p.backdrop.setAnime(ANM_ONCE, 0, 0, 1);
    }
    p.backdrop.update();
    if (p.fading) {
        // Falls from 1 to 0 in about 20 frames and is held there, so the colour's alpha never goes
        // negative.
        p.alpha = std::max(p.alpha - OVERLAY_STEP, 0.0f);
    }
    p.overlay.setColorTransform(255, 255, 255, static_cast<int>(p.alpha * 255.0f), 0, 0, 0, 0);
    p.overlay.update();
    p.roll.update();
    clFiber::yield();
}

void clSeqStaffRollThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.backdrop.draw();
    p.overlay.draw();
    p.roll.draw();
}

clFiber* seqStaffRoll(clFiberManager& manager) { return CreateScreen<clSeqStaffRollThread>(manager); }
