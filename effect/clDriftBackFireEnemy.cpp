/*
 * Drives one looping fire model by the same rate curves as clBackFire, but without particles: the
 * rate scales and tints the model, which is drawn once for each muffler the bike has. update reads
 * the curve, applies the fade, then advances the index and the animation, so a start shows from
 * the next update on. The pose is shared, so the mufflers' fires flicker together.
 */
#include "effect/clDriftBackFireEnemy.h"

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/shader.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

enum { SLOT_TEXTURE, SLOT_COLOR };
constexpr float FIRE_TINT[3] = {1.254902f, 2.509804f, 3.9215686f};
constexpr float FIRE_SIZE = 3.0f;
constexpr float FADE = 0.1f;

}  // namespace

clDrift::clBackFireEnemy::clBackFireEnemy(const stCarEffectorParam* param)
    : m_param(param),
      m_fire(std::make_unique<clDrawObject>(FireModelName, true, false, false)),
      m_glow(std::make_unique<clDrawObject>(GlowModelName, false, false, false)),
      m_mufflers(nsBackFire::FindMufflers(*param))
{
    m_motion = m_fire->createMotion(FireModelName, 0.0f, 1.0f);
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_MODULATE_COLOR);
    }
}

// The motion is a bare pointer made by m_fire, so it is handed back here while m_fire still
// exists; the members are destroyed after this body.
clDrift::clBackFireEnemy::~clBackFireEnemy()
{
    if (m_motion != nullptr) {
        m_fire->destroyMotion(m_motion);
    }
}

void clDrift::clBackFireEnemy::start_(bool shiftUp)
{
    m_rate = 0.0f;
    m_index = 0;
    m_shift_up = shiftUp;
    m_after_fire = !shiftUp;
}

void clDrift::clBackFireEnemy::burst()
{
    m_after_fire = false;
    m_index = 0;
    m_rate = 1.0f;
    m_fading = false;
    m_shift_up = false;
}

// The index advances with the fire, not here.
void clDrift::clBackFireEnemy::followCurve_()
{
    // The flags are tested first so that a burst, which clears both, keeps its rate of one.
    if ((!m_shift_up && !m_after_fire) || nsBackFire::CurveRate(m_after_fire, m_param->bikeType, m_index, &m_rate)) {
        return;
    }
    m_shift_up = false;
    m_after_fire = false;
    m_rate = 0.0f;
}

void clDrift::clBackFireEnemy::update()
{
    followCurve_();
    if (m_fading) {
        m_rate -= FADE;
    }
    if (m_rate <= 0.0f) {
        m_rate = 0.0f;
        m_fading = false;
        return;
    }
    // The curves hold no zero entry, and this relies on it: a zero would return above and leave
    // the index on that entry.
    ++m_index;
    advanceFire_();
}

void clDrift::clBackFireEnemy::advanceFire_()
{
    if (m_motion == nullptr) {
        return;
    }
    m_motion->shiftFrame(1.0f);
    if (m_motion->m_frame >= m_motion->m_end) {
        m_motion->setFrameToStart();
    }
    m_fire->setMotion(m_motion);
    m_fire->effectMotion();
    m_fire->update();
}

void clDrift::clBackFireEnemy::draw()
{
    if (!m_shader || m_rate <= 0.0f) {
        return;
    }
    const clBikeModel& model = *m_param->model;
    const clMatrix44f& bike = model.getWipe() != 0 ? model.getCrashMatrix() : model.m_matrix;
    const int type = nsBackFire::TableType(m_param->bikeType);
    m_shader->bind();
    m_shader->setUniform1i(SLOT_TEXTURE, 0);
    m_shader->setUniform4f(SLOT_COLOR, FIRE_TINT[0] * m_rate, FIRE_TINT[1] * m_rate, FIRE_TINT[2] * m_rate, m_rate);
    for (int k = 0; k < nsBackFire::MUFFLERS; ++k) {
        const clDrawNode* node = m_mufflers[static_cast<std::size_t>(k)];
        if (node == nullptr) {
            continue;
        }
        // Grown by the rate, turned back to front, at the muffler.
        const float s = FIRE_SIZE * m_rate * nsBackFire::MufflerScale[type][k];
        clMatrix44f turned = clMatrix44f::identity();
        // Negating x and z together is a half turn about y, which keeps the faces' winding;
        // negating one alone would mirror the model. For type 1 at rate 0.5 the first muffler's
        // scale is 3 × 0.5 × 1.25 = 1.875.
        turned.m[0] = -s;
        turned.m[5] = s;
        turned.m[10] = -s;
        clMatrix44f muffler;
        node->getModelMatrix(muffler);
        *m_fire->getMatrix() = bike * muffler * turned;
        m_fire->draw(false, true, 0.0f, 0.0f);
    }
    m_shader->unbind();
}
