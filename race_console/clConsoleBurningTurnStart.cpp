/*
 * Runs the boost prompt as a state machine: two markers appear, move apart as the steering grows,
 * close in on the centre while a firing is awaited, and give way to two animations played one
 * after the other. update owns the transitions and sets leanRate, fireRate, alpha and the two
 * levels; draw turns those into marker positions and stores the trail behind them. A valid level
 * lets the markers be drawn and a valid fireLevel the animations, with -1 switching either off.
 */
#include "race_console/clConsoleBurningTurnStart.h"

#include <algorithm>
#include <cmath>

#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteManager.h"
#include "common/util/nsRand.h"
#include "race/clBurningTurn.h"
#include "race_console/BoostLevels.h"

namespace {

enum {
    STATE_IDLE = 0,
    STATE_APPEAR = 1,
    STATE_SHOWN = 2,
    STATE_FIRE_WAIT = 3,
    STATE_CLOSE_IN = 4,
    STATE_FIRST = 5,
    STATE_SECOND = 6,
};
constexpr float ANIME_X = 680.0f;
constexpr float ANIME_Y = 420.0f;
constexpr float SPREAD = 380.0f;
constexpr float JITTER = 4.0f;
constexpr float ALPHA_STEP = 0.1f;
constexpr float LEAN_STEP = 0.01f;
constexpr float CLOSE_STEP = 0.1f;
constexpr int IDLE_GRACE = 10;
// storeTrail writes at index trailCount, which can equal TRAIL_MAX, so TRAIL_MAX must stay below
// this size.
constexpr int TRAIL_SLOTS = 8;

bool ValidLevel(int level) { return level >= 1 && level <= 3; }

// Counts the calls of the markers' draw in every prompt: every second one stores a trail
// copy.
int l_trail_calls = 0;

}  // namespace

struct clConsoleBurningTurnStart::stPimpl {
    explicit stPimpl(clSpriteManager* sprites)
        : levelAnime{{clSpriteAnime(sprites), clSpriteAnime(sprites)},
                     {clSpriteAnime(sprites), clSpriteAnime(sprites)},
                     {clSpriteAnime(sprites), clSpriteAnime(sprites)}}
    {
    }
    void clearTrails()
    {
        std::fill(std::begin(leftTrail), std::end(leftTrail), -1.0f);
        std::fill(std::begin(rightTrail), std::end(rightTrail), -1.0f);
        trailCount = 0;
    }
    // The idle count of states 1 and 2: reset while the burning turn is usable, back to
    // idle once it has waited `wait` + 10 frames.
    void countIdle(bool use, int wait)
    {
        // With a wait of 30, forty unusable frames in a row are tolerated and the next one returns
        // to idle. A single usable frame starts the count again.
        if (use) {
            timer = 0;
        } else if (++timer > wait + IDLE_GRACE) {
            clearTrails();
            state = STATE_IDLE;
        }
    }
    void storeTrail(float left, float right);
    void entryMarker(clSpriteManager& sprites, float x, float y, const float* trail) const;

    float leanRate = 0.0f;
    float fireRate = 0.0f;
    float alpha = 0.0f;
    float lean = 0.0f;
    int timer = 0;
    int state = STATE_IDLE;
    int level = -1;
    int fireLevel = -1;
    float leftTrail[TRAIL_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float rightTrail[TRAIL_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int trailCount = 0;
    clSpriteAnime levelAnime[3][2];
    const _st_car_status_* record = nullptr;
};

void clConsoleBurningTurnStart::stPimpl::storeTrail(float left, float right)
{
    if (++l_trail_calls % 2 != 0) {
        return;
    }
    trailCount += 1;
    // When the trail is full the oldest copy drops out and the rest move down one slot, so the
    // count stays at TRAIL_MAX.
    if (trailCount > TRAIL_MAX) {
        std::copy(leftTrail + 1, leftTrail + TRAIL_SLOTS, leftTrail);
        std::copy(rightTrail + 1, rightTrail + TRAIL_SLOTS, rightTrail);
        leftTrail[TRAIL_SLOTS - 1] = rightTrail[TRAIL_SLOTS - 1] = -1.0f;
        trailCount -= 1;
    }
    // The count is raised before the write, so filling starts at slot 1. Slot 0 keeps its -1 until
    // the first shift, which does not show because entryMarker gives that slot zero opacity.
    leftTrail[trailCount] = left;
    rightTrail[trailCount] = right;
}

void clConsoleBurningTurnStart::stPimpl::entryMarker(clSpriteManager& sprites, float x, float y,
                                                     const float* trail) const
{
    clSpriteEntry marker;
    // Needs a level of 1 to 3, which draw checks before calling.
    marker.m_image_id = BoostImageID[level - 1];
    marker.m_pivot_x = marker.m_pivot_y = 0.5f;
    marker.m_x = x;
    marker.m_y = y;
    marker.m_modulate[3] = alpha;
    sprites.entry(marker);
    for (int i = 0; i < trailCount; ++i) {
        marker.m_x = trail[i];
        marker.m_y = MarkerY;
        // Older copies are fainter: a count of 4 gives 0, 0.25, 0.5 and 0.75 of alpha. After
        // clearTrails the count is 0, so the loop and its division are skipped.
        marker.m_modulate[3] = static_cast<float>(i) / static_cast<float>(trailCount) * alpha;
        sprites.entry(marker);
    }
}

clConsoleBurningTurnStart::clConsoleBurningTurnStart(emBikeID bikeID, clSpriteManager* spriteManager,
                                                     const _st_car_status_* record)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    m_pimpl->record = record;
    for (int level = 0; level < 3; ++level) {
        for (int which = 0; which < 2; ++which) {
            clSpriteAnime& anime = m_pimpl->levelAnime[level][which];
            anime.setAnime(StartAnimeID[level][which], ANM_HIDE_AT_END, 0, 0, 1);
            anime.setPosition(ANIME_X, ANIME_Y);
            anime.loadSprite();
        }
    }
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : BoostImageID) {
            images->load(image, false);
        }
    }
}

clConsoleBurningTurnStart::~clConsoleBurningTurnStart()
{
    for (auto& pair : m_pimpl->levelAnime) {
        for (clSpriteAnime& anime : pair) {
            anime.freeSprite();
        }
    }
}

float clConsoleBurningTurnStart::markerX(bool right, float leanRate, float fireRate, float jitter)
{
    // A leanRate of 1 puts the marker at its inner rest position and lower values push it outward:
    // 0.25 moves it 0.75 * 380 = 285 away. fireRate then blends that place towards PosCenter and
    // damps the jitter, so at 1 the marker sits still on the centre.
    const float x0 = right ? PosMinRight + (1.0f - leanRate) * SPREAD : PosMinLeft - (1.0f - leanRate) * SPREAD;
    return x0 + (PosCenter - x0) * fireRate + (1.0f - fireRate) * jitter;
}

int clConsoleBurningTurnStart::getState() const { return m_pimpl->state; }
int clConsoleBurningTurnStart::getLevel() const { return m_pimpl->level; }
int clConsoleBurningTurnStart::getFireLevel() const { return m_pimpl->fireLevel; }
float clConsoleBurningTurnStart::getLeanRate() const { return m_pimpl->leanRate; }
float clConsoleBurningTurnStart::getFireRate() const { return m_pimpl->fireRate; }
float clConsoleBurningTurnStart::getAlpha() const { return m_pimpl->alpha; }
int clConsoleBurningTurnStart::getTrailCount() const { return m_pimpl->trailCount; }
void clConsoleBurningTurnStart::setRates(float leanRate, float fireRate)
{
    m_pimpl->leanRate = leanRate;
    m_pimpl->fireRate = fireRate;
}
const clSpriteAnime& clConsoleBurningTurnStart::getLevelAnime(int level, int which) const
{
    return m_pimpl->levelAnime[level - 1][which];
}

void clConsoleBurningTurnStart::update()
{
    stPimpl& p = *m_pimpl;
    const stBoostLevels levels = ReadBoostLevels(p.record, m_bike_id);
    p.lean = std::fabs(m_param.steer);
    const int band = BoostBand(levels, m_param.burningTurnPoint);
    const float a = m_param.burningTurnStartAngle;
    const bool use = m_param.useBurningTurn;
    const int wait = m_param.burningTurnWaitCount;
    const bool fireWait = m_param.burningTurnFireWait != 0;
    const bool fired = m_param.burningTurnLevel > 0 && m_param.burningTurnStart;
    // Stays at 1 up to the start angle and falls to 0 at full steer: with a start angle of 0.4, a
    // lean of 0.7 gives 0.5. The start angle must be below 1 or the division breaks down.
    const float target = 1.0f - std::max(0.0f, p.lean - a) / (1.0f - a);
    switch (p.state) {
    case STATE_IDLE:
        if (use && p.lean > a) {
            p.leanRate = std::min(1.0f, 1.0f - (p.lean - a) / (1.0f - a));
            p.timer = 0;
            p.clearTrails();
            p.state = STATE_APPEAR;
        } else if (fireWait) {
            // A firing wait can begin without the appearing stage, so the markers get full opacity
            // at once. Their level is refreshed on the next update, in the waiting state.
            p.leanRate = std::clamp(target, 0.0f, 1.0f);
            p.alpha = 1.0f;
            p.state = STATE_FIRE_WAIT;
        } else {
            // After a timeout level is still set, so the markers fade out over about ten frames
            // while drifting back to their inner positions.
            p.alpha = std::max(0.0f, p.alpha - ALPHA_STEP);
            p.leanRate = std::min(1.0f, p.leanRate + LEAN_STEP);
        }
        break;
    case STATE_APPEAR:
        p.alpha = std::min(1.0f, p.alpha + ALPHA_STEP);
        // While fading in, the markers drift outward at a fixed pace; the steering takes over once
        // they are fully shown.
        p.leanRate = std::max(0.0f, p.leanRate - LEAN_STEP);
        if (p.alpha >= 1.0f) {
            p.timer = 0;
            p.state = STATE_SHOWN;
        }
        p.level = band;
        if (fireWait) {
            p.alpha = 1.0f;
            p.state = STATE_FIRE_WAIT;
        } else {
            p.countIdle(use, wait);
        }
        break;
    case STATE_SHOWN:
        p.leanRate = target;
        if (fireWait) {
            p.state = STATE_FIRE_WAIT;
        } else {
            p.level = band;
            p.countIdle(use, wait);
        }
        break;
    case STATE_FIRE_WAIT:
        // Brings the markers to the centre over DEF_BT_FIRE_WAIT frames. If the wait ends without
        // a firing, the rate drops to 0 and they are back at their lean positions.
        p.fireRate =
            DEF_BT_FIRE_WAIT > 0 ? std::min(1.0f, p.fireRate + 1.0f / static_cast<float>(DEF_BT_FIRE_WAIT)) : 1.0f;
        if (fired) {
            // The level is latched here and the band is no longer followed, so the markers keep
            // their picture while closing in.
            p.fireLevel = m_param.burningTurnLevel;
            p.state = STATE_CLOSE_IN;
        } else {
            p.level = band;
            if (!fireWait) {
                p.fireRate = 0.0f;
                p.state = STATE_SHOWN;
            }
        }
        break;
    case STATE_CLOSE_IN:
        p.fireRate = std::min(1.0f, p.fireRate + CLOSE_STEP);
        if (p.fireRate >= 1.0f) {
            // The bike's top level always shows the level-3 pair.
            if (p.fireLevel == levels.levelMax) {
                p.fireLevel = 3;
            }
            if (ValidLevel(p.fireLevel)) {
                p.levelAnime[p.fireLevel - 1][0].setAnime(ANM_ONCE, 0, 0, 1);
            }
            // Clearing level stops the markers. alpha must not go below 0 here, because draw gives
            // up on a negative value and would drop the animations too.
            p.alpha = 0.0f;
            p.level = -1;
            p.state = STATE_FIRST;
        }
        break;
    case STATE_FIRST:
        // An invalid level has no animation to wait for, so it passes through this state and the
        // next in one update each instead of getting stuck.
        if (!ValidLevel(p.fireLevel) || p.levelAnime[p.fireLevel - 1][0].isBound()) {
            if (ValidLevel(p.fireLevel)) {
                // The second animation starts in the same update that hides the first, so no empty
                // frame falls between them.
                p.levelAnime[p.fireLevel - 1][1].setAnime(ANM_ONCE, 0, 0, 1);
                p.levelAnime[p.fireLevel - 1][0].setAnime(ANM_HIDE_AT_END, 0, 0, 1);
            }
            p.state = STATE_SECOND;
        }
        break;
    case STATE_SECOND:
        if (!ValidLevel(p.fireLevel) || p.levelAnime[p.fireLevel - 1][1].isBound()) {
            p.fireRate = 0.0f;
            p.fireLevel = -1;
            p.clearTrails();
            p.state = STATE_IDLE;
        }
        break;
    default:
        break;
    }
    if (ValidLevel(p.fireLevel)) {
        // Comes after the switch, so an animation started in this update also advances in it.
        p.levelAnime[p.fireLevel - 1][0].update();
        p.levelAnime[p.fireLevel - 1][1].update();
    }
}

void clConsoleBurningTurnStart::draw()
{
    stPimpl& p = *m_pimpl;
    clSpriteManager* sprites = SpriteManagerOrDefault(m_sprite_manager);
    // An alpha of exactly 0 must pass, since that is its value while the two animations play.
    if (!m_visible || p.alpha < 0.0f || sprites == nullptr) {
        return;
    }
    if (ValidLevel(p.level)) {
        float j[4];
        for (float& value : j) {
            value = nsRand::Generatef(-JITTER, JITTER);
        }
        // Fades the vertical jitter as the markers close in, matching what markerX does for the
        // horizontal one.
        const float k = 1.0f - p.fireRate;
        const float left = markerX(false, p.leanRate, p.fireRate, j[0]);
        const float right = markerX(true, p.leanRate, p.fireRate, j[2]);
        p.entryMarker(*sprites, left, MarkerY + k * j[1], p.leftTrail);
        p.entryMarker(*sprites, right, MarkerY + k * j[3], p.rightTrail);
        // Stored after both markers are entered, so the trail holds earlier positions and not the
        // current one.
        p.storeTrail(left, right);
    }
    if (ValidLevel(p.fireLevel)) {
        p.levelAnime[p.fireLevel - 1][0].draw();
        p.levelAnime[p.fireLevel - 1][1].draw();
    }
}
