/*
 * Plays the join-in as one fiber sequence: run silences the game's sounds, plays the animation
 * while asking each frame to join, then steps a clBattleGathering until it agrees or calls off.
 * The waits written here go through yield, which advances the screen effect and the sprite
 * animation before giving up the frame, while draw lays the frozen picture, the effect and the
 * sprites over one another. The battle scene carries the outcome to the flow, so it is written as
 * ready only after an agreement and the closing fade. The two factories choose the variant through
 * a file-wide flag that the constructor reads.
 */
#include "seq/link/seqIncursion.h"

#include <algorithm>
#include <cstdint>

#include "audio/SndInterface.h"
#include "common/draw/DebugDraw.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteManager.h"
#include "effect/clScreenEffect.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;

namespace {

// Set by the factory before the sequence is made.
bool l_entry = false;

constexpr int SPRITE_NUM = 64;
constexpr int SEAT_NUM = 4;
constexpr int FIRST_STOPPED_ONESHOT = 142;
constexpr int LAST_STOPPED_ONESHOT = 270;
constexpr int COVERED_FRAMES = 7;
constexpr stMenuAnimRow PLAYING = {ANM_ONCE, 1, 159};
constexpr stMenuAnimRow LOOPING = {ANM_LOOP, 101, 59};
constexpr int LOOPING_FRAMES = 60;
constexpr float PICTURE_START = 0.5f;
constexpr float PICTURE_STEP = 0.1f;
// The snapshot shader's uniforms.
constexpr int PICTURE_TEXTURE = 0;
constexpr int PICTURE_PARAMETER = 1;
constexpr int EFFECT_UPDATE_MASK = 31;
constexpr int EFFECT_DRAW_BEFORE = 1;
constexpr int EFFECT_DRAW_AFTER = 2;

// Handed to the gathering when agree_ begins, so limits set while the animation is still playing
// count for that join-in.
clSeqIncursionThread::stLimits l_limits;

// Gives the screen a constructor without arguments for CreateScreen. It reads l_entry while being
// made, so the flag must be set before the call.
class clSeqIncursionVariant : public clSeqIncursionThread {
public:
    clSeqIncursionVariant() : clSeqIncursionThread(l_entry) {}
};

// The entry bit: this cabinet asks to join a battle.
void SetEntryBit(clBattle& battle, bool on) { battle.getMenuData().setEntryRequest(on); }

}  // namespace

struct clSeqIncursionThread::stPimpl {
    bool entry = false;
    float picture = 0.0f;
    clShader shader{SHADER_NEGATE};
    clSpriteManager sprites{SPRITE_NUM};
    // Holds the address of `sprites`, so it must stay declared after it: members are made in this
    // order and destroyed in reverse.
    clSpriteAnime anime{&sprites};
    clFrameBufferObject snapshot{FBO_GAME_FLOW};
    // Stays empty when a screen effect already existed; one made here ends with this screen.
    std::unique_ptr<clScreenEffect> ownEffect;
};

void clSeqIncursionThread::setLimits(const stLimits& limits) { l_limits = limits; }

clSeqIncursionThread::clSeqIncursionThread(bool entry) : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.entry = entry;
    PlayFile(p.anime, entry ? ENTRY_ANIME : ANIME, MENU_HIDE_WHOLE);
    // The init below uses the instance without a null check, so one has to exist by then.
    if (clScreenEffect::getInstance() == nullptr) {
        p.ownEffect = std::make_unique<clScreenEffect>();
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    clScreenEffect::getInstance()->init(work != nullptr ? work->getCourse() : clEffCourseType(0), false);
    FadeScreenOver(1.0f, 1.0f, 0.0f, true);
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(SCENE_SHOWN);
    }
}

clSeqIncursionThread::~clSeqIncursionThread() = default;

float clSeqIncursionThread::getPicture() const { return m_pimpl->picture; }

int clSeqIncursionThread::getAnime() const { return m_pimpl->entry ? ENTRY_ANIME : ANIME; }

void clSeqIncursionThread::run(void*)
{
    // Both ends are included: ids 142 to 270, 129 sounds in all.
    for (int id = FIRST_STOPPED_ONESHOT; id <= LAST_STOPPED_ONESHOT; ++id) {
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(id));
    }
    yield();
    FadeScreenOver(0.0f, 0.0f, 0.0f, false);
    nsAudio::SNDStreamStop();
    PlayOneshot(START_SOUND);
    Frames(*this, COVERED_FRAMES);
    playAnimation_();
    // Without an agreement the sequence ends before the fade and the ready scene, so the flow
    // reads the scene the gathering left.
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr || !agree_(*battle)) {
        return;
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    // Scene and play flag are written with no yield between them, so both change in the same
    // frame, after the fade's frames have passed.
    battle->setScene(SCENE_READY);
    battle->getMenuData().setPlayFlag(true);
}

// The join-in animation over the snapshot, whose picture comes in from half way under a
// full blur and a burning-turn burst; this cabinet keeps asking to join meanwhile.
void clSeqIncursionThread::playAnimation_()
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = clBattle::getInstance();
    p.picture = PICTURE_START;
    PlayRow(p.anime, PLAYING);
    if (clScreenEffect* effect = clScreenEffect::getInstance()) {
        effect->setBlurForce(BLUR_FORCE);
        effect->setDriftForce(DRIFT_FORCE);
    }
    FadeScreenOver(1.0f, 1.0f, 0.0f, true);
    PlayOneshot(p.entry ? ENTRY_VOICE : VOICE);
    for (;;) {
        // The request and the scene are written before the end test, so the pass that finds the
        // animation finished has renewed them too.
        if (battle != nullptr) {
            SetEntryBit(*battle, true);
            battle->setScene(SCENE_SHOWN);
        }
        if (SegmentEnded(p.anime)) {
            break;
        }
        // Starting from 0.5, the first pass gives 0.6 and the fifth about 1.0; the minimum holds
        // it there for the rest of the animation.
        p.picture = std::min(p.picture + PICTURE_STEP, 1.0f);
        yield();
    }
    PlayRow(p.anime, LOOPING);
    // Sixty more frames of the looping part. The request is still renewed each frame, but this
    // loop leaves the scene alone.
    for (int frame = 0; frame < LOOPING_FRAMES; ++frame) {
        if (battle != nullptr) {
            SetEntryBit(*battle, true);
        }
        yield();
    }
}

// Steps the gathering once a frame, the first time one frame after begin. The loop has no bound of
// its own: it ends only when step answers AGREED or CALLED_OFF, so the limits given to the
// gathering are what end a silent wait.
bool clSeqIncursionThread::agree_(clBattle& battle)
{
    clBattleGathering gathering(battle, l_limits);
    gathering.begin();
    for (;;) {
        yield();
        switch (gathering.step()) {
        case clBattleGathering::AGREED:
            return true;
        case clBattleGathering::CALLED_OFF:
            return false;
        default:
            break;
        }
    }
}

// Moves the effect and the animation by one step per frame. A wait that called clFiber::yield
// directly would leave both standing still.
void clSeqIncursionThread::yield()
{
    stPimpl& p = *m_pimpl;
    if (clScreenEffect* effect = clScreenEffect::getInstance()) {
        effect->update(EFFECT_UPDATE_MASK);
    }
    p.anime.update();
    clFiber::yield();
}

void clSeqIncursionThread::draw()
{
    stPimpl& p = *m_pimpl;
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(false);
    }
    // Blending is remembered because the snapshot is drawn without it, and it is turned on again
    // only if the caller had it on.
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    p.shader.bind();
    // A sampler uniform takes the number of a texture unit, not a texture name: 0 matches the
    // GL_TEXTURE0 made active below.
    p.shader.setUniform1i(PICTURE_TEXTURE, 0);
    p.shader.setUniform1f(PICTURE_PARAMETER, p.picture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glpackBindTexture(GL_TEXTURE_2D, p.snapshot.getTexture());
    DrawScreen();
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    if (blend) {
        glEnable(GL_BLEND);
    }
    p.shader.unbind();
    if (clScreenEffect* effect = clScreenEffect::getInstance()) {
        effect->draw(EFFECT_DRAW_BEFORE);
        effect->flipBlur();
        effect->draw(EFFECT_DRAW_AFTER);
    }
    // Drawn last, so the animation's sprites lie over the effect instead of under it.
    p.sprites.begin();
    p.anime.draw();
    p.sprites.end();
    p.sprites.draw();
}

clFiber* seqIncursionEntry(clFiberManager& manager)
{
    l_entry = true;
    return CreateScreen<clSeqIncursionVariant>(manager);
}

clFiber* seqIncursion(clFiberManager& manager)
{
    // Set explicitly because the flag keeps its last value: after an entry it would still be true.
    l_entry = false;
    return CreateScreen<clSeqIncursionVariant>(manager);
}
