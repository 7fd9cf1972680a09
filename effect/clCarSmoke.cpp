/*
 * Keeps two fixed pools of particles, smoke puffs and snow, thrown up by a bike's tyres and
 * landings. update measures the bike's motion since the previous update and moves the particles;
 * the create methods use that motion and the ground attribute to fill pool records, and draw shows
 * the live ones grouped by primitive. Velocities are therefore distances per update, not per
 * second. Smoke is drawn through a shader that reads the scene's depth, snow without it.
 */
#include "effect/clCarSmoke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitives.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/math/stVector3.h"
#include "common/util/nsRand.h"
#include "race/clBikeModel.h"
#include "race/coll/clGroundColl.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Indexed by ground class 0 to 2; entry 3 is for wipe-outs and lifts on class 0. Classes 0 and 1
// use the same file.
const char* const FileName[clCarSmoke::SMOKE_PRIMITIVE_NUM] = {"ef_ch_smoke03.bin", "ef_ch_smoke03.bin",
                                                               "ef_ch_smoke02.bin", "ef_ch_smoke.bin"};
const char* const SnowFileName[clCarSmoke::SNOW_PRIMITIVE_NUM] = {"ef_nn_snow01A.bin", "ef_nn_snow01B.bin",
                                                                  "ef_nn_snow02.bin"};

// The uniform slots of the soft-particle program.
enum { SLOT_TEXTURE, SLOT_DEPTH_TEX, SLOT_COLOR, SLOT_DEPTH_RATE };
constexpr float DEPTH_RATE = 0.004f;

float Rand(float min, float max) { return nsRand::Generatef(min, max); }

// A full pool gives 0, so a new particle then replaces the first record, even a live one. The
// caller must mark the record live before searching again, or it gets the same one back.
template <class tRecord>
int FirstFree(const std::vector<tRecord>& pool)
{
    const auto free = std::find_if(pool.begin(), pool.end(), [](const tRecord& r) { return !r.m_live; });
    return free != pool.end() ? static_cast<int>(free - pool.begin()) : 0;
}

void Set3(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace

// What every particle of one emission shares: the bike's posture and motion.
struct clCarSmoke::stEmitter {
    float speed;
    emID kind;
    int primitive;
    // Kept apart from the primitive, which can be 3 where the class is 0.
    int ground_class;
    float side[3];     // the bike's x axis
    float forward[3];  // the bike's z axis
    float velocity[3];
    float direction[3];  // of the velocity, 0 for a bike at rest
};

clCarSmoke::clCarSmoke(const stCarEffectorParam& param)
    : m_param(param), m_smoke(SMOKE_NUM), m_shader(SHADER_DEPTH_EDGE), m_snow(SNOW_NUM)
{
    for (int i = 0; i < SMOKE_PRIMITIVE_NUM; ++i) {
        m_smoke_primitives[i] = std::make_unique<clDrawPrimitives>(FileName[i]);
    }
    for (int i = 0; i < SNOW_PRIMITIVE_NUM; ++i) {
        m_snow_primitives[i] = std::make_unique<clDrawPrimitives>(SnowFileName[i]);
    }
    // Without a bike object both nodes stay null, and tyrePoint_ falls back to the bike's own
    // position.
    if (m_param.model != nullptr && m_param.model->m_bike_object != nullptr) {
        m_rear_tire = m_param.model->m_bike_object->getNamedNode2("pg_rtire");
        m_front_tire = m_param.model->m_bike_object->getNamedNode2("pg_ftire");
    }
}

clCarSmoke::~clCarSmoke() = default;

int clCarSmoke::searchSpace_() const { return FirstFree(m_smoke); }

int clCarSmoke::searchSpaceSnow_() const { return FirstFree(m_snow); }

// The bits are tested in order, so an attribute of 0x3 is class 0, not 1. With none of these bits
// set the result is -1, which each caller must replace before using it as an index.
int clCarSmoke::groundClass_() const
{
    if ((m_ground_attribute & 0x1) != 0) {
        return 0;
    }
    if ((m_ground_attribute & 0x2) != 0) {
        return 1;
    }
    if ((m_ground_attribute & (0x8 | 0x10)) != 0) {
        return 2;
    }
    return -1;
}

const clMatrix44f& clCarSmoke::bikeMatrix_() const
{
    // Static, because the function returns a reference that has to outlive the call.
    static const clMatrix44f identity = clMatrix44f::identity();
    return m_param.model != nullptr ? m_param.model->m_matrix : identity;
}

void clCarSmoke::tyrePoint_(const clDrawNode* node, float out[3]) const
{
    clMatrix44f world = bikeMatrix_();
    if (node != nullptr) {
        clMatrix44f local;
        node->getModelMatrix(local);
        // The node's matrix is relative to the bike, so the bike's matrix goes on the left;
        // elements 12 to 14 hold the position.
        world = world * local;
    }
    Set3(out, world.m[12], world.m[13], world.m[14]);
}

float clCarSmoke::groundHeight_(const float point[3])
{
    const stVector3 at = {point[0], point[1], point[2]};
    // Starting from the point's own height gives a usable value even if the ground check leaves it
    // alone. The result is 1 above that height, and the emitters add to it: over ground at 10 this
    // returns 11, and a puff's base height is 12.5.
    float height = point[1];
    clGroundColl::chkPoint(&at, &height, nullptr, nullptr);
    return height + 1.0f;
}

// Starts one burst of smoke, and snow on snowy ground, at the chosen tyres. It gathers what the
// particles share into an emitter, then works out the contact point and ground height for each
// tyre. On ground without a class GROUND_DUST makes nothing, while the other kinds act as on class
// 0.
void clCarSmoke::createSmoke(float speed, emID kind, bool front, bool rear)
{
    int ground = groundClass_();
    if (ground < 0) {
        if (kind == GROUND_DUST) {
            return;
        }
        ground = 0;
    }
    if (m_cooldown > 0 || (!front && !rear)) {
        return;
    }
    // update takes one off per call, so 1 allows a burst after every update and 2 after every
    // second one. Further calls before the next update are dropped, whatever their kind.
    m_cooldown = m_param.owner >= 1 && m_param.owner <= 4 ? 2 : 1;
    // These kinds smoke at the rear tyre alone. A call for just the front has already started the
    // cooldown and emits nothing.
    if (kind == BRAKE || kind == WIPE_OUT) {
        front = false;
    }

    const clMatrix44f& bike = bikeMatrix_();
    stEmitter emitter{};
    emitter.speed = speed;
    emitter.kind = kind;
    emitter.ground_class = ground;
    // A lift on class 0 uses primitive 3, but on class 1 it keeps primitive 1.
    emitter.primitive = ground == 0 && (kind == WIPE_OUT || kind == LIFT) ? 3 : ground;
    Set3(emitter.side, bike.m[0], bike.m[1], bike.m[2]);
    Set3(emitter.forward, bike.m[8], bike.m[9], bike.m[10]);
    std::copy(m_bike_velocity, m_bike_velocity + 3, emitter.velocity);
    // The direction is level: a velocity of (3, 1, 4) has a flat length of 5 and gives (0.6, 0,
    // 0.8). At rest it stays zero from the emitter's initialisation, which avoids a division by
    // zero.
    const float flat = std::hypot(m_bike_velocity[0], m_bike_velocity[2]);
    if (flat > 0.0f) {
        Set3(emitter.direction, m_bike_velocity[0] / flat, 0.0f, m_bike_velocity[2] / flat);
    }

    // A wipe-out starts its puffs at 0.3 of the usual distance from the tyre.
    const float scale = kind == WIPE_OUT ? 0.3f : 1.0f;
    const struct {
        bool on;
        const clDrawNode* node;
        float distance;
    } tyres[2] = {{front, m_front_tire, nsSmoke::OffsetZ[nsSmoke::OFFSET_Z_FRONT] * scale},
                  {rear, m_rear_tire, nsSmoke::OffsetZ[nsSmoke::OFFSET_Z_REAR] * scale}};
    for (const auto& tyre : tyres) {
        if (!tyre.on) {
            continue;
        }
        float point[3];
        tyrePoint_(tyre.node, point);
        const float height = groundHeight_(point);
        emitPuffs_(emitter, point, height, tyre.distance);
        if ((m_ground_attribute & GROUND_SNOW) != 0) {
            emitSnow_(emitter, point, height);
        }
    }
}

void clCarSmoke::emitPuffs_(const stEmitter& e, const float point[3], float ground, float distance)
{
    const float* v = e.velocity;
    const float* d = e.direction;
    const int count = e.kind == WIPE_OUT ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const float r1 = Rand(-0.5f, 0.5f);
        // The sideways drift grows with speed: up to 0.5 either way at 200, 0.25 at 100.
        const float r2 = Rand(-0.5f, 0.5f) * e.speed / 200.0f;
        const float s = Rand(0.05f, 0.08f);
        const float q = Rand(0.07f, 0.1f);
        // Each later puff of the burst starts a third of a frame's motion further back.
        const float w = -static_cast<float>(i) / 3.0f;

        clCarSmokeObject& puff = m_smoke[searchSpace_()];
        // The record may still hold an old or even a live particle, so it is reset before new
        // values go in.
        puff = clCarSmokeObject();
        puff.m_live = true;
        puff.m_primitive = e.primitive;
        puff.setupUser();
        // The distance is taken off against the direction of travel, then the burst is spread
        // along the motion. At 9 units per update the three puffs start 0, 3 and 6 units back,
        // closing the gap between two bursts.
        Set3(puff.m_pos, point[0] - d[0] * distance + w * v[0], ground + 1.5f + w * v[1],
             point[2] - d[2] * distance + w * v[2]);
        Set3(puff.m_offset, r1 * e.side[0], 0.0f, r1 * e.side[2]);
        Set3(puff.m_offset_speed, r2 * e.side[0], 0.0f, r2 * e.side[2]);
        // The puff starts with most of the bike's level motion but under half of its vertical
        // motion.
        Set3(puff.m_velocity, 0.9f * v[0], 0.45f * v[1], 0.9f * v[2]);
        puff.m_alpha = Rand(0.4f, 0.6f);
        puff.m_alpha_speed = Rand(-0.005f, -0.001f);
        Set3(puff.m_rot, 0.0f, 0.0f, Rand(0.0f, 360.0f));
        Set3(puff.m_rot_speed, 0.0f, 0.0f, Rand(-2.0f, 2.0f));
        Set3(puff.m_scale, s, s, s);
        Set3(puff.m_scale_speed, q, q, q);
        // For owners 1 to 4 puffs are half as large again, start higher, and are denser and slower
        // to fade. The starting alpha of 0.4 to 0.6 becomes 0.48 to 0.96.
        if (m_param.owner >= 1 && m_param.owner <= 4) {
            Set3(puff.m_scale, 1.5f * s, 1.5f * s, 1.5f * s);
            puff.m_pos[1] += 0.5f;
            puff.m_alpha *= Rand(1.2f, 1.6f);
            puff.m_alpha_speed *= 0.9f;
        }
        // A wipe-out spreads its puffs up to 4 units to each side instead of 0.5, moves them 2.5
        // forward along the motion and slows them to 0.72 of the bike's level speed.
        if (e.kind == WIPE_OUT) {
            for (int k = 0; k < 3; ++k) {
                puff.m_offset[k] *= 8.0f;
                puff.m_velocity[k] *= 0.8f;
            }
            puff.m_pos[0] += 2.5f * d[0];
            puff.m_pos[2] += 2.5f * d[2];
            if (e.ground_class == 0) {
                // At a speed of 100 the alpha is multiplied by 0.3; from 200 upwards the factor
                // stays at 0.6.
                puff.m_alpha *= 0.6f * std::min(e.speed / 200.0f, 1.0f);
            }
        } else if (e.kind != LEAN) {
            // Apart from wipe-outs and leans, smoke keeps a fifth of the sideways drift and so
            // stays in a narrow trail.
            for (float& speed : puff.m_offset_speed) {
                speed *= 0.2f;
            }
            if (e.kind == LIFT) {
                puff.m_alpha *= 0.4f;
            }
        }
    }
}

void clCarSmoke::emitSnow_(const stEmitter& e, const float point[3], float ground)
{
    // Counts calls, not updates: from 4, three calls return and the fourth emits. Both tyres share
    // the counter, so a burst from two tyres counts twice.
    if (--m_snow_cooldown > 0) {
        return;
    }
    m_snow_cooldown = 4;
    const float* v = e.velocity;
    for (int k = 0; k < SNOW_PRIMITIVE_NUM; ++k) {
        const float a = Rand(-1.5f, 1.5f);
        const float b = Rand(-1.0f, 1.0f);
        const float c = Rand(0.45f, 0.8f);
        clCarSnowObject& snow = m_snow[searchSpaceSnow_()];
        snow = clCarSnowObject();
        snow.m_live = true;
        snow.m_primitive = k;
        // Uses the bike's forward axis rather than its velocity, so the snow starts behind the
        // tyre even when the bike stands still.
        Set3(snow.m_pos, point[0] - 5.0f * e.forward[0], ground, point[2] - 5.0f * e.forward[2]);
        // The second primitive starts half an update's motion further back, so the three do not
        // sit on one spot.
        if (k == 1) {
            for (int i = 0; i < 3; ++i) {
                snow.m_pos[i] -= 0.5f * v[i];
            }
        }
        Set3(snow.m_offset, a * e.side[0], 0.0f, a * e.side[2]);
        Set3(snow.m_offset_speed, b * e.side[0], 0.0f, b * e.side[2]);
        // The random part throws the snow upwards even on level ground, where the bike's vertical
        // motion is zero.
        Set3(snow.m_velocity, 0.75f * v[0], Rand(0.7f, 1.0f) + 0.75f * v[1], 0.75f * v[2]);
        snow.m_alpha = Rand(0.4f, 0.6f);
        snow.m_alpha_speed = Rand(-0.05f, -0.03f);
        Set3(snow.m_rot, 0.0f, 0.0f, Rand(0.0f, 360.0f));
        Set3(snow.m_rot_speed, 0.0f, 0.0f, Rand(-2.0f, 2.0f));
        Set3(snow.m_scale, c, c, c);
    }
}

// Throws twelve puffs out to both sides of the bike's path when it lands. It neither checks nor
// starts the cooldown, so the caller decides how often it runs. Ground without a class counts as
// class 0.
void clCarSmoke::createLandingSmoke(float speed)
{
    const int primitive = std::max(groundClass_(), 0);
    const clMatrix44f& bike = bikeMatrix_();
    const float at[3] = {bike.m[12], bike.m[13], bike.m[14]};
    const float* v = m_bike_velocity;
    float d[3] = {};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f) {
        // Unlike in createSmoke the vertical part counts, so the level part shrinks in a steep
        // fall. Falling straight down gives (0, -1, 0), and the puffs then get no sideways offset.
        Set3(d, v[0] / length, v[1] / length, v[2] / length);
    }
    const float ground = groundHeight_(at);
    const float t = speed / 220.0f;
    const float spread = std::max(t, 0.3f);
    // The two branches meet at t = 0.3, where both give 0.15. A speed of 110 gives t = 0.5, a
    // spread of 0.5 and a rise of 0.25; slow landings keep the minimum.
    const float rise = t > 0.3f ? t * 0.5f : 0.15f;
    for (int i = 0; i < 12; ++i) {
        // The cosine alone is used, so the puffs lie on a line across the motion, not in a circle:
        // for a level direction, i = 0 is 2 units to one side, i = 3 in the middle and i = 6 is 2
        // units to the other.
        const float c = std::cos(static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f);
        const float h = Rand(0.7f, 1.1f);
        const float s = 2.0f * Rand(0.45f, 0.65f);
        const float q = Rand(0.01f, 0.03f);
        clCarSmokeObject& puff = m_smoke[searchSpace_()];
        puff = clCarSmokeObject();
        puff.m_live = true;
        puff.m_primitive = primitive;
        puff.setupUser();
        Set3(puff.m_pos, at[0] - 9.0f * d[0], ground + 0.5f, at[2] - 9.0f * d[2]);
        Set3(puff.m_offset, 2.0f * c * -d[2], 0.0f, 2.0f * c * d[0]);
        for (int k = 0; k < 3; ++k) {
            // The speed is proportional to the offset, so puffs move outwards and the outer ones
            // faster. The random h sets apart those that share a place, such as i = 1 and i = 11.
            puff.m_offset_speed[k] = spread * h * 0.5f * puff.m_offset[k];
        }
        Set3(puff.m_velocity, h * v[0], rise, h * v[2]);
        puff.m_alpha = Rand(0.4f, 0.6f);
        puff.m_alpha_speed = Rand(-0.03f, -0.015f);
        Set3(puff.m_rot, 0.0f, 0.0f, Rand(0.0f, 360.0f));
        Set3(puff.m_rot_speed, 0.0f, 0.0f, Rand(-6.0f, 6.0f));
        Set3(puff.m_scale, s, s, s);
        Set3(puff.m_scale_speed, q, q, q);
    }
}

// Meant to run once per frame, since the step between two calls is the velocity. It is measured
// before the puffs move, because they are handed it.
void clCarSmoke::update()
{
    const clMatrix44f& bike = bikeMatrix_();
    // The first call takes the current position as the previous one, so the velocity is zero
    // instead of a jump from wherever m_previous stood.
    if (!m_has_previous) {
        std::copy(bike.m + 12, bike.m + 15, m_previous);
        m_has_previous = true;
    }
    for (int i = 0; i < 3; ++i) {
        m_bike_velocity[i] = bike.m[12 + i] - m_previous[i];
        m_previous[i] = bike.m[12 + i];
    }
    // Stops at zero, the value at which createSmoke may emit again.
    if (m_cooldown != 0) {
        --m_cooldown;
    }
    for (clCarSmokeObject& puff : m_smoke) {
        puff.follow(m_bike_velocity);
    }
    for (clCarSnowObject& snow : m_snow) {
        snow.update();
    }
}

void clCarSmoke::draw()
{
    // Uniforms go to the program in use, so the shader is bound before they are set. Unit 0 is for
    // the puff's texture and unit 1 for the depth.
    m_shader.bind();
    m_shader.setUniform1i(SLOT_TEXTURE, 0);
    m_shader.setUniform1i(SLOT_DEPTH_TEX, 1);
    m_shader.setUniform1f(SLOT_DEPTH_RATE, DEPTH_RATE);
    m_shader.setUniform4f(SLOT_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    const clFrameBufferObject* buffer = frame != nullptr ? frame->getBuffer() : nullptr;
    glpackActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    // Without a frame buffer, texture 0 is bound, so no stale texture is left on the unit.
    glpackBindTexture(GL_TEXTURE_2D, buffer != nullptr ? buffer->getDepthTexture() : 0);
    glpackActiveTexture(GL_TEXTURE0);
    // Going through the primitives on the outside binds each one once, at the price of scanning
    // the pool for each.
    for (int p = 0; p < SMOKE_PRIMITIVE_NUM; ++p) {
        m_smoke_primitives[p]->bind(false, true);
        // The puffs read the depth of the picture they draw into: they must not write it.
        glpackDepthMask(GL_FALSE);
        for (clCarSmokeObject& puff : m_smoke) {
            if (puff.m_live && puff.m_primitive == p) {
                puff.draw(m_smoke_primitives[p].get());
            }
        }
        m_smoke_primitives[p]->unbind();
    }
    // Unit 1 is switched off and unit 0 made active again before the snow, which is drawn without
    // the shader and the depth texture.
    glpackActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glpackActiveTexture(GL_TEXTURE0);
    m_shader.unbind();

    for (int p = 0; p < SNOW_PRIMITIVE_NUM; ++p) {
        m_snow_primitives[p]->bind(false, false);
        for (clCarSnowObject& snow : m_snow) {
            if (snow.m_live && snow.m_primitive == p) {
                snow.draw(m_snow_primitives[p].get());
            }
        }
        m_snow_primitives[p]->unbind();
    }
}
