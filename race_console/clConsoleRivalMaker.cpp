/*
 * Hangs one camera-facing marker over each runner in the 3D scene. The constructor picks picture
 * or name for each runner and reads the script; what needs a GL context waits for the first
 * `draw`. `update` then steps the fade and the pulse and lays out the boxes, while `draw` works
 * out scale and distance, sorts the markers from far to near and blends them. The two feed each
 * other: `update` judges range by the distance the last `draw` stored, and `draw` skips a marker
 * whose fade is 0.
 */
#include "race_console/clConsoleRivalMaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <utility>

#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clEffCourseType.h"
#include "race/clEffectService.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"

namespace {

using namespace nsRivalMaker;
using stData = clConsoleRivalMaker::stRivalMakerData;
using stConfig = clConsoleRivalMaker::stConfig;

constexpr const char* SOURCE_NAME = "race_console/console_rival_maker";
constexpr float PI = 3.14159265358979f;
constexpr int IMAGE_NONE = 1;
// Passed to clShader as uniform slots, so these numbers must agree with the slots it uses for
// SHADER_RIVAL_MAKER.
enum { SLOT_TEXTURE = 0, SLOT_MAP_DEPTH = 1, SLOT_FRAME_DEPTH = 2, SLOT_MODULATE = 3, SLOT_OFFSET = 4 };

// If the script fails to load, the struct's defaults stay. Once it has loaded, a bike whose
// function call fails gets an offset of 0, not the default 15.
void ReadConfig(stConfig& config)
{
    clLuaObject lua;
    lua.load(clConsoleRivalMaker::ConfigLua);
    if (lua.isError()) {
        std::cout << "Lua Open Error!! " << SOURCE_NAME << " " << __LINE__ << std::endl;
        return;
    }
    for (int bike = 0; bike < 5; ++bike) {
        config.upOffset[bike] = 0.0f;
        if (lua.call("%s%d", "GetRivalMakerUpOffset", bike)) {
            // The result is read before `finish` ends the call.
            config.upOffset[bike] = static_cast<float>(lua.getResultNumber());
            lua.finish();
        }
    }
    config.dispLength = lua.get<float>("RIVAL_MAKER_DISP_LENGTH");
    config.scaleMinLength = lua.get<float>("RIVAL_MAKER_SCALE_MIN_LENGTH");
    config.scaleMin = lua.get<float>("RIVAL_MAKER_SCALE_MIN");
    config.scaleMaxLength = lua.get<float>("RIVAL_MAKER_SCALE_MAX_LENGTH");
    config.scaleMax = lua.get<float>("RIVAL_MAKER_SCALE_MAX");
}

// The result indexes `upOffset`, which has five entries, hence the clamp to 0..4. Without a work
// space or rival bike it is 0.
int RivalBikeType()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clEffBikeType* bike = work != nullptr ? work->getCourse().getRivalBike() : nullptr;
    return bike != nullptr ? std::clamp(bike->getIndex(), 0, 4) : 0;
}

// The ghost's marker: image 400 and the monthly best's name on the parts of its length.
void SetUpNameMarker(stData& data)
{
    const clEntryName name = GhostName();
    const int length = NameLength(name);
    data.nameMarker = true;
    data.image = 400;
    data.animeId = NameAnime(length);
    data.anime.setAnime(data.animeId, ANM_HOLD, 0, 0, 1);
    // Every replaceable part is blanked first; the loop below then gives boxes only to the parts
    // in use, so a short name leaves no stray picture behind.
    for (int part : NameBaseRaplaceList) {
        data.anime.setImageReplace(part, IMAGE_NONE);
    }
    for (int k = 0; k < length; ++k) {
        teRect<clPoint2f> rect{};
        clSpriteFont::getUVData(&data.nameImages[k], &rect, static_cast<wchar_t>(name.getChar(k)),
                                static_cast<FONT_ID>(NAME_FONT));
        data.nameRects[k][0] = rect.topLeft.x;
        data.nameRects[k][1] = rect.topLeft.y;
        data.nameRects[k][2] = rect.bottomRight.x;
        data.nameRects[k][3] = rect.bottomRight.y;
        // The parts depend on the whole length as well as on the position, so a name of three
        // takes its parts from row 3 of the table.
        data.nameParts[k] = NameBaseReplaceID[length][k];
        data.anime.setImageReplace(data.nameParts[k], &data.nameBoxes[k]);
    }
}

// The image number is stored before the early return, so that `attach_` can still load it; without
// a resource manager the rectangle stays the full 0..1 of the defaults.
void SetUpPictureMarker(stData& data)
{
    data.anime.setAnime(MARKER_ANIME, ANM_HOLD, 0, 0, 1);
    const stImageUVData& row = ImageUVList[data.uv];
    data.image = row.image;
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    // The table's edges are multiplied by this size to become texture coordinates; a missing size
    // counts as 1 and leaves them unchanged.
    const float* size = images->getNormalizeSize(row.image);
    const float w = size != nullptr ? size[0] : 1.0f;
    const float h = size != nullptr ? size[1] : 1.0f;
    data.left = row.left * w;
    data.top = row.top * h;
    data.right = row.right * w;
    data.bottom = row.bottom * h;
}

// The GL side, made at the first draw on the main thread, where the markers also take
// their pictures: the console is built on the race's thread, where no GL context is
// current and a texture asked for is never made.
struct stGL {
    // A list of no room: the markers' animations only lay out their boxes.
    clSpriteManager layout{0};
    clShader shader{SHADER_RIVAL_MAKER};
    // A depth of the far plane, tested against while the effects offer no depth, so
    // that a marker then shows at full strength.
    GLuint farDepth = 0;

    // Needs a current GL context, which is why the object is made in `draw` and not in the
    // constructor of the console.
    stGL()
    {
        const GLubyte far = 255;
        glGenTextures(1, &farDepth);
        glpackBindTexture(GL_TEXTURE_2D, farDepth);
        // The default minifying filter expects mipmaps; with a single level the texture would be
        // incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A luminance byte of 255 is read as 1.0, the far end of the 0..1 depth range.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 1, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, &far);
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
    ~stGL() { glpackDeleteTextures(1, &farDepth); }
    // The object owns the texture name; a copy would delete it a second time.
    stGL(const stGL&) = delete;
    stGL& operator=(const stGL&) = delete;
};

// Leaves `unit` as the active texture unit, so the caller has to select unit 0 again before
// binding pictures.
void BindDepth(GLenum unit, unsigned int texture, GLuint fallback)
{
    glpackActiveTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : fallback);
}

// Box colours count 256 as full strength: a multiply of 128 gives 0.5. With a full box alpha and a
// fade of 3, the modulate alpha is 3 / 7, about 0.43.
void SetColour(clShader& shader, const clSpriteAnimeDummyBox& box, float alpha)
{
    // The program replaces the fixed colour: the fade reaches it through the modulate
    // alpha.
    shader.setUniform4f(SLOT_MODULATE, box.m_multiply[0] / 256.0f, box.m_multiply[1] / 256.0f,
                        box.m_multiply[2] / 256.0f, box.m_multiply[3] / 256.0f * alpha);
    shader.setUniform4f(SLOT_OFFSET, box.m_add[0] / 256.0f, box.m_add[1] / 256.0f, box.m_add[2] / 256.0f,
                        box.m_add[3] / 256.0f);
}

// Vertices come as top left, bottom left, top right, bottom right, the order a strip needs for two
// triangles. The rectangle's v runs downwards and GL's upwards, so top 0 becomes 1.
void DrawSquare(const float (&vertices)[4][3], float left, float top, float right, float bottom)
{
    const float uv[4][2] = {{left, 1.0f - top}, {left, 1.0f - bottom}, {right, 1.0f - top}, {right, 1.0f - bottom}};
    glpackBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(uv[i][0], uv[i][1]);
        glVertex3fv(vertices[i]);
    }
    glEnd();
}

// Binds on whichever unit is active. A missing manager or a handle of 0 or less binds texture 0.
void BindImage(int image)
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    const int handle = images != nullptr ? images->getTextureHandle(image) : -1;
    glpackBindTexture(GL_TEXTURE_2D, handle > 0 ? static_cast<GLuint>(handle) : 0);
}

}  // namespace

struct clConsoleRivalMaker::stPimpl {
    stConfig config;
    std::array<stData, RUNNERS> data;
    // Null until the first draw that gets past its checks; `update` tests it before laying out.
    std::unique_ptr<stGL> gl;
    std::array<int, RUNNERS> drawn{};
    int drawnCount = 0;

    void drawMarker_(const stData& marker, const float* pos, const float (&b)[16]);
    // Makes the GL side and takes the markers' pictures, on the main thread.
    void attach_()
    {
        gl = std::make_unique<stGL>();
        clImageResourceManager* images = clImageResourceManager::getInstance();
        for (stData& marker : data) {
            if (images != nullptr) {
                images->load(marker.image, false);
            }
            marker.anime.loadSprite();
        }
    }
};

clConsoleRivalMaker::clConsoleRivalMaker(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    // One bike type serves all runners; it selects the height offset in `draw`.
    const int bikeType = RivalBikeType();
    for (int runner = 0; runner < RUNNERS; ++runner) {
        stData& data = m_pimpl->data[static_cast<size_t>(runner)];
        // Plain colours until the animation first lays the boxes out.
        for (clSpriteAnimeDummyBox* box : {&data.box, &data.nameBoxes[0], &data.nameBoxes[1], &data.nameBoxes[2],
                                           &data.nameBoxes[3], &data.nameBoxes[4]}) {
            std::fill(std::begin(box->m_multiply), std::end(box->m_multiply), 256);
        }
        data.uv = MarkerUV(runner);
        data.bikeType = bikeType;
        if (data.uv == GHOST_UV) {
            SetUpNameMarker(data);
        } else {
            SetUpPictureMarker(data);
        }
        // The animation is handed addresses inside its own record, here and for the name boxes, so
        // the records must not move; the array inside the heap-held stPimpl keeps them in place.
        data.anime.setImageReplace(MARKER_PART, &data.box);
    }
    ReadConfig(m_pimpl->config);
}

clConsoleRivalMaker::~clConsoleRivalMaker() = default;

void clConsoleRivalMaker::update()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clPlayerBike* player = work != nullptr ? work->getPlayer() : nullptr;
    if (player == nullptr) {
        for (stData& data : p.data) {
            data.fade += 1;
        }
        return;
    }
    // The matrix is column-major: elements 8 and 10 are the x and z of its third axis, taken as
    // the heading, and 12 and 14 are the position. Height is ignored throughout.
    const clMatrix& m = player->getMatrix();
    float fx = m.m[8];
    float fz = m.m[10];
    if (const float length = std::sqrt(fx * fx + fz * fz); length > 0.0f) {
        fx /= length;
        fz /= length;
    }
    for (int runner = 0; runner < RUNNERS; ++runner) {
        stData& data = p.data[static_cast<size_t>(runner)];
        // A runner without a lap record keeps its fade as it is.
        if (const clLap::_stlap* lap = clLap::searchStLap(runner)) {
            float dx = lap->pos.x - m.m[12];
            float dz = lap->pos.z - m.m[14];
            if (const float length = std::sqrt(dx * dx + dz * dz); length > 0.0f) {
                dx /= length;
                dz /= length;
            }
            // The dot product of the two flat directions is negative for a runner behind the bike;
            // one exactly abreast gives 0 and still counts as ahead. `distance` dates from the
            // last draw that found the runner eligible.
            const bool away = fx * dx + fz * dz < 0.0f || data.distance >= p.config.dispLength;
            // One step per update, so a marker at full strength needs seven updates to vanish, and
            // a runner that flickers across the limit never makes it jump.
            data.fade = away ? std::max(data.fade - 1, 0) : std::min(data.fade + 1, FADE_MAX);
        }
        data.pulse.update(data.anime, m_param.otherPlayer[runner]);
        // Drawing into the roomless list only fills the boxes, whose positions and colours
        // `drawMarker_` reads. It follows the pulse so that the layout shows this update's state.
        if (p.gl != nullptr) {
            data.anime.setSpriteManager(&p.gl->layout);
            data.anime.draw();
        }
    }
}

// Expects the shader bound and texture unit 0 active. `b` is the camera's rotation undone, and
// `pos` is the marker's centre in the world.
void clConsoleRivalMaker::stPimpl::drawMarker_(const stData& marker, const float* pos, const float (&b)[16])
{
    static const float VertexList[4][3] = {
        {-4.0f, 4.0f, -3.0f}, {-4.0f, -4.0f, -3.0f}, {4.0f, 4.0f, -3.0f}, {4.0f, -4.0f, -3.0f}};
    // Drawn 0.1 nearer the camera than the picture, before scaling, so that the letters lie in
    // front of it.
    static const float NameVertexList[4][3] = {
        {-1.5f, 1.5f, -2.9f}, {-1.5f, -1.5f, -2.9f}, {1.5f, 1.5f, -2.9f}, {1.5f, -1.5f, -2.9f}};
    const float alpha = static_cast<float>(marker.fade) / FADE_MAX;
    BindImage(marker.image);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    // GL applies these in reverse: a vertex is turned to the camera, then scaled, then moved to
    // the runner.
    glpackPushMatrix();
    glpackTranslatef(pos[0], pos[1], pos[2]);
    glpackScalef(marker.scale, marker.scale, marker.scale);
    glpackMultMatrixf(b);
    SetColour(gl->shader, marker.box, alpha);
    DrawSquare(VertexList, marker.left, marker.top, marker.right, marker.bottom);
    glpackPopMatrix();
    if (!marker.nameMarker) {
        return;
    }
    for (int k = 0; k < NAME_CHARS; ++k) {
        // Slots past the end of the name still hold the default image and are skipped.
        if (marker.nameImages[k] == IMAGE_NONE) {
            continue;
        }
        const clSpriteAnimeDummyBox& box = marker.nameBoxes[k];
        // Distance between the two box centres, at 16 layout units to one unit of the square: 64
        // is the marker's half size, 4 here, and 24 a letter's, 1.5 here. With the marker at 0, a
        // letter at 40 is centred and one at 72 sits 2 to the right. Layout y runs downwards,
        // hence the minus below.
        const float dx = ((box.m_position[0] + 24.0f) - (marker.box.m_position[0] + 64.0f)) / 16.0f;
        const float dy = -((box.m_position[1] + 24.0f) - (marker.box.m_position[1] + 64.0f)) / 16.0f;
        BindImage(marker.nameImages[k]);
        glpackPushMatrix();
        glpackTranslatef(pos[0], pos[1], pos[2]);
        glpackScalef(marker.scale, marker.scale, marker.scale);
        // The offset is turned by the first two axes of `b` by hand, because it comes before the
        // rotation. This keeps the letters in the marker's plane, and the scale above spreads them
        // along with it.
        glpackTranslatef(dx * b[0] + dy * b[4], dx * b[1] + dy * b[5], dx * b[2] + dy * b[6]);
        glpackMultMatrixf(b);
        SetColour(gl->shader, box, alpha);
        const float(&r)[4] = marker.nameRects[k];
        DrawSquare(NameVertexList, r[0], r[1], r[2], r[3]);
        glpackPopMatrix();
    }
}

void clConsoleRivalMaker::draw()
{
    stPimpl& p = *m_pimpl;
    // Cleared before the early return, so a hidden or skipped draw reports no markers.
    p.drawnCount = 0;
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clPlayerBike* player = work != nullptr ? work->getPlayer() : nullptr;
    if (!m_visible || player == nullptr || clShaderManager::getInstance() == nullptr) {
        return;
    }
    if (p.gl == nullptr) {
        p.attach_();
    }
    float view[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    // The camera's rotation turned back: a square multiplied by it faces the camera.
    float b[16];
    // The inverse of a rotation is its transpose, so rows and columns are swapped.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            b[i * 4 + j] = view[j * 4 + i];
        }
    }
    // The swap moved the camera's translation into these elements, where it would distort w.
    b[3] = b[7] = b[11] = 0.0f;

    glpackMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // The shader compares against the two depth textures instead, which lets a marker fade behind
    // scenery rather than be cut off.
    glDisable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_LEQUAL);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    clShader& shader = p.gl->shader;
    shader.bind();
    shader.setUniform1i(SLOT_TEXTURE, 0);
    shader.setUniform1i(SLOT_MAP_DEPTH, 1);
    shader.setUniform1i(SLOT_FRAME_DEPTH, 2);
    const clEffectService* effects = clEffectService::getInstance();
    BindDepth(GL_TEXTURE1, effects != nullptr ? effects->getMapDepthTexture() : 0, p.gl->farDepth);
    BindDepth(GL_TEXTURE2, effects != nullptr ? effects->getHalfDepthTexture() : 0, p.gl->farDepth);
    // `BindImage` binds on the active unit, which the two calls above have changed.
    glpackActiveTexture(GL_TEXTURE0);

    const clMatrix& m = player->getMatrix();
    const stConfig& c = p.config;
    std::array<std::pair<float, int>, RUNNERS> order;
    for (int runner = 0; runner < RUNNERS; ++runner) {
        stData& data = p.data[static_cast<size_t>(runner)];
        // A key of -1 marks a runner to leave out, and sorts it last.
        order[static_cast<size_t>(runner)] = {-1.0f, runner};
        if (!IsEligible(runner)) {
            continue;
        }
        // Dereferenced unchecked: `IsEligible` must be false for a runner without a lap record.
        const clLap::_stlap& lap = *clLap::searchStLap(runner);
        const float dx = lap.pos.x - m.m[12];
        const float dz = lap.pos.z - m.m[14];
        const float t = std::sqrt(dx * dx + dz * dz) - c.scaleMinLength;
        const float range = c.scaleMaxLength - c.scaleMinLength;
        // A quarter sine up to the far length, then a straight line. With the defaults, t = 350
        // gives 0.707 and a scale of 13.5 * 0.707, about 9.5; t = 0 is raised to 3.5, and t = 1000
        // gives 19.3, cut to 17.
        const float f = t < range ? std::sin(t / range * PI / 2.0f) : t / range;
        data.scale = std::clamp((c.scaleMax - c.scaleMin) * f, c.scaleMin, c.scaleMax);
        data.distance = t;
        order[static_cast<size_t>(runner)].first = t;
    }
    // Farthest first: with the depth test off, nearer markers must be blended over those behind
    // them.
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x > y; });
    for (const auto& [key, runner] : order) {
        const stData& data = p.data[static_cast<size_t>(runner)];
        // A negative key also drops an eligible runner closer than the scale-min length.
        if (key < 0.0f || data.fade <= 0) {
            continue;
        }
        const clLap::_stlap& lap = *clLap::searchStLap(runner);
        // The square reaches 4 * scale below its centre, so raising the centre by 4 for each unit
        // of extra scale keeps its lower edge level. At scale 9.5 the lift is 24 and the edge 38
        // below that, 14 under the offset, the same as at 3.5.
        const float pos[3] = {lap.pos.x,
                              lap.pos.y + c.upOffset[data.bikeType] + std::max(0.0f, 4.0f * (data.scale - c.scaleMin)),
                              lap.pos.z};
        p.drawMarker_(data, pos, b);
        p.drawn[static_cast<size_t>(p.drawnCount++)] = runner;
    }
    shader.unbind();
    // Units 2 and 1 are switched off in turn so that unit 0 ends up active again.
    glpackActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE0);
    glpackBindTexture(GL_TEXTURE_2D, 0);
}

const clConsoleRivalMaker::stConfig& clConsoleRivalMaker::getConfig() const { return m_pimpl->config; }

// `runner` is not checked and must lie in 0..RUNNERS - 1.
const clConsoleRivalMaker::stRivalMakerData& clConsoleRivalMaker::getData(int runner) const
{
    return m_pimpl->data[static_cast<size_t>(runner)];
}

int clConsoleRivalMaker::getDrawnCount() const { return m_pimpl->drawnCount; }

// Valid for `index` below `getDrawnCount`; entries beyond it are left over from earlier draws.
int clConsoleRivalMaker::getDrawn(int index) const { return m_pimpl->drawn[static_cast<size_t>(index)]; }
