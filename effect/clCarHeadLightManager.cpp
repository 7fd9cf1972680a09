/*
 * Keeps the list of the scene's head lights, picks those that matter for a model or for the road,
 * and loads their projections into the texture matrices and their positions into a shader. A pass
 * runs `bindMap2nd`, then `setDrawMatrix` for its models, then `unbindMap2nd`; `m_pushed` tells
 * them whether matrices lie on the texture stacks. The road pass also records in `m_lit_area` the
 * part of the screen its beams reach, which `flipScreen` needs later to lay the light map over the
 * frame.
 */
#include "effect/clCarHeadLightManager.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/shader.h"
#include "effect/clCarHeadLight.h"
#include "effect/clEffectManager.h"
#include "effect/clScissorBox.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Uniform slots: the pass shader's and the selection shader's, then the flip's.
constexpr int LIGHT_POS = 0;
constexpr int LIGHT_TEX = 2;
constexpr int FLIP_FRAME_TEX = 0;
constexpr int FLIP_LIGHT_TEX = 1;
constexpr int FLIP_LIGHT_RATE = 2;
// A light not behind the camera, and a light not facing the camera's way, come later.
constexpr float IN_FRONT_KEY = 1000000.0f;
// At 50 units, a light behind the camera and facing its way gets the key 2500, one ahead and
// facing its way 1002500, and one ahead but facing the camera 11002500. The bands stay apart while
// lights are less than 1000 units away.
constexpr float FACING_AWAY_KEY = 10000000.0f;
constexpr float COS_20 = 0.9396926f;
constexpr float FLIP_ALPHA_REF = 0.01f;

void Normalise2(float v[2])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
    }
}

float Dot2(const float a[2], const float b[2]) { return a[0] * b[0] + a[1] * b[1]; }

// The light's axis on the ground (x, z), normalised.
void GroundForward(const clCarHeadLight& light, float out[2])
{
    const clMatrix44f& pose = light.getPose();
    out[0] = pose.m[8];
    out[1] = pose.m[10];
    Normalise2(out);
}

// From `from` to `to` on the ground: the vector, its squared length and its direction.
struct stGroundGap {
    float squared;
    float direction[2];
};

stGroundGap Gap(const float* from, const float* to)
{
    stGroundGap gap;
    gap.direction[0] = to[12] - from[12];
    gap.direction[1] = to[14] - from[14];
    gap.squared = Dot2(gap.direction, gap.direction);
    Normalise2(gap.direction);
    return gap;
}

float LoadFlipRate(int course)
{
    clLuaObject lua;
    lua.load(clCarHeadLightManager::SCRIPT);
    if (lua.isFailed() || !lua.call("%s%d", "GetHeadLightRate", course)) {
        return 0.0f;
    }
    const float rate = static_cast<float>(lua.getResultNumber());
    lua.finish();
    return rate;
}

}  // namespace

clCarHeadLightManager::clCarHeadLightManager()
    : m_selection_shader(std::make_unique<clShader>(SHADER_HEAD_LIGHT)),
      m_flip_shader(std::make_unique<clShader>(SHADER_HEAD_LIGHT_2))
{
    m_lights.reserve(LIGHT_MAX);
    m_texture = clMMTEXCTRL::setTexture(TEXTURE_DIR, TEXTURE, false);
    if (m_texture >= 0) {
        glpackBindTexture(GL_TEXTURE_2D, mm_control_texture[m_texture].texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    m_flip_rate = LoadFlipRate(work != nullptr ? work->getCourse().getIndex() : 0);
}

clCarHeadLightManager::clCarHeadLightManager(float flipRate) : m_flip_rate(flipRate) {}

clCarHeadLightManager::~clCarHeadLightManager()
{
    // A lamp that outlives the scene's effects deletes its light later.
    for (clCarHeadLight* light : m_lights) {
        light->m_manager_ = nullptr;
    }
    if (m_texture >= 0) {
        clMMTEXCTRL::releaseTexture(m_texture);
    }
}

// Returns null once LIGHT_MAX lights are listed, so a caller must cope with a bike without a
// light. The cap also protects the key array in `setDrawMatrix`, which has LIGHT_MAX entries and
// is indexed by list position.
clCarHeadLight* clCarHeadLightManager::createLight(bool player, const clEffBikeType& bike)
{
    if (m_lights.size() >= LIGHT_MAX) {
        return nullptr;
    }
    auto* light = new clCarHeadLight(player, bike);
    light->m_manager_ = this;
    m_lights.push_back(light);
    return light;
}

// Called from the light's destructor. Blanks the light in `m_bound` as well, so that no slot
// points at freed memory; `m_bound_count` is left alone, so a slot below it can be null until the
// next `bindSlots_`.
void clCarHeadLightManager::removeLight(clCarHeadLight* light)
{
    m_lights.erase(std::remove(m_lights.begin(), m_lights.end(), light), m_lights.end());
    std::replace(std::begin(m_bound), std::end(m_bound), static_cast<const clCarHeadLight*>(light),
                 static_cast<const clCarHeadLight*>(nullptr));
}

// `unbindMap2nd` counts the slots to pop by this value, so it must not change between
// `setDrawMatrix` and `unbindMap2nd`.
void clCarHeadLightManager::setLightNum(int count) { m_light_num = std::clamp(count, 0, LIGHT_MAX); }

// Reads the camera from the current modelview matrix, which must therefore hold the view alone,
// without a model's transform, when lights are chosen. Only x and z are filled in, as `Gap` reads
// nothing else.
clMatrix44f clCarHeadLightManager::cameraOnGround_(float forward[2])
{
    float view[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    const clMatrix44f mv = clMatrix44f::from(view);
    clMatrix44f camera = clMatrix44f::identity();
    mv.inverse(&camera);
    clMatrix44f at = clMatrix44f::identity();
    at.m[12] = camera.m[12];
    at.m[14] = camera.m[14];
    forward[0] = -mv.m[2];
    forward[1] = -mv.m[10];
    Normalise2(forward);
    return at;
}

void clCarHeadLightManager::chooseForRoad_(stKey* keys) const
{
    float forward[2];
    const clMatrix44f camera = cameraOnGround_(forward);
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        const clCarHeadLight& light = *m_lights[i];
        if (!light.m_draw) {
            continue;
        }
        if (light.m_player) {
            // Below the key of every light without the player flag, so the player's light gets its
            // slot first.
            keys[i].key = 0.0f;
            continue;
        }
        const stGroundGap gap = Gap(camera.m, light.getPose().m);
        float axis[2];
        GroundForward(light, axis);
        keys[i].key = gap.squared + (Dot2(gap.direction, forward) >= 0.0f ? IN_FRONT_KEY : 0.0f) +
                      (Dot2(forward, axis) <= 0.0f ? FACING_AWAY_KEY : 0.0f);
    }
}

// A light counts when the model lies in the half plane ahead of it and within the distance limit;
// the others keep the key -1, which `bindSlots_` skips. The nearest light gets the smallest key.
void clCarHeadLightManager::chooseForModel_(const clMatrix44f& model, stKey* keys) const
{
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        const clCarHeadLight& light = *m_lights[i];
        const stGroundGap gap = Gap(light.getPose().m, model.m);
        float axis[2];
        GroundForward(light, axis);
        if (Dot2(axis, gap.direction) >= 0.0f && gap.squared < NEAR_SQUARED) {
            keys[i].key = gap.squared;
        }
    }
}

// Outside the road pass, a model behind the camera or too far away returns false before any slot
// is touched, so the slots still hold what an earlier call bound. True can also come back when no
// light reaches the model.
bool clCarHeadLightManager::setDrawMatrix(const clMatrix44f& model, bool roadPass, clShader* shader)
{
    if (shader == nullptr) {
        shader = m_selection_shader.get();
    }
    if (!roadPass && !isDraw(model)) {
        return false;
    }
    stKey keys[LIGHT_MAX];
    for (int i = 0; i < LIGHT_MAX; ++i) {
        keys[i] = {-1.0f, i};
    }
    if (roadPass) {
        chooseForRoad_(keys);
    } else {
        chooseForModel_(model, keys);
    }
    for (int i = 0; i < LIGHT_MAX; ++i) {
        m_keys[i] = keys[i].key;
    }
    // Equal keys keep the lights' order. A stable sort would do that too, but it takes a
    // buffer from the heap on every call, and this runs for every model of every frame.
    std::sort(std::begin(keys), std::end(keys),
              [](const stKey& a, const stKey& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
    bindSlots_(model, keys, shader);
    if (roadPass) {
        m_lit_area = litArea_();
    }
    return m_light_num > 0;
}

void clCarHeadLightManager::bindSlots_(const clMatrix44f& model, const stKey* keys, clShader* shader)
{
    const int slots = std::min(m_light_num, SLOT_MAX);
    glpackMatrixMode(GL_TEXTURE);
    m_positions = clMatrix44f{};
    m_bound_count = 0;
    // Walks the keys from the smallest up. With two slots and the sorted keys -1, -1, 25, 400,
    // 900, the lights with 25 and 400 are bound and the last one is dropped.
    for (int i = 0; i < LIGHT_MAX && m_bound_count < slots; ++i) {
        if (keys[i].key < 0.0f) {
            continue;
        }
        const clCarHeadLight& light = *m_lights[static_cast<std::size_t>(keys[i].index)];
        // Takes the model's own vertices through its world pose into the light's texture space, so
        // it has to be rebuilt for each model.
        const clMatrix44f projection = light.m_projection * model;
        glpackActiveTexture(GL_TEXTURE0 + m_bound_count);
        if (m_pushed) {
            glpackPopMatrix();
        }
        glpackPushMatrix();
        glpackLoadMatrixf(projection.m);
        for (int k = 0; k < 3; ++k) {
            m_positions.m[m_bound_count * 4 + k] = light.getPose().m[12 + k];
        }
        m_bound[m_bound_count++] = &light;
    }
    for (int s = m_bound_count; s < slots; ++s) {
        glpackActiveTexture(GL_TEXTURE0 + s);
        glpackPushMatrix();
        for (int k = 0; k < 3; ++k) {
            m_positions.m[s * 4 + k] = FAR_AWAY;
        }
        m_bound[s] = nullptr;
    }
    for (int s = slots; s < SLOT_MAX; ++s) {
        m_bound[s] = nullptr;
    }
    glpackActiveTexture(GL_TEXTURE0);
    shader->setUniformMatrix(LIGHT_POS, 4, m_positions.m);
    glpackMatrixMode(GL_MODELVIEW);
    m_pushed = true;
}

nsScreenArea::stArea clCarHeadLightManager::litArea_() const
{
    const clMatrix44f camera = nsScreenArea::CurrentViewProjection();
    nsScreenArea::stArea area = nsScreenArea::None();
    for (int s = 0; s < m_bound_count; ++s) {
        const clMatrix44f& pose = m_bound[s]->getPose();
        const stVector3 lamp = {pose.m[12], pose.m[13], pose.m[14]};
        area = nsScreenArea::Union(area, nsScreenArea::OfProjector(m_bound[s]->m_projection, lamp, BEAM_REACH, camera));
    }
    return area;
}

// Tests the half plane ahead of the camera, not the edges of the screen. A model exactly at the
// camera has no direction, scores 0 and passes.
bool clCarHeadLightManager::isDraw(const clMatrix44f& model) const
{
    float forward[2];
    const clMatrix44f camera = cameraOnGround_(forward);
    const stGroundGap gap = Gap(camera.m, model.m);
    return Dot2(forward, gap.direction) >= 0.0f && gap.squared < NEAR_SQUARED;
}

bool clCarHeadLightManager::isArea(const clMatrix44f& model) const
{
    for (const clCarHeadLight* light : m_lights) {
        const stGroundGap gap = Gap(light->getPose().m, model.m);
        if (gap.squared >= NEAR_SQUARED) {
            continue;
        }
        float axis[2];
        GroundForward(*light, axis);
        // The beam reaches 20 degrees to each side of the axis. A model 10 ahead and 3 to the side
        // scores 0.958 and is inside; at 4 to the side it scores 0.928 and is outside. One at the
        // light's own spot scores 0 and is outside.
        if (Dot2(gap.direction, axis) >= COS_20) {
            return true;
        }
    }
    return false;
}

void clCarHeadLightManager::bindMap2nd(clShader* shader, int unit)
{
    m_projector_unit = unit;
    glpackActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    const bool loaded = m_texture >= 0 && mm_control_texture != nullptr;
    glpackBindTexture(GL_TEXTURE_2D, loaded ? mm_control_texture[m_texture].texture : 0);
    shader->setUniform1i(LIGHT_TEX, unit);
    glpackActiveTexture(GL_TEXTURE0);
    glpackMatrixMode(GL_MODELVIEW);
    // The next `bindSlots_` now pushes without popping first. Calling this in the middle of a pass
    // would forget the matrices already pushed.
    m_pushed = false;
}

void clCarHeadLightManager::unbindMap2nd(clFrameBufferObject*)
{
    glpackMatrixMode(GL_TEXTURE);
    for (int s = 0; s < std::min(m_light_num, SLOT_MAX); ++s) {
        glpackActiveTexture(GL_TEXTURE0 + s);
        glDisable(GL_TEXTURE_2D);
        // If no `bindSlots_` ran since `bindMap2nd`, a pop would take away a matrix pushed
        // elsewhere or underflow the stack.
        if (m_pushed) {
            glpackPopMatrix();
        }
    }
    // The projector's unit is switched off too when no slot covers it.
    glpackActiveTexture(GL_TEXTURE0 + m_projector_unit);
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE0);
    m_pushed = false;
    glpackMatrixMode(GL_MODELVIEW);
}

// Relies on the area from the last road pass, so it must come after a `setDrawMatrix` with
// `roadPass` set. The light map is read from `target`.
void clCarHeadLightManager::flipScreen(clFrameBufferObject* target)
{
    // The map is dark outside the beams' reach: spare the copy and the pass there.
    if (target == nullptr || !m_flip_shader || m_lit_area.isEmpty()) {
        return;
    }
    // Filtering may draw in a texel of the map from beside the area.
    const clScissorBox scissor(m_lit_area, 1.0f / static_cast<float>(target->getWidth()),
                               1.0f / static_cast<float>(target->getHeight()));
    const nsScreenArea::stBox& box = scissor.getBox();
    // The scene's drawing goes on after the flip with the state it had before. The
    // depth function and writes are restored through their cache.
    GLint depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // Saves the enables, the blending and alpha functions and the colour. The depth function and
    // mask are left out, as glPopAttrib would change them without the cache knowing.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glpackActiveTexture(GL_TEXTURE0);
    glpackMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    // The pass reads the frame it draws onto, so the covered part is copied before anything is
    // blended in.
    m_picture.take(box.x, box.y, box.width, box.height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, FLIP_ALPHA_REF);
    glpackDepthMask(GL_FALSE);
    m_flip_shader->bind();
    m_flip_shader->setUniform1i(FLIP_FRAME_TEX, 0);
    m_flip_shader->setUniform1i(FLIP_LIGHT_TEX, 1);
    m_flip_shader->setUniform1f(FLIP_LIGHT_RATE, m_flip_rate);
    glpackActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, target->getColorTexture(clEffectManager::MAP_HEAD_LIGHT));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawScreen();
    m_flip_shader->unbind();
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glpackActiveTexture(GL_TEXTURE0);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    glpackDepthFunc(static_cast<GLenum>(depthFunc));
    glpackDepthMask(depthMask);
}

void clCarHeadLightManager::setupLighting(enLightID id, const clLight& light, float rate)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    // The group's row holds the eight GL lights; the class's own LIGHT_MAX counts projectors.
    if (id >= LIGHT_0 && id < enLightID::LIGHT_MAX) {
        // Works on a copy, so the caller's light keeps its base colour and repeated calls do not
        // add up. A rate of 0.6 lifts a diffuse value of 0.5 to 0.8.
        clLight raised = light;
        for (int c = 0; c < 3; ++c) {
            raised.diffuse[c] += rate * 0.5f;
        }
        lights->m_light[lights->m_group][id] = raised;
    }
    lights->setup();
}
