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
constexpr int IN_BATTLE_GROUP = 1;
// The first entry state of a fixed group (entry number + 2).
constexpr int FIRST_ENTRY_STATE = 2;
// The snapshot shader's uniforms.
constexpr int PICTURE_TEXTURE = 0;
constexpr int PICTURE_PARAMETER = 1;
constexpr int EFFECT_UPDATE_MASK = 31;
constexpr int EFFECT_DRAW_BEFORE = 1;
constexpr int EFFECT_DRAW_AFTER = 2;

clSeqIncursionThread::stLimits l_limits;

class clSeqIncursionVariant : public clSeqIncursionThread {
public:
    clSeqIncursionVariant() : clSeqIncursionThread(l_entry) {}
};

// The entry bit: this cabinet asks to join a battle.
void SetEntryBit(clBattle& battle, bool on) { battle.getMenuData().setEntryRequest(on); }

// A member that left the battle (it called its join-in off, or is past the join-in
// screens without an entry), fixed its members in another group than this cabinet's (it
// gathered with others than this cabinet did, and races with them), or fixed them in
// this one without this cabinet.
bool HasLeft(const clBattle& battle, int seat)
{
    const _battlemenudata& record = battle.getReciveMenuData(seat);
    const int state = record.getEntryState();
    return battle.hasLeft(seat) || clBattle::IsOutOfBattle(record) ||
           (state >= FIRST_ENTRY_STATE && state != battle.getMenuData().getEntryState()) ||
           battle.leavesThisOut(record);
}

// A member past its join-in whose line-up leaves this cabinet out: it is on its way to a
// battle without this cabinet (the others fixed theirs anew while this cabinet's link was
// silent, or fixed it without this cabinet), which no gathering here can change.
bool GoesOnWithout(const clBattle& battle, int seat)
{
    const _battlemenudata& record = battle.getReciveMenuData(seat);
    return record.getScene() > clSeqIncursionThread::SCENE_FIXED && battle.leavesThisOut(record);
}

}  // namespace

struct clSeqIncursionThread::stPimpl {
    bool entry = false;
    float picture = 0.0f;
    clShader shader{SHADER_NEGATE};
    clSpriteManager sprites{SPRITE_NUM};
    clSpriteAnime anime{&sprites};
    clFrameBufferObject snapshot{FBO_GAME_FLOW};
    std::unique_ptr<clScreenEffect> ownEffect;
    // The server's frames since this gathering began, the counter of the last server
    // record heard (none yet when `heard` is false).
    int gatherFrames = 0;
    bool heard = false;
    uint32_t serverFrame = 0;
    int silentFrames = 0;
};

void clSeqIncursionThread::setLimits(const stLimits& limits) { l_limits = limits; }

clSeqIncursionThread::clSeqIncursionThread(bool entry) : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.entry = entry;
    PlayFile(p.anime, entry ? ENTRY_ANIME : ANIME, MENU_HIDE_WHOLE);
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
    for (int id = FIRST_STOPPED_ONESHOT; id <= LAST_STOPPED_ONESHOT; ++id) {
        nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(id));
    }
    yield();
    FadeScreenOver(0.0f, 0.0f, 0.0f, false);
    nsAudio::SNDStreamStop();
    PlayOneshot(START_SOUND);
    Frames(*this, COVERED_FRAMES);
    playAnimation_();
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr || !agree_(*battle)) {
        callOff_(battle);
        return;
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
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
        if (battle != nullptr) {
            SetEntryBit(*battle, true);
            battle->setScene(SCENE_SHOWN);
        }
        if (SegmentEnded(p.anime)) {
            break;
        }
        p.picture = std::min(p.picture + PICTURE_STEP, 1.0f);
        yield();
    }
    PlayRow(p.anime, LOOPING);
    for (int frame = 0; frame < LOOPING_FRAMES; ++frame) {
        if (battle != nullptr) {
            SetEntryBit(*battle, true);
        }
        yield();
    }
}

bool clSeqIncursionThread::agree_(clBattle& battle)
{
    m_pimpl->heard = false;
    m_pimpl->silentFrames = 0;
    for (;;) {
        int entrySeat = 0;
        const int candidates = gather_(battle, &entrySeat);
        if (candidates <= 1) {
            return false;
        }
        battle.setEntry(entrySeat);
        SetEntryBit(battle, false);
        battle.setScene(SCENE_FIXED);
        const int confirmed = confirm_(battle, candidates);
        if (confirmed < 0) {
            return false;
        }
        if (confirmed > 0) {
            return true;
        }
        // Gathering again: this round's entry and members go, so that a join-in that
        // gives up now leaves none of them to the flow.
        battle.clearBattle();
        SetEntryBit(battle, true);
    }
}

int clSeqIncursionThread::candidates_(const clBattle& battle, int* entrySeat) const
{
    int count = 0;
    for (int seat = SEAT_NUM - 1; seat >= 0; --seat) {
        const _battlemenudata& record = battle.getReciveMenuData(seat);
        const int group = battle.getGroup(seat);
        const bool fixed = record.getScene() == SCENE_FIXED && group > IN_BATTLE_GROUP;
        if (battle.isConnect(seat) && (record.isPlayFlag() || group == IN_BATTLE_GROUP || fixed)) {
            ++count;
            *entrySeat = seat;
        }
    }
    return count;
}

// Gathering ends once the candidates held still over STABLE_RECORDS server records
// (matching the seats gathering and fixed, or already held still before).
int clSeqIncursionThread::gather_(clBattle& battle, int* entrySeat)
{
    int players = battle.getBattlePlayer();
    battle.setScene(SCENE_GATHERING);
    m_pimpl->gatherFrames = 0;
    int stableRecords = 0;
    bool stable = false;
    for (;;) {
        const int gathering = battle.getSceneCount(SCENE_GATHERING, true);
        const int fixed = battle.getSceneCount(SCENE_FIXED, false);
        const int candidates = candidates_(battle, entrySeat);
        SetEntryBit(battle, true);
        yield();
        if (!hear_(battle)) {
            if (isSilent_()) {
                return -1;
            }
            continue;
        }
        if (candidates != players) {
            stableRecords = 0;
            stable = false;
        }
        if (candidates == gathering + fixed || stable) {
            if (++stableRecords >= STABLE_RECORDS) {
                return candidates;
            }
            stable = true;
        }
        players = candidates;
        if (m_pimpl->gatherFrames >= l_limits.gatherFrames) {
            return -1;
        }
    }
}

// 1 when no member is still gathering and no more members than candidates showed up;
// 0 when more did, or a member left (gather again without it): one that the link no
// longer counts is gone before it could race, as much as one that called off; −1 when
// the link fell silent, or a member past its join-in goes on without this cabinet. A
// member still gathering decides from the same records, so this waits for it without a
// bound of its own.
int clSeqIncursionThread::confirm_(clBattle& battle, int candidates)
{
    for (;;) {
        int members = 0;
        bool gathering = false;
        bool left = false;
        bool leftOut = false;
        for (int seat = 0; seat < SEAT_NUM; ++seat) {
            if (!battle.isMember(seat) && !battle.hasLeft(seat)) {
                continue;
            }
            if (!battle.isConnect(seat)) {
                left = true;
                continue;
            }
            ++members;
            gathering = gathering || battle.getReciveMenuData(seat).getScene() == SCENE_GATHERING;
            left = left || HasLeft(battle, seat);
            leftOut = leftOut || GoesOnWithout(battle, seat);
        }
        if (leftOut) {
            return -1;
        }
        if (members > candidates || left) {
            battle.setScene(SCENE_GATHERING);
            return 0;
        }
        yield();
        hear_(battle);
        if (!gathering) {
            return 1;
        }
        if (isSilent_()) {
            return -1;
        }
    }
}

// Called off: this cabinet shows it, asks for nothing and keeps no entry or member.
void clSeqIncursionThread::callOff_(clBattle* battle)
{
    if (battle != nullptr) {
        battle->clearBattle();
        battle->setScene(SCENE_CALLED_OFF);
        SetEntryBit(*battle, false);
    }
}

bool clSeqIncursionThread::hear_(const clBattle& battle)
{
    stPimpl& p = *m_pimpl;
    if (!battle.isServerPacket()) {
        ++p.silentFrames;
        return false;
    }
    p.silentFrames = 0;
    const uint32_t frame = battle.getServerRing().current().frame;
    const auto step = static_cast<int32_t>(frame - p.serverFrame);
    p.gatherFrames += p.heard && step > 0 && step <= SILENT_LIMIT_FRAMES ? step : 1;
    p.heard = true;
    p.serverFrame = frame;
    return true;
}

bool clSeqIncursionThread::isSilent_() const { return m_pimpl->silentFrames >= l_limits.silentFrames; }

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
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    p.shader.bind();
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
    l_entry = false;
    return CreateScreen<clSeqIncursionVariant>(manager);
}
