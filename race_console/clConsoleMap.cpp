/*
 * Draws the race's course map: the model turned under the player, the runners' dots over it, and
 * two sprite animations that place and mask the result. Each update steps the opening, running and
 * closing states, then takes the centre from the base animation's anchor part and hands it, with
 * the bike's posture, to the model and the dots. The first draw makes the sprite list, shader and
 * render target, which later draws reuse. GL matrices place the model and plain arithmetic places
 * the dots, so scale, turn and centre must agree in both.
 */
#include "race_console/clConsoleMap.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawObject.h"
#include "common/fbo.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"
#include "common/sprite/clSpriteMask.h"
#include "race/clEffCourseType.h"
#include "race/clLap.h"
#include "race/clRaceLink.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;
using nsSystem::nsMath::clVector2f;

namespace {

constexpr auto SCREEN_WF = static_cast<float>(SCREEN_W);
constexpr auto SCREEN_HF = static_cast<float>(SCREEN_H);
// World units to view units, for the model's matrices and for PixelScale alike. The view is 1 high
// over 768 pixels, so a world unit covers 0.00005 * 768 = 0.0384 pixels.
constexpr float MAP_SCALE = 0.00005f;
constexpr float RAD_TO_DEG = 57.29577951308232f;
constexpr int SPRITES = 32;
constexpr int BASE_ANIME = 31;
constexpr int DOT_ANIME = 32;
constexpr int WINDOW_ANIME = 34;
constexpr int ANCHOR_PART = 266;
constexpr int FRAME_PART = 643;
constexpr int FRAME_UV = 77;
constexpr int PLAYER_MARK_UV = 110;
constexpr int GUEST_RUNNER = 8;
// Uniform slots of the mask shader, not texture units: draw() gives SLOT_MASK unit 0 and
// SLOT_TEXTURE unit 1.
enum { SLOT_TEXTURE = 0, SLOT_MASK = 1 };
// Indices into ns2DInfo::AnimData. PICTURE_CABINET starts a run of four, one per battle runner:
// runner 2 takes row 3 + 2 = 5.
enum {
    PICTURE_NONE = 0,
    PICTURE_RIVAL = 1,
    PICTURE_BOSS = 2,
    PICTURE_CABINET = 3,
    PICTURE_GHOST = 7,
    PICTURE_TIME_ATTACK = 8,
};
constexpr ns2DInfo::stAnimData Opening = {ANM_ONCE, 1, 29};
constexpr ns2DInfo::stAnimData Running = {ANM_LOOP, 61, 59};
constexpr ns2DInfo::stAnimData Closing = {ANM_ONCE, 31, 29};

// Fixes the number of dots at construction. Without a work space it is 0, which also keeps the
// constructor's loop from using the null pointer. A time attack of 3 laps gets dots 0 to 3, as
// isShown_ matches dots from 2 up with the current lap. Where there are nine, the ninth is
// GUEST_RUNNER.
int DotCount(const clWorkSpace* work)
{
    if (work == nullptr) {
        return 0;
    }
    switch (work->getGameMode()) {
    case GAME_MODE_BATTLE:
        return 4;
    case GAME_MODE_TIME_ATTACK:
        return work->getMaxLap() + 1;
    default:
        return work->getSingleLoop() < 1 ? 9 : 6;
    }
}

// The active player is tested first and takes row 0 in every mode. In a single race the guest
// shares the boss picture, and so do all the other runners once the single loop is above 0.
int DotPicture(const clWorkSpace& work, int dot)
{
    if (dot == work.getActivePlayer()) {
        return PICTURE_NONE;
    }
    switch (work.getGameMode()) {
    case GAME_MODE_BATTLE:
        return clRaceLink::isBattleMember(dot) ? PICTURE_CABINET + dot : PICTURE_RIVAL;
    case GAME_MODE_SINGLE:
        return work.getSingleLoop() > 0 || dot == work.getBossNo() + 1 || dot == GUEST_RUNNER ? PICTURE_BOSS
                                                                                              : PICTURE_RIVAL;
    default:
        if (work.isUseGhost()) {
            return dot == 1 ? PICTURE_GHOST : PICTURE_TIME_ATTACK;
        }
        return PICTURE_NONE;
    }
}

void Play(clSpriteAnime& anime, const ns2DInfo::stAnimData& row) { anime.setAnime(row.mode, row.start, row.count, 1); }

// The direction of the posture's z axis seen from above, in radians: 0 along world z, a quarter
// turn along world x.
float Heading(const clMatrix& posture) { return std::atan2(posture.m[8], posture.m[10]); }

void ToDouble(const clMatrix44f& m, double (&out)[16]) { std::copy(std::begin(m.m), std::end(m.m), std::begin(out)); }

// Where a world point lands on the 1360 × 768 screen through `projection` and `view`.
void Project(const clMatrix44f& projection, const clMatrix44f& view, float x, float y, float z, double (&out)[2])
{
    double p[16];
    double v[16];
    ToDouble(projection, p);
    ToDouble(view, v);
    const double world[4] = {x, y, z, 1.0};
    double eye[4] = {};
    double clip[4] = {};
    // Matrices are column-major, as GL keeps them: row r of column c is at c * 4 + r.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            eye[r] += v[c * 4 + r] * world[c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            clip[r] += p[c * 4 + r] * eye[c];
        }
    }
    out[0] = (clip[0] / clip[3] * 0.5 + 0.5) * SCREEN_WF;
    out[1] = (clip[1] / clip[3] * 0.5 + 0.5) * SCREEN_HF;
}

// The 2D info's scale: pixels per world unit of the map view.
float PixelScale()
{
    clMatrix44f projection;
    clMatrix44f view;
    // The same projection, eye and scale as in clConsole3DMap::draw, built without GL because the
    // console is constructed where no context is current. A change to one needs the same change in
    // the other, or the dots leave the model.
    CreateOrthoMatrix(&projection, 0.0f, SCREEN_WF / SCREEN_HF, 0.0f, 1.0f, 0.0f, 1000.0f);
    CreateLookAtMatrix(&view, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Scaling the first three columns and leaving the translation alone equals a scale applied
    // before the look-at.
    for (int i = 0; i < 12; ++i) {
        view.m[i] *= MAP_SCALE;
    }
    double a[2];
    double b[2];
    Project(projection, view, 0.0f, 0.0f, 0.0f, a);
    Project(projection, view, 1.0f, 0.0f, 0.0f, b);
    return static_cast<float>(std::hypot(b[0] - a[0], b[1] - a[1]));
}

}  // namespace

// Opposite bounds must differ, or the divisions are by zero. For left 0 and right 1360 / 768, m[0]
// is about 1.129 and m[12] is -1, which puts x = 0 at the left edge.
void CreateOrthoMatrix(clMatrix44f* out, float left, float right, float bottom, float top, float zNear, float zFar)
{
    *out = clMatrix44f::identity();
    out->m[0] = 2.0f / (right - left);
    out->m[5] = 2.0f / (top - bottom);
    out->m[10] = -2.0f / (zFar - zNear);
    out->m[12] = -(right + left) / (right - left);
    out->m[13] = -(top + bottom) / (top - bottom);
    out->m[14] = -(zFar + zNear) / (zFar - zNear);
}

// The side vector is the view direction crossed with `up`, which may have any length but must not
// be parallel to the view, or the side vector stays zero. For the map's eye (0, 1, 0), looking at
// the origin with up (0, 0, 1), it is (-1, 0, 0): world x grows to the left on the screen and
// world z upwards.
void CreateLookAtMatrix(clMatrix44f* out, float eyeX, float eyeY, float eyeZ, float centreX, float centreY,
                        float centreZ, float upX, float upY, float upZ)
{
    auto normalise = [](float(&v)[3]) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length > 0.0f) {
            v[0] /= length;
            v[1] /= length;
            v[2] /= length;
        }
    };
    float f[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    normalise(f);
    float s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
    normalise(s);
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    *out = clMatrix44f::identity();
    for (int i = 0; i < 3; ++i) {
        out->m[i * 4 + 0] = s[i];
        out->m[i * 4 + 1] = u[i];
        out->m[i * 4 + 2] = -f[i];
    }
    out->m[12] = -(s[0] * eyeX + s[1] * eyeY + s[2] * eyeZ);
    out->m[13] = -(u[0] * eyeX + u[1] * eyeY + u[2] * eyeZ);
    out->m[14] = f[0] * eyeX + f[1] * eyeY + f[2] * eyeZ;
}

// An index outside 0..4 is clamped to the nearest end of the table, so 7 takes the fifth file.
clConsole3DMap::clConsole3DMap(const clEffCourseType& course)
    : m_file(ns3DMap::FileName[std::clamp(course.getIndex(), 0, 4)])
{
}

clConsole3DMap::~clConsole3DMap() = default;

void clConsole3DMap::update(const clVector2f& centre, const clMatrix& posture)
{
    m_centre = centre;
    m_posture = posture;
}

void clConsole3DMap::draw()
{
    if (m_model == nullptr) {
        m_model = std::make_unique<clDrawObject>(m_file, false, true, false);
    }
    const float heading = Heading(m_posture);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    // Coming before the ortho call, this shifts the projected picture, whose origin is the lower
    // left corner, in units of half a screen. A centre of (680, 384) gives (1, 1), the middle.
    // Sprite y grows downwards, hence the subtraction.
    glpackTranslatef(2.0f * m_centre.x / SCREEN_WF, 2.0f * (SCREEN_HF - m_centre.y) / SCREEN_HF, 0.0f);
    glpackOrtho(0.0, SCREEN_WF / SCREEN_HF, 0.0, 1.0, 0.0, 1000.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    glupackLookAt(0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    // The calls act on the model from the last to the first: scale, move the player to the origin,
    // turn. The move follows the scale, so it carries MAP_SCALE itself. Height is not subtracted:
    // with the eye at 1, points above 1 / 0.00005 = 20000 units are clipped.
    glpackRotatef(-heading * RAD_TO_DEG, 0.0f, 1.0f, 0.0f);
    glpackTranslatef(-MAP_SCALE * m_posture.m[12], 0.0f, -MAP_SCALE * m_posture.m[14]);
    glpackScalef(MAP_SCALE, MAP_SCALE, MAP_SCALE);
    glDisable(GL_LIGHTING);
    m_model->draw(false, true, 0.0f, 0.0f);
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

clConsoleMap2DInfo::clConsoleMap2DInfo(clSpriteManager* spriteManager)
    : m_sprite_manager(spriteManager), m_scale(PixelScale())
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int count = DotCount(work);
    // The four vectors share the dot index and must keep one length, since the accessors do not
    // check it.
    m_drawn.assign(static_cast<size_t>(count), 0);
    m_positions.resize(static_cast<size_t>(count));
    for (int dot = 0; dot < count; ++dot) {
        const int picture = DotPicture(*work, dot);
        auto anime = std::make_unique<clSpriteAnime>(spriteManager);
        anime->setAnime(DOT_ANIME, ns2DInfo::AnimData[picture].mode, ns2DInfo::AnimData[picture].start,
                        ns2DInfo::AnimData[picture].count, 1);
        for (const auto& replace : ns2DInfo::BaseReplaceID) {
            anime->setImageReplaceUV(replace[0], replace[1]);
        }
        m_pictures.push_back(picture);
        m_dots.push_back(std::move(anime));
    }
}

clConsoleMap2DInfo::~clConsoleMap2DInfo() = default;

void clConsoleMap2DInfo::setSpriteManager(clSpriteManager* spriteManager)
{
    m_sprite_manager = spriteManager;
    for (auto& dot : m_dots) {
        dot->setSpriteManager(spriteManager);
        dot->loadSprite();
    }
}

void clConsoleMap2DInfo::update(const clVector2f& centre, const clMatrix& posture)
{
    const float heading = Heading(posture);
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    m_centre = centre;
    for (int dot = 0; dot < getDotCount(); ++dot) {
        const clLap::_stlap* lap = clLap::searchStLap(dot);
        // Without a lap record the dot keeps its last position and its animation does not advance.
        if (lap == nullptr) {
            continue;
        }
        const float dx = (lap->pos.x - posture.m[12]) * m_scale;
        const float dz = (lap->pos.z - posture.m[14]) * m_scale;
        clVector2f& at = m_positions[static_cast<size_t>(dot)];
        // The same turn as the model's. Both offsets are subtracted because world x runs left in
        // this view and screen y runs down. At heading 0 a runner 1000 units further along z has
        // dz = 38.4 and lands 38.4 pixels above the centre.
        at = {centre.x - (dx * c - dz * s), centre.y - (dz * c + dx * s)};
        clSpriteAnime& anime = *m_dots[static_cast<size_t>(dot)];
        anime.setPosition(at.x, at.y);
        anime.update();
    }
}

bool clConsoleMap2DInfo::isShown_(int dot) const
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return false;
    }
    const int lap = work->getLap();
    if (work->isTimeAttack()) {
        // A runner without a lap record has no place on the map.
        const clLap::_stlap* record = clLap::searchStLap(dot);
        // From dot 2 on, only the one numbered as the current lap can show: on lap 3 these are
        // dots 0, 1 and 3, on lap 0 just dot 0.
        return record != nullptr && !(dot >= 2 && dot != lap) && dot <= lap && record->lap <= work->getMaxLap();
    }
    if (work->isSingle() && work->getSingleLoop() < 1 && dot == GUEST_RUNNER) {
        return work->getGuestIncursion() && lap > 1;
    }
    return true;
}

void clConsoleMap2DInfo::draw()
{
    for (int dot = 0; dot < getDotCount(); ++dot) {
        const bool shown = isShown_(dot);
        m_drawn[static_cast<size_t>(dot)] = shown ? 1 : 0;
        if (shown) {
            m_dots[static_cast<size_t>(dot)]->draw();
        }
    }
    clSpriteManager* manager = SpriteManagerOrDefault(m_sprite_manager);
    if (manager == nullptr) {
        return;
    }
    // The player's mark goes in after the dots, as a quad at the map centre. It is given no turn,
    // since the map turns under it.
    const stImageUVData& row = ImageUVList[PLAYER_MARK_UV];
    clSpriteMatrixEntryUV mark;
    mark.m_image_id = row.image;
    mark.m_texture.point[0] = {row.left, row.top};
    mark.m_texture.point[1] = {row.right, row.top};
    mark.m_texture.point[2] = {row.right, row.bottom};
    mark.m_texture.point[3] = {row.left, row.bottom};
    mark.m_matrix[4] = m_centre.x;
    mark.m_matrix[5] = m_centre.y;
    mark.m_scale_x = row.width;
    mark.m_scale_y = row.height;
    mark.m_pivot_x = row.pivotX;
    mark.m_pivot_y = row.pivotY;
    manager->entry(mark);
}

// `course` must stay declared before `map`, whose constructor reads it.
struct clConsoleMap::stPimpl {
    // The animations and the dots enter into the own list once the GL side exists.
    stPimpl() : course(CurrentCourse()), map(course), info(nullptr) {}
    static clEffCourseType CurrentCourse()
    {
        const clWorkSpace* work = clWorkSpace::getInstance();
        return work != nullptr ? work->getCourse() : clEffCourseType();
    }
    // The GL side, made at the first draw on the main thread, where the animations also
    // take their pictures: the console is built on the race's thread, where no GL context
    // is current and a texture asked for is never made.
    struct stGL {
        clSpriteManager sprites{SPRITES};
        clShader shader{SHADER_ALPHA_MASK};
        clFrameBufferObject target{FBO_MASK};
    };

    clSpriteAnime base;
    clSpriteAnime window;
    int state = STATE_WAIT;
    clSpriteAnimeDummyBox anchor;
    clEffCourseType course;
    clConsole3DMap map;
    clConsoleMap2DInfo info;
    std::unique_ptr<stGL> gl;

    void attach_()
    {
        gl = std::make_unique<stGL>();
        for (clSpriteAnime* anime : {&base, &window}) {
            anime->setSpriteManager(&gl->sprites);
            anime->loadSprite();
        }
        info.setSpriteManager(&gl->sprites);
    }
    // Both animations start each row in the same update and so keep in step; update() asks only
    // the base whether a row is over.
    void playBoth_(const ns2DInfo::stAnimData& row)
    {
        Play(base, row);
        Play(window, row);
    }
    // Draws the list at once, so that it goes out under the target and shader bound at that
    // moment. draw() uses the one list for three passes: the base, the dots and the window.
    void drawList_(clSpriteAnime* anime, clConsoleMap2DInfo* dots)
    {
        clSpriteManager& list = gl->sprites;
        list.begin();
        if (anime != nullptr) {
            anime->draw();
        }
        if (dots != nullptr) {
            dots->draw();
        }
        list.end();
        list.draw();
    }
};

clConsoleMap::clConsoleMap(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime* anime : {&p.base, &p.window}) {
        anime->setAnime(anime == &p.base ? BASE_ANIME : WINDOW_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
    }
    // The box stands in for a part of the base animation, and the position it receives is what
    // getCentre() returns.
    p.base.setImageReplace(ANCHOR_PART, &p.anchor);
    p.base.setImageReplaceUV(FRAME_PART, FRAME_UV);
}

clConsoleMap::~clConsoleMap() = default;

void clConsoleMap::update()
{
    stPimpl& p = *m_pimpl;
    // These tests are not a chain, so one update can pass through several states. The goal comes
    // last and wins from any state, even before the start; nothing leaves STATE_CLOSE.
    if (p.state == STATE_WAIT && m_started) {
        p.playBoth_(Opening);
        p.state = STATE_OPEN;
    }
    if (p.state == STATE_OPEN && p.base.isBound()) {
        p.playBoth_(Running);
        p.state = STATE_RUN;
    }
    if (p.state != STATE_CLOSE && m_goal) {
        p.playBoth_(Closing);
        p.state = STATE_CLOSE;
    }
    p.base.update();
    p.window.update();
    // Read once, after the base has moved, so that the model and the dots get the same centre.
    const clVector2f centre = getCentre();
    p.map.update(centre, m_param.posture);
    p.info.update(centre, m_param.posture);
}

void clConsoleMap::draw()
{
    stPimpl& p = *m_pimpl;
    // Tested before attach_(): while either manager is absent nothing is made, and a later draw
    // tries again.
    if (!m_visible || clShaderManager::getInstance() == nullptr ||
        clFrameBufferObjectManager::getInstance() == nullptr) {
        return;
    }
    if (p.gl == nullptr) {
        p.attach_();
    }
    p.drawList_(&p.base, nullptr);
    clFrameBufferObject& target = p.gl->target;
    target.bind();
    // Alpha 0 leaves the target transparent wherever neither the model nor a dot is drawn.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    p.map.draw();
    p.drawList_(nullptr, &p.info);
    target.unbind();

    clShader& shader = p.gl->shader;
    shader.bind();
    // The window's own picture, on unit 0, is the mask; the rendered map waits on unit 1. Unit 0
    // is selected again before the list is drawn.
    shader.setUniform1i(SLOT_MASK, 0);
    shader.setUniform1i(SLOT_TEXTURE, 1);
    glpackActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, target.getTexture());
    glpackActiveTexture(GL_TEXTURE0);
    p.drawList_(&p.window, nullptr);
    // Unit 1 is switched off and unit 0 selected again, so that later drawing does not pick up the
    // map's texture.
    glpackActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE0);
    shader.unbind();
}

int clConsoleMap::getState() const { return m_pimpl->state; }

clVector2f clConsoleMap::getCentre() const { return {m_pimpl->anchor.m_position[0], m_pimpl->anchor.m_position[1]}; }

const clConsoleMap2DInfo& clConsoleMap::getInfo() const { return m_pimpl->info; }

const clSpriteAnime& clConsoleMap::getBaseAnime() const { return m_pimpl->base; }
