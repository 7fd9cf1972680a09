/*
 * Turns one rate into an exhaust flare: setShiftUp and setAfterFire start a curve that sets the
 * rate anew each frame, while burst holds it at one until fade makes it fall. Each update reads
 * the curve, then throws flames sized and lit by the rate, then moves and frees them, so flames
 * can outlive the rate. They are kept in their muffler's own space and placed in the world only at
 * draw, so they swing with the bike. The curves, scales and muffler search also serve
 * clBackFireEnemy.
 */
#include "effect/clDriftBackFire.h"

#include <algorithm>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitives.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/DriftParts.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;
using nsDriftParts::Rand;

namespace nsBackFire {

const float ShiftupRate[SHIFT_UP_FRAMES] = {0.5f, 1.2f, 1.4f, 1.0f, 0.9f, 0.9f, 0.8f, 0.8f, 0.6f, 0.6f, 0.6f, 0.4f};
const float AfterFireRate[AFTER_FIRE_FRAMES] = {0.5f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 0.6f, 0.4f};
const float AfterFireRateNK[AFTER_FIRE_FRAMES_NK] = {0.5f, 1.0f, 1.0f, 0.8f, 0.8f, 0.4f};
// Rows are bike types, columns mufflers. throwFlames_ multiplies spread, speed and size by the
// entry, which must stay above 0.5: a flame loses half as much size as alpha, so a smaller scale
// would bring the size below zero before the alpha runs out.
const float MufflerScale[BIKE_TYPES][MUFFLERS] = {{1.0f, 0.7f, 1.0f, 0.7f},
                                                  {1.25f, 1.2f, 1.0f, 1.0f},
                                                  {1.3f, 1.0f, 1.0f, 1.0f},
                                                  {1.5f, 1.5f, 1.0f, 1.0f},
                                                  {1.0f, 1.0f, 1.0f, 1.0f}};
const int ExstBaseMuffler[BIKE_TYPES] = {0, 0, 0, 0, 0};
const char* const ModelName = "ef_nn_exhst01.bin";
const char* const ExstModelName[BIKE_TYPES] = {"ef_nkd_exst.bin", "ef_ssp_exst.bin", "ef_bsp_exst.bin",
                                               "ef_amp_exst.bin", "ef_bsp_exst.bin"};
const char* const MufflerNullName[MUFFLERS] = {"ef_ch_muffler1", "ef_ch_muffler2", "ef_ch_muffler3",
                                               "ef_ch_muffler4"};

int TableType(int bikeType) { return std::clamp(bikeType, 0, BIKE_TYPES - 1); }

// Leaves `rate` untouched on false, so the caller zeroes it itself. Bike types 0 and 1 use the
// shorter after-fire curve: for them index 5 gives 0.4 and index 6 returns false, while type 2
// goes on to index 7.
bool CurveRate(bool afterFire, int bikeType, int index, float* rate)
{
    const bool naked = TableType(bikeType) < 2;
    const float* curve = !afterFire ? ShiftupRate : (naked ? AfterFireRateNK : AfterFireRate);
    const int frames = !afterFire ? SHIFT_UP_FRAMES : (naked ? AFTER_FIRE_FRAMES_NK : AFTER_FIRE_FRAMES);
    if (index < 0 || index >= frames) {
        return false;
    }
    *rate = curve[index];
    return true;
}

std::array<const clDrawNode*, MUFFLERS> FindMufflers(const stCarEffectorParam& param)
{
    std::array<const clDrawNode*, MUFFLERS> found{};
    const clDrawObject* bike = param.model != nullptr ? param.model->m_bike_object.get() : nullptr;
    for (int k = 0; bike != nullptr && k < MUFFLERS; ++k) {
        found[static_cast<std::size_t>(k)] = bike->getNamedNode2(MufflerNullName[k]);
    }
    return found;
}

}  // namespace nsBackFire

namespace {

enum { SLOT_TEXTURE, SLOT_COLOR };
// The flame's tint: white-hot blue over its texture, by its alpha.
constexpr float FLAME_TINT[3] = {1.254902f, 2.509804f, 3.9215686f};
constexpr float FLAME_SPEED = 0.9f;
constexpr float FLAME_SPREAD = 0.2f;

// The node's matrix in the world of `bike`.
clMatrix44f NodeMatrix(const clDrawNode* node, const clMatrix44f& bike)
{
    clMatrix44f local;
    node->getModelMatrix(local);
    return bike * local;
}

}  // namespace

// Each muffler gets its own pool of fixed size, even one the bike lacks, whose slots then stay
// free. Without a shader manager no shader is made, and draw does nothing.
clDrift::clBackFire::clBackFire(const stCarEffectorParam* param)
    : m_param(param),
      m_flame(std::make_unique<clDrawPrimitives>(nsBackFire::ModelName)),
      m_glow(std::make_unique<clDrawObject>(nsBackFire::ExstModelName[nsBackFire::TableType(param->bikeType)], false,
                                            false, false)),
      m_mufflers(nsBackFire::FindMufflers(*param))
{
    for (std::vector<clDrift::stParticle>& pool : m_particles) {
        pool.resize(PARTICLES);
    }
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_MODULATE_COLOR);
    }
}

clDrift::clBackFire::~clBackFire() = default;

void clDrift::clBackFire::setShiftUp() { start_(true); }

void clDrift::clBackFire::setAfterFire() { start_(false); }

// The rate stays at zero until the next update, so a second call before then replaces the first.
// Clearing the rate change matters after a burst has faded: a leftover -0.03 would pull each curve
// value down, 0.4 to 0.37.
void clDrift::clBackFire::start_(bool shiftUp)
{
    if (m_rate > 0.0f) {
        return;
    }
    m_rate_change = 0.0f;
    m_rate = 0.0f;
    m_index = 0;
    m_shift_up = shiftUp;
    m_after_fire = !shiftUp;
}

// Both curve flags are cleared, or followCurve_ would overwrite the held rate at the next update.
void clDrift::clBackFire::burst()
{
    m_rate = 1.0f;
    m_rate_change = 0.0f;
    m_shift_up = false;
    m_after_fire = false;
}

void clDrift::clBackFire::fade() { m_rate_change = -0.03f; }

void clDrift::clBackFire::followCurve_()
{
    if (!m_shift_up && !m_after_fire) {
        return;
    }
    // A shift up feeds entries 0 to 11 in twelve updates; the thirteenth finds the end and zeroes
    // the rate, which lets start_ accept a new flare.
    if (nsBackFire::CurveRate(m_after_fire, m_param->bikeType, m_index, &m_rate)) {
        ++m_index;
        return;
    }
    m_shift_up = false;
    m_after_fire = false;
    m_rate = 0.0f;
}

void clDrift::clBackFire::update()
{
    followCurve_();
    if (m_rate > 0.0f) {
        // This can take the rate just below zero with flames still to be thrown; those start with
        // a negative alpha and moveFlames_ frees them in the same update.
        m_rate += m_rate_change;
        throwFlames_();
    }
    moveFlames_();
}

void clDrift::clBackFire::throwFlames_()
{
    const int type = nsBackFire::TableType(m_param->bikeType);
    for (int k = 0; k < nsBackFire::MUFFLERS; ++k) {
        if (m_mufflers[static_cast<std::size_t>(k)] == nullptr) {
            continue;
        }
        const float s = nsBackFire::MufflerScale[type][k];
        std::vector<clDrift::stParticle>& pool = m_particles[static_cast<std::size_t>(k)];
        for (int n = 0; n < FLAMES_A_FRAME; ++n) {
            const int slot = nsDriftParts::FirstFree(pool);
            if (slot < 0) {
                break;
            }
            clDrift::stParticle& p = pool[static_cast<std::size_t>(slot)];
            p = clDrift::stParticle{};
            p.state = 0;
            p.position = {Rand(-FLAME_SPREAD, FLAME_SPREAD) * s, Rand(-FLAME_SPREAD, FLAME_SPREAD) * s, 0.0f};
            p.velocity = {0.0f, 0.0f, -FLAME_SPEED * s};
            p.rotation = Rand(0.0f, 360.0f);
            p.size = s * m_rate;
            p.alpha = m_rate;
            // At a rate of one a flame lasts 5 to 8 frames, 1 / 0.23 to 1 / 0.13 rounded up, so
            // two a frame hold at most 16 of the 40 slots.
            p.alphaSpeed = -Rand(0.13f, 0.23f);
            p.sizeSpeed = p.alphaSpeed * 0.5f;
            p.phaseSpeed = 1.0f / 60.0f;
            ++m_live;
        }
    }
}

void clDrift::clBackFire::moveFlames_()
{
    for (int k = 0; k < nsBackFire::MUFFLERS; ++k) {
        if (m_mufflers[static_cast<std::size_t>(k)] == nullptr) {
            continue;
        }
        for (clDrift::stParticle& p : m_particles[static_cast<std::size_t>(k)]) {
            if (p.state < 0) {
                continue;
            }
            ++p.state;
            p.position = {p.position.x + p.velocity.x, p.position.y + p.velocity.y, p.position.z + p.velocity.z};
            p.size += p.sizeSpeed;
            p.alpha += p.alphaSpeed;
            p.phase += p.phaseSpeed;
            if (p.alpha <= 0.0f) {
                p.state = -1;
                --m_live;
            }
        }
    }
}

void clDrift::clBackFire::draw()
{
    // A rate of zero alone is no reason to stop, as flames thrown earlier may still be alive.
    if (!m_shader || (m_rate <= 0.0f && m_live == 0)) {
        return;
    }
    const clBikeModel& model = *m_param->model;
    const clMatrix44f& bike = model.getWipe() != 0 ? model.getCrashMatrix() : model.m_matrix;
    m_shader->bind();
    m_shader->setUniform1i(SLOT_TEXTURE, 0);
    drawGlow_(bike);
    drawFlames_(bike);
    m_shader->unbind();
}

// The exhaust glow at the base muffler, turned as the bike's root.
void clDrift::clBackFire::drawGlow_(const clMatrix44f& bike)
{
    const clDrawNode* base =
        m_mufflers[static_cast<std::size_t>(nsBackFire::ExstBaseMuffler[nsBackFire::TableType(m_param->bikeType)])];
    if (m_rate <= 0.0f || base == nullptr) {
        return;
    }
    clMatrix44f placed = clMatrix44f::identity();
    if (const clDrawNode* root = m_param->model->m_bike_object->getNamedNode2("pg_root")) {
        root->getModelMatrix(placed);
    }
    clMatrix44f muffler;
    base->getModelMatrix(muffler);
    // Only the translation is taken from the muffler; the orientation stays the root's, or the
    // identity when the bike has no such node.
    placed.m[12] = muffler.m[12];
    placed.m[13] = muffler.m[13];
    placed.m[14] = muffler.m[14];
    m_shader->setUniform4f(SLOT_COLOR, 1.0f, 1.0f, 1.0f, m_rate);
    *m_glow->getMatrix() = bike * placed;
    m_glow->draw(false, true, 0.0f, 0.0f);
}

void clDrift::clBackFire::drawFlames_(const clMatrix44f& bike)
{
    const clMatrix44f facing = nsDriftParts::FacingCamera();
    m_flame->bind(false, true);
    for (int k = 0; k < nsBackFire::MUFFLERS; ++k) {
        const clDrawNode* node = m_mufflers[static_cast<std::size_t>(k)];
        if (node == nullptr) {
            continue;
        }
        const clMatrix44f muffler = NodeMatrix(node, bike);
        for (const clDrift::stParticle& p : m_particles[static_cast<std::size_t>(k)]) {
            if (p.state < 0) {
                continue;
            }
            const clVector3f at = clDrift::MultMatrix(muffler, p.position);
            // MultMatrix only turns the vector, so the muffler's translation is added by hand.
            const clVector3f world = {at.x + muffler.m[12], at.y + muffler.m[13], at.z + muffler.m[14]};
            m_shader->setUniform4f(SLOT_COLOR, FLAME_TINT[0] * p.alpha, FLAME_TINT[1] * p.alpha,
                                   FLAME_TINT[2] * p.alpha, p.alpha);
            // The scroll goes on the texture matrix, and the push and pop keep one flame's phase
            // from adding to the next. The mode returns to model-view before the draw.
            glpackMatrixMode(GL_TEXTURE);
            glpackPushMatrix();
            glpackTranslatef(0.0f, p.phase, 0.0f);
            glpackMatrixMode(GL_MODELVIEW);
            m_flame->draw(nsDriftParts::Billboard(facing, world, p.rotation, {p.size, p.size, p.size}));
            glpackMatrixMode(GL_TEXTURE);
            glpackPopMatrix();
            glpackMatrixMode(GL_MODELVIEW);
        }
    }
    m_flame->unbind();
}
