/*
 * Runs the boost charge gauge from the parameters handed to each frame's update. The points become
 * a band and an angle for the live fill; when a boost fires, the two fills swap roles, so the old
 * one drains while the new one follows the points. Wall hits add a shake, a remembered peak angle
 * and a burst of pieces. draw enters fills, plate, dash and lamps into the gauge's own sprite list
 * and the pieces into the console's. The level count is read once at construction and picks
 * images, lamps and animation offsets, while the thresholds are read again on each update.
 */
#include "race_console/clConsoleBarningTurnGage.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/gl/GLInclude.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteManager.h"
#include "common/sprite/clSpriteMask.h"
#include "common/util/nsRand.h"
#include "race_console/BoostLevels.h"
#include "race_console/ConsoleAnime.h"

namespace {

using nsConsoleAnime::stReplaceUV;
using nsConsoleAnime::stRow;

struct stPos {
    float x;
    float y;
};
struct stAngles {
    float start;
    float end;
};

constexpr stPos GagePos = {614.0f, 404.0f};
// Indexed by levelMax - 1, like GageMaskImageID below, so the two tables must keep the same order.
constexpr stPos GageMaskPos[3] = {{645.031f, 494.293f}, {644.555f, 418.665f}, {644.8f, 406.8f}};
constexpr int GageMaskImageID[3] = {890, 891, 716};
// Degrees, one row for each slice of the dial. The last row has equal ends, so a band that lands
// there shows one fixed angle whatever the fraction is.
constexpr stAngles GageRot[4] = {{-140.0f, -100.0f}, {-93.0f, -55.0f}, {-48.0f, -10.0f}, {1.0f, 1.0f}};
// Row levelMax - 1 maps a level to its lamp slot, with -1 for no lamp. With two levels, level 1
// uses lamp 1 and level 2 uses lamp 2, so lamp 0 stays empty.
constexpr int BoostIndexList[3][3] = {{1, -1, -1}, {1, 2, -1}, {0, 1, 2}};
constexpr int BoostAnimeID[3] = {12, 13, 14};
constexpr stReplaceUV Boost1BaseReplaceID[] = {{457, 2}, {619, 119}};
constexpr stReplaceUV Boost2BaseReplaceID[] = {{458, 3}, {620, 120}};
constexpr stReplaceUV Boost3BaseReplaceID[] = {{459, 4}, {621, 121}};
// Row n + 1 belongs to band n, row 5 to the wall-hit peak and row 0 to the peak's end. The starts
// of rows 1 to 5 lie 60 apart, which the flash test in update counts on.
constexpr stRow AnimData[6] = {{5, 1, 1}, {6, 1, 59}, {6, 61, 59}, {6, 121, 59}, {6, 181, 59}, {6, 241, 59}};
constexpr stRow DashAnimData[6] = {{4, 1, 99}, {4, 101, 99}, {4, 201, 99}, {4, 301, 99}, {4, 401, 99}, {4, 501, 99}};
constexpr stRow BaseAnimData[2] = {{6, 1, 99}, {4, 101, 14}};
// Added to the row's start, by levelMax - 1: the shake of a two-level bike starts at 101 + 240 =
// 341.
constexpr int BaseAnimOffset[3] = {120, 240, 0};
constexpr int FlashInterval[3] = {20, 10, 4};

namespace nsBroken {
constexpr int SpriteID[4] = {711, 712, 713, 714};
constexpr float BLUE[3] = {0.0f, 138.0f / 255.0f, 1.0f};
constexpr float BLACK[3] = {0.0f, 0.0f, 0.0f};
// Two runs of five, one for each layer a piece is drawn in. draw reads colour + layer * 5, so a
// piece's colour must lie in 0 to 4.
constexpr const float* ColorList[10] = {BLUE, BLUE, BLUE, BLUE, BLACK, BLUE, BLUE, BLUE, BLUE, BLACK};
}  // namespace nsBroken

constexpr int BASE_ANIME = 16;
constexpr int DASH_ANIME = 15;
constexpr int FILL_ANIME = 17;
constexpr int DASH_PART = 715;
constexpr int DASH_IMAGE = 123;
constexpr int LAMP1_PART = 458;
constexpr int LAMP1_TWO_LEVEL_IMAGE = 618;
constexpr int LAMP1_ONE_LEVEL_IMAGE = 1151;
constexpr int LIVE = 0;
constexpr int PEAK = 2;
constexpr int HIT_FRAMES = 20;
constexpr int PIECE_LIFE = 18;
constexpr float EMPTY_ANGLE = -140.0f;
// Lowest peak used for a burst, 5 degrees above EMPTY_ANGLE, so a hit on an empty gauge still has
// a short arc to throw pieces from.
constexpr float PEAK_FLOOR = -135.0f;
constexpr float PIECE_RADIUS = 280.0f;
constexpr float DEGREE = 3.14159265358979f / 180.0f;

enum { STATE_WAIT = 0, STATE_STARTING = 1, STATE_RUNNING = 2 };
enum { BASE_IDLE = 0, BASE_SHAKE = 1 };

void Play(clSpriteAnime& anime, const stRow& row) { nsConsoleAnime::play(anime, row); }
void Hide(clSpriteAnime& anime) { anime.setAnime(ANM_HIDE_AT_END, 0, 0, 1); }

// Gives 0 by 0 when there is no image manager or it has no size for the image; drawGage tests the
// mask's size for that before dividing by it.
void ImageSize(int image, float& w, float& h)
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    const float* size = images != nullptr ? images->getSize(image) : nullptr;
    w = size != nullptr ? size[0] : 0.0f;
    h = size != nullptr ? size[1] : 0.0f;
}

}  // namespace

struct clConsoleBarningTurnGage::stPimpl {
    // One fill: its angle in degrees, its animation, and the box that takes the place of the fill
    // picture and records the matrix and colours of the last draw.
    struct stGageNeedle {
        explicit stGageNeedle(clSpriteManager* sprites) : anime(sprites) {}
        float angle = 0.0f;
        clSpriteAnime anime;
        clSpriteAnimeDummyBox box;
    };
    struct stBrokenPiece {
        bool alive = false;
        int type = 0;
        int age = 0;
        float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f;
        float rotation = 0.0f, rotationSpeed = 0.0f;
        float scale = 1.0f, scaleSpeed = 0.0f;
        float alpha = 0.0f;
        int colour = 0;
    };

    stPimpl()
        : spriteManager(SPRITE_LIST_SIZE),
          baseAnime(&spriteManager),
          dashAnime(&spriteManager),
          lamp{clSpriteAnime(&spriteManager), clSpriteAnime(&spriteManager), clSpriteAnime(&spriteManager)},
          needle{stGageNeedle(&spriteManager), stGageNeedle(&spriteManager), stGageNeedle(&spriteManager)}
    {
    }

    // k is both the stored state and the index into BaseAnimData, so the BASE_ values must match
    // its rows.
    void setBaseAnim(int k)
    {
        baseState = k;
        stRow row = BaseAnimData[k];
        row.start += BaseAnimOffset[levelMax - 1];
        Play(baseAnime, row);
    }
    void drawGage(int index, bool);
    // All lamps loop their first row, then the lamps of the reached levels light.
    void lightLamps()
    {
        for (clSpriteAnime& l : lamp) {
            Play(l, AnimData[1]);
        }
        // The bound allows for lamp 0 being unused on smaller bikes. With three levels, band 2
        // lights lamps 0 and 1; with two levels, band 1 already reaches lamp 1, the first one that
        // bike has.
        for (int i = 0; i <= levelIndex + 3 - levelMax - 1; ++i) {
            Play(lamp[i], AnimData[levelIndex + 1]);
        }
    }
    void spawnPieces(float live);
    void movePieces();
    // Every animation of the gauge.
    std::array<clSpriteAnime*, 8> animes()
    {
        return {&baseAnime,       &dashAnime, &needle[0].anime, &needle[1].anime,
                &needle[2].anime, &lamp[0],   &lamp[1],         &lamp[2]};
    }

    int levelMax = 1;
    int state = STATE_WAIT;
    int levelIndex = 0;
    int count = 0;
    int point = 0;
    float alpha = 0.0f;
    float fireAngle = 0.0f;
    float fireCount = 0.0f;
    int firePoint = 0;
    int fireLevel = 0;
    // Set when a boost fires and cleared once the dash row has started, so one firing plays it at
    // most once.
    bool flashPending = false;
    int baseState = BASE_IDLE;
    // Either 0 or 1 and toggled with ^ 1, so the other one is the draining fill and slot 2 stays
    // with the peak.
    int needleIndex = 0;
    int hitTimer = 0;
    // Declared before the animations, which are built with its address: members are constructed in
    // this order and destroyed in reverse, so the list outlives them.
    clSpriteManager spriteManager;
    clSpriteAnime baseAnime;
    clSpriteAnime dashAnime;
    clSpriteAnime lamp[3];
    stBrokenPiece pieces[PIECE_MAX];
    // Must equal the number of alive slots in pieces: spawnPieces raises it, movePieces lowers it,
    // and the size of the next burst depends on it.
    int liveCount = 0;
    stGageNeedle needle[3];
    int boostIndex[3] = {-1, -1, -1};
    // The band before this update's points were taken, so pieces thrown by a hit that costs a
    // level still carry the colour of that level.
    int prevLevelIndex = 0;
    const _st_car_status_* record = nullptr;
};

clConsoleBarningTurnGage::clConsoleBarningTurnGage(emBikeID bikeID, clSpriteManager* spriteManager,
                                                   const _st_car_status_* record)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.record = record;
    p.levelMax = ReadBoostLevels(record, bikeID).levelMax;
    // levelMax - 1 indexes this table and several others, so it must lie in 1 to 3.
    std::copy(std::begin(BoostIndexList[p.levelMax - 1]), std::end(BoostIndexList[p.levelMax - 1]), p.boostIndex);
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images != nullptr) {
        for (int image : nsBroken::SpriteID) {
            images->load(image, false);
        }
    }
    p.baseAnime.setAnime(BASE_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    p.dashAnime.setAnime(DASH_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    p.dashAnime.setImageReplace(DASH_PART, DASH_IMAGE);
    const std::span<const stReplaceUV> lampReplace[3] = {Boost1BaseReplaceID, Boost2BaseReplaceID, Boost3BaseReplaceID};
    for (int i = 0; i < p.levelMax; ++i) {
        const int lamp = p.boostIndex[i];
        if (lamp >= 0) {
            p.lamp[lamp].setAnime(BoostAnimeID[lamp], ANM_HIDE_AT_END, 0, 0, 1);
            nsConsoleAnime::replaceUV(p.lamp[lamp], lampReplace[lamp]);
        }
    }
    if (p.levelMax < 3) {
        const int image = p.levelMax == 2 ? LAMP1_TWO_LEVEL_IMAGE : LAMP1_ONE_LEVEL_IMAGE;
        p.lamp[1].setImageReplace(LAMP1_PART, image);
        if (images != nullptr) {
            images->load(image, false);
        }
    }
    p.dashAnime.loadSprite();
    for (clSpriteAnime& lamp : p.lamp) {
        lamp.loadSprite();
    }
    for (auto& needle : p.needle) {
        needle.anime.setAnime(FILL_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
        // The animation keeps this address and writes to the box when drawn, so the needles must
        // stay where they are. Holding stPimpl through a pointer keeps them in place.
        needle.anime.setImageReplace(FILL_IMAGE, &needle.box);
        needle.anime.setPosition(GagePos.x, GagePos.y);
        needle.anime.loadSprite();
    }
    p.baseAnime.loadSprite();
    // The mask stays put while the fill turns: beyond its picture it repeats its edge.
    const int mask = GageMaskImageID[p.levelMax - 1];
    if (images != nullptr && images->load(mask, false) && images->getTextureHandle(mask) >= 0) {
        // The wrap mode belongs to the texture object, so setting it once here lasts for the later
        // draws.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(images->getTextureHandle(mask)));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    p.setBaseAnim(BASE_IDLE);
}

clConsoleBarningTurnGage::~clConsoleBarningTurnGage()
{
    for (clSpriteAnime* anime : m_pimpl->animes()) {
        anime->freeSprite();
    }
}

int clConsoleBarningTurnGage::getLevelMax() const { return m_pimpl->levelMax; }
int clConsoleBarningTurnGage::getLevelIndex() const { return m_pimpl->levelIndex; }
int clConsoleBarningTurnGage::getState() const { return m_pimpl->state; }
float clConsoleBarningTurnGage::getAlpha() const { return m_pimpl->alpha; }
int clConsoleBarningTurnGage::getLiveCount() const { return m_pimpl->liveCount; }
float clConsoleBarningTurnGage::getNeedleAngle(int needle) const { return m_pimpl->needle[needle].angle; }
int clConsoleBarningTurnGage::getNeedleIndex() const { return m_pimpl->needleIndex; }
const clSpriteAnime& clConsoleBarningTurnGage::getLamp(int lamp) const { return m_pimpl->lamp[lamp]; }
const clSpriteAnime& clConsoleBarningTurnGage::getDash() const { return m_pimpl->dashAnime; }
const clSpriteManager& clConsoleBarningTurnGage::getSpriteList() const { return m_pimpl->spriteManager; }

void clConsoleBarningTurnGage::entryNeedle(int needle)
{
    m_pimpl->spriteManager.begin();
    m_pimpl->drawGage(needle, false);
    m_pimpl->spriteManager.end();
}

void clConsoleBarningTurnGage::update()
{
    stPimpl& p = *m_pimpl;
    const stBoostLevels levels = ReadBoostLevels(p.record, m_bike_id);
    const int L = m_param.burningTurnLevel;
    const int P = m_param.burningTurnPoint;
    const int C = m_param.burningTurnCount;
    const int D = m_param.burningTurnDash;
    // Requiring a level above 0 also keeps the fireLevel - 1 indexes below from going negative.
    const bool fired = L > 0 && m_param.burningTurnStart;

    // 1. The band of the points.
    p.prevLevelIndex = p.levelIndex;
    const int prevCount = p.count;
    const int prevPoint = p.point;
    p.levelIndex = BoostBand(levels, P);
    p.point = P;
    p.count = C;

    // 2. The live fill's angle over the band's pair. A band whose upper threshold is not
    // above its lower one (a level beyond the bike's holds 0) counts as full.
    const int off = std::max(0, p.boostIndex[0]);
    const int k = std::min(3, p.levelIndex + off);
    float fraction = 1.0f;
    if (p.levelIndex + 1 <= 3) {
        const int lo = levels.thr[p.levelIndex];
        const int hi = levels.thr[p.levelIndex + 1];
        if (hi > lo) {
            // Thresholds of 100 and 300 with 150 points give 0.25, which in slice 1 is an angle of
            // -93 + 38 * 0.25 = -83.5.
            fraction = std::clamp(static_cast<float>(P - lo) / static_cast<float>(hi - lo), 0.0f, 1.0f);
        }
    }
    const float live = GageRot[k].start + (GageRot[k].end - GageRot[k].start) * fraction;
    // Written before a firing swaps the fills below, so the fill that begins to drain holds this
    // frame's angle, and fireAngle takes it from there.
    p.needle[p.needleIndex].angle = live;

    // 3. The running gauge.
    if (p.state == STATE_WAIT) {
        if (m_started) {
            p.state = STATE_STARTING;
            p.setBaseAnim(BASE_IDLE);
        }
    } else if (p.state == STATE_STARTING) {
        // Starting lasts a single update. A firing that arrives now or while waiting is not acted
        // on, since only the running branch looks at it.
        p.state = STATE_RUNNING;
        Play(p.needle[p.needleIndex].anime, AnimData[1]);
        for (clSpriteAnime& lamp : p.lamp) {
            Play(lamp, AnimData[1]);
        }
    } else {
        if (fired) {
            const int old = p.needleIndex;
            p.needleIndex ^= 1;
            p.firePoint = prevPoint;
            p.fireAngle = p.needle[old].angle;
            p.fireCount = static_cast<float>(C);
            p.flashPending = true;
            p.fireLevel = std::min(L, 3);
            Play(p.needle[old].anime, AnimData[p.fireLevel + 1]);
            const int firedLamp = p.boostIndex[p.fireLevel - 1];
            // boostIndex may hold -1 for the fired level; then no lamp matches and the three go
            // back to the plain loop.
            for (int i = 0; i < 3; ++i) {
                Play(p.lamp[i], i == firedLamp ? AnimData[p.fireLevel + 1] : AnimData[1]);
            }
        }
        stPimpl::stGageNeedle& draining = p.needle[p.needleIndex ^ 1];
        if (D > 0) {
            // The angle falls in proportion to the dash that is left: fired at -55 with 100
            // points, a dash of 50 gives 85 * 50 / 100 - 140 = -97.5. With no points at the firing
            // the division is avoided and the fill goes straight to empty.
            draining.angle = p.firePoint > 0 ? (p.fireAngle - EMPTY_ANGLE) * static_cast<float>(D) /
                                                       static_cast<float>(p.firePoint) +
                                                   EMPTY_ANGLE
                                             : EMPTY_ANGLE;
            Play(p.needle[p.needleIndex].anime, AnimData[p.levelIndex + 1]);
            const int firedLamp = p.fireLevel >= 1 ? p.boostIndex[p.fireLevel - 1] : -1;
            // Holds the dash back until the fired lamp reaches a multiple of its flash interval,
            // so both effects keep step. The lamp plays row fireLevel + 1 but is measured from the
            // row before; the 60 between their starts divides by 20, 10 and 4, so the phase is the
            // same.
            if (p.flashPending && firedLamp >= 0 &&
                (p.lamp[firedLamp].getFrame() - AnimData[p.fireLevel].start) % FlashInterval[p.fireLevel - 1] == 0) {
                p.flashPending = false;
                // Level 2 of a three-level bike gives row 1, level 2 of a two-level bike row 4,
                // and level 1 of a single-level bike row 5.
                const int entry = p.levelMax == 3   ? p.fireLevel - 1
                                  : p.levelMax == 2 ? p.fireLevel + 2
                                                    : p.fireLevel + 4;
                Play(p.dashAnime, DashAnimData[std::clamp(entry, 0, 5)]);
            }
        } else if (p.levelIndex != p.prevLevelIndex && C == 0) {
            // A band change relights the lamps only at a count of zero, because until then they
            // show the fired level.
            Play(p.needle[p.needleIndex].anime, AnimData[p.levelIndex + 1]);
            p.lightLamps();
        }
        // The boost has just run out. prevCount was saved before the new count replaced it, which
        // is what makes this step happen once instead of on each idle frame.
        if (prevCount > 0 && C == 0) {
            p.lightLamps();
            Hide(draining.anime);
        }
        // Ten updates take the gauge from clear to full. As this happens only while running, a
        // wall hit before that finds alpha at 0 and throws no pieces.
        p.alpha = std::min(1.0f, p.alpha + 0.1f);
    }

    // 4. A wall hit.
    if (m_param.wallHit) {
        if (p.baseState == BASE_IDLE) {
            p.setBaseAnim(BASE_SHAKE);
        }
        // A hit while an earlier one still fades keeps the higher peak, so the arc widens as the
        // points fall under repeated hits. Otherwise the peak starts afresh at the current angle.
        if (p.hitTimer == 0) {
            p.needle[PEAK].angle = live;
            Play(p.needle[PEAK].anime, AnimData[5]);
        } else {
            p.needle[PEAK].angle = std::max(p.needle[PEAK].angle, live);
        }
        p.hitTimer = HIT_FRAMES;
        if (p.alpha > 0.0f) {
            p.spawnPieces(live);
        }
    }
    // 5. The shake ends.
    if (p.baseState == BASE_SHAKE && p.baseAnime.isBound()) {
        p.setBaseAnim(BASE_IDLE);
    }
    // 6. The peak fades out.
    if (p.hitTimer > 0 && --p.hitTimer == 0) {
        Play(p.needle[PEAK].anime, AnimData[0]);
    }
    // 7. Opacity.
    const int a = static_cast<int>(p.alpha * 256.0f);
    const float fade = std::clamp(static_cast<float>(p.hitTimer) / HIT_FRAMES, 0.0f, 1.0f);
    for (clSpriteAnime* anime : p.animes()) {
        // 256 stands for full opacity. With alpha 0.5 and ten hit frames left, the peak gets 128 *
        // 0.5 = 64 while the others get 128.
        const int alpha = anime == &p.needle[PEAK].anime ? static_cast<int>(static_cast<float>(a) * fade) : a;
        anime->setColorTransform(256, 256, 256, alpha, 0, 0, 0, 0);
        anime->update();
    }
    // 8. The pieces.
    p.movePieces();
}

// A burst along the arc between the peak and the live angle; a burst that finds no
// free slot drops the rest of its pieces.
void clConsoleBarningTurnGage::stPimpl::spawnPieces(float live)
{
    const float peak = std::max(PEAK_FLOOR, needle[PEAK].angle);
    const float span = peak - live;
    // One piece for each 15 degrees, at least 2, and three times as many when few are in flight: a
    // span of 60 gives 4, or 12 with three or fewer alive. On the first frame of a hit the peak
    // has just been set to the live angle, so the minimum applies and an empty pool gets 6.
    const int n = std::max(2, static_cast<int>(span / 15.0f));
    const int burst = liveCount <= 3 ? 3 * n : n;
    for (int i = 0; i < burst; ++i) {
        const float r = nsRand::Generatef(0.01f, 1.0f);
        // Cuts the arc into equal parts and picks a random spot in each, so the pieces spread out
        // instead of bunching. Adding 270 turns a gauge angle into one for cos and sin: a peak of
        // -40 becomes 230 degrees.
        const float theta = (static_cast<float>(i) + r) * (live - peak) / static_cast<float>(burst) + peak + 270.0f;
        stBrokenPiece* piece =
            std::find_if(std::begin(pieces), std::end(pieces), [](const stBrokenPiece& s) { return !s.alive; });
        if (piece == std::end(pieces)) {
            return;
        }
        *piece = stBrokenPiece{};
        piece->alive = true;
        // Only the first piece of a burst over 30 degrees or more draws from the wider range of
        // types.
        piece->type = static_cast<int>(nsRand::Generate(0, i == 0 && span >= 30.0f ? 4 : 3));
        piece->x = GagePos.x + PIECE_RADIUS * std::cos(theta * DEGREE);
        piece->y = GagePos.y + PIECE_RADIUS * std::sin(theta * DEGREE);
        const float s = nsRand::Generatef(12.0f, 16.0f);
        const float heading = (theta + nsRand::Generatef(-10.0f, 10.0f)) * DEGREE;
        piece->vx = s * std::cos(heading);
        piece->vy = s * std::sin(heading);
        piece->rotation = nsRand::Generatef(0.0f, 360.0f);
        piece->rotationSpeed = s * 0.5f;
        piece->scaleSpeed = nsRand::Generatef(0.01f, 0.05f);
        piece->alpha = alpha;
        piece->colour = prevLevelIndex;
        liveCount += 1;
    }
}

void clConsoleBarningTurnGage::stPimpl::movePieces()
{
    for (stBrokenPiece& piece : pieces) {
        if (!piece.alive) {
            continue;
        }
        // Age 18 is the last one drawn, with a life of 0; at 19 the slot is free for spawnPieces
        // again.
        if (++piece.age > PIECE_LIFE) {
            piece.alive = false;
            liveCount -= 1;
        }
        piece.x += piece.vx;
        piece.y += piece.vy;
        piece.rotation += piece.rotationSpeed;
        piece.scale += piece.scaleSpeed;
    }
}

// The fill turned by its angle, masked by the level's mask image that stays fixed on
// the screen: the animation is drawn turned and then straight, its fill part only
// recording where it would go; the fill is entered as one matrix sprite whose mask
// coordinates are the screen corners' offsets from the mask's origin.
void clConsoleBarningTurnGage::stPimpl::drawGage(int index, bool)
{
    stGageNeedle& n = needle[index];
    if (!n.anime || n.anime.isHidden()) {
        return;
    }
    n.anime.setRotate(n.angle * DEGREE);
    n.anime.draw();
    float turned[6];
    // The second draw writes into the same box, so the turned matrix has to be copied out first.
    std::copy(n.box.m_matrix, n.box.m_matrix + 6, turned);
    n.anime.setRotate(0.0f);
    n.anime.draw();
    const float* straight = n.box.m_matrix;
    const int maskImage = GageMaskImageID[levelMax - 1];
    float w = 0.0f, h = 0.0f, mw = 0.0f, mh = 0.0f;
    ImageSize(FILL_IMAGE, w, h);
    ImageSize(maskImage, mw, mh);
    if (mw <= 0.0f || mh <= 0.0f) {
        return;
    }
    // The straight draw tells where the unturned fill sits; its offset from GagePos is carried
    // over to the mask, so the two stay aligned.
    const float originX = GageMaskPos[levelMax - 1].x + (straight[2] - GagePos.x);
    const float originY = GageMaskPos[levelMax - 1].y + (straight[5] - GagePos.y);
    clSpriteMatrixEntry fill;
    fill.m_image_id = FILL_IMAGE;
    fill.m_mask_image_id = maskImage;
    // The box holds two rows of three with the translation at 2 and 5, while the entry takes the
    // four turning terms first and the translation last.
    const float matrix[6] = {turned[0], turned[1], turned[3], turned[4], turned[2], turned[5]};
    std::copy(matrix, matrix + 6, fill.m_matrix);
    const float local[4][2] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    for (int c = 0; c < 4; ++c) {
        const float x = matrix[0] * local[c][0] + matrix[1] * local[c][1] + matrix[4];
        const float y = matrix[2] * local[c][0] + matrix[3] * local[c][1] + matrix[5];
        // A corner 50 pixels right of the origin on a mask 200 wide gets 0.25. The turning fill
        // can push corners outside 0 to 1, where the edge clamp set in the constructor takes over.
        fill.m_mask.point[c] = {(x - originX) / mw, (y - originY) / mh};
    }
    for (int c = 0; c < 4; ++c) {
        fill.m_modulate[c] = static_cast<float>(n.box.m_multiply[c]) / 256.0f;
        fill.m_offset[c] = static_cast<float>(n.box.m_add[c]) / 256.0f;
    }
    spriteManager.entry(fill);
}

void clConsoleBarningTurnGage::draw()
{
    stPimpl& p = *m_pimpl;
    if (!m_visible) {
        return;
    }
    p.spriteManager.begin();
    // The live fill goes out as a batch of its own, so the draining fill, plate, dash and lamps
    // are laid over it.
    p.drawGage(p.needleIndex, false);
    p.spriteManager.end();
    p.spriteManager.draw();
    p.spriteManager.begin();
    if (p.count > 0) {
        p.drawGage(p.needleIndex ^ 1, false);
    }
    p.baseAnime.draw();
    p.dashAnime.draw();
    for (clSpriteAnime& lamp : p.lamp) {
        lamp.draw();
    }
    p.spriteManager.end();
    p.spriteManager.draw();
    // The gauge has already been drawn by now, so having no list here costs only the pieces.
    clSpriteManager* sprites = SpriteManagerOrDefault(m_sprite_manager);
    if (sprites == nullptr) {
        return;
    }
    for (const stPimpl::stBrokenPiece& piece : p.pieces) {
        if (!piece.alive) {
            continue;
        }
        const float life = 1.0f - static_cast<float>(piece.age) / PIECE_LIFE;
        clSpriteEntry sprite;
        sprite.m_image_id = nsBroken::SpriteID[piece.type];
        sprite.m_pivot_x = sprite.m_pivot_y = 0.5f;
        sprite.m_x = piece.x;
        sprite.m_y = piece.y;
        sprite.m_angle = piece.rotation * DEGREE;
        sprite.m_scale_x = sprite.m_scale_y = piece.scale;
        for (int layer = 0; layer < 2; ++layer) {
            const float* colour = nsBroken::ColorList[piece.colour + layer * 5];
            std::copy(colour, colour + 3, sprite.m_modulate);
            // Layer 0 starts above 1 and comes down to it at age 6, where life is 12 / 18, so it
            // fades late. Layer 1 fades from the start and is scaled by the gauge's opacity at the
            // spawn.
            sprite.m_modulate[3] = layer == 0 ? life * 1.5f : life * piece.alpha;
            sprite.m_blend_mode = layer == 0 ? -1 : 1;
            sprites->entry(sprite);
        }
    }
}
