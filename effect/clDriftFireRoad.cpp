/*
 * Lays a trail of flames between the rear tyre's last two places and draws each flame as two
 * billboards facing the camera. update follows the tyre first, then emits, then ages the
 * particles, so new flames are aged once before they are drawn. start sets the intensity to one
 * and stop lets it run down inside emit_; it scales the alpha of new flames only, and those
 * already burning keep their own fade.
 */
#include "effect/clDriftFireRoad.h"

#include <cmath>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/glpack.h"
#include "common/lua/clConfig.h"
#include "common/math/stVector3.h"
#include "common/shader.h"
#include "effect/DriftParts.h"
#include "race/clBikeModel.h"
#include "race/coll/clGroundColl.h"

using nsSystem::nsMath::clMatrix44f;
using nsDriftParts::Rand;

namespace {

enum { SLOT_TEXTURE, SLOT_COLOR };
constexpr float TWO_PI = 6.2831853f;
constexpr float OWN_FADE = 0.16f;
constexpr float LIGHT_MODE_FADE = 0.1f;
// The share of its alpha a flame of a rival or a ghost loses a frame (the trail itself
// fades by the class's FADE).
constexpr float RIVAL_FADE = 0.05f;
// Pool use is flames a frame times their life. The player's 12, fading by 0.16, last 7 frames and
// hold 84 slots; a rival's 7, fading by 0.05, last about 20 and hold some 140 of the 147.
constexpr int OWN_FLAMES = 12;
constexpr int FLAMES = 7;
constexpr float FLICKER_STEP = 0.2f;
constexpr float BRIGHTEN = 1.5f;
constexpr clVector3f NARROW = {0.424f, 0.992f, 1.0f};
constexpr clVector3f WIDE = {0.896f, 0.576f, 1.0f};

}  // namespace

clDrift::clFireRoad::clFireRoad(const stCarEffectorParam* param, const clDrawNode* rearTyre)
    : m_param(param),
      m_rear_tyre(rearTyre),
      m_parts(std::make_unique<clDrawPrimitiveVBO>(MODEL_FILE, 2 * PARTICLES, true)),
      m_particles(PARTICLES)
{
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_MODULATE_COLOR);
    }
}

clDrift::clFireRoad::~clFireRoad() = default;

void clDrift::clFireRoad::start(const clVector3f& colour)
{
    m_colour = colour;
    m_emit = 0;
    m_intensity = 1.0f;
}

// Runs every update, burning or not, so that a start finds the previous place one frame old and
// the trail doesn't streak from where the last one ended. If the ground check fails, the node's
// own height stays.
void clDrift::clFireRoad::followTyre_()
{
    m_previous_tyre = m_tyre;
    clMatrix44f local;
    m_rear_tyre->getModelMatrix(local);
    m_tyre = m_param->model->m_matrix * local;
    const stVector3 at = {m_tyre.m[12], m_tyre.m[13], m_tyre.m[14]};
    float height = at.y;
    stVector3 normal{};
    unsigned long attribute = 0;
    if (clGroundColl::chkPointHeightDifference(&at, 0.0f, &height, &normal, &attribute)) {
        m_tyre.m[13] = height;
    }
}

void clDrift::clFireRoad::emit_()
{
    const bool own = m_param->owner == stCarEffectorParam::OWNER_PLAYER;
    const float fade = own ? OWN_FADE : (clConfig::isLightMode() ? LIGHT_MODE_FADE : RIVAL_FADE);
    const int flames = own ? OWN_FLAMES : FLAMES;
    // After a stop the intensity goes 0.93, 0.86 and so on to 0.02, then to -0.05 in the 15th
    // update. The flames of that last step have a negative alpha and are freed in the same update.
    if (m_emit == -1) {
        m_intensity -= FADE;
    }
    const float* from = m_previous_tyre.m;
    const float* to = m_tyre.m;
    for (int n = 0; n < flames; ++n) {
        const int slot = nsDriftParts::FirstFree(m_particles);
        if (slot < 0) {
            return;
        }
        // The share runs from 0 to just under 1: over 6 units the player's 12 flames stand 0.5
        // apart, and the current place is left to the next frame's first flame.
        const float share = static_cast<float>(n) / static_cast<float>(flames);
        clDrift::stParticle& p = m_particles[static_cast<std::size_t>(slot)];
        p = clDrift::stParticle{};
        p.state = 0;
        p.position = {from[12] + (to[12] - from[12]) * share, from[13] + (to[13] - from[13]) * share,
                      from[14] + (to[14] - from[14]) * share};
        p.velocity = {0.0f, 0.01f, 0.0f};
        p.size = Rand(0.0f, 1.0f);
        p.rotation = Rand(-40.0f, 40.0f);
        p.colour = m_colour;
        p.alpha = Rand(0.4f, 0.6f) * m_intensity;
        // The loss is a share of the starting alpha, so bright and dim flames last equally long.
        p.alphaSpeed = -p.alpha * fade;
    }
}

void clDrift::clFireRoad::update()
{
    followTyre_();
    if (m_intensity >= 0.0f) {
        emit_();
    }
    // The flicker's phase is kept in the size slot, its speed in the size-speed slot.
    for (clDrift::stParticle& p : m_particles) {
        if (p.state < 0) {
            continue;
        }
        ++p.state;
        // Steps of 0.2 make a flicker cycle of five frames; the random starting phase keeps
        // neighbouring flames out of step.
        p.size += p.sizeSpeed + FLICKER_STEP;
        if (p.size > 1.0f) {
            p.size -= 1.0f;
        }
        p.position = {p.position.x + p.velocity.x, p.position.y + p.velocity.y, p.position.z + p.velocity.z};
        p.alpha += p.alphaSpeed;
        if (p.alpha <= 0.0f) {
            p.state = -1;
        }
    }
    m_live = nsDriftParts::CountLive(m_particles);
}

void clDrift::clFireRoad::draw()
{
    if (m_live == 0 || !m_shader) {
        return;
    }
    const clMatrix44f facing = nsDriftParts::FacingCamera();
    for (int i = 0; i < PARTICLES; ++i) {
        const clDrift::stParticle& p = m_particles[static_cast<std::size_t>(i)];
        if (p.state < 0) {
            // All parts go out in one call, so a free slot has to hide both of its parts, i and i
            // + 147, or its last flame would still show.
            nsDriftParts::HidePart(*m_parts, i);
            nsDriftParts::HidePart(*m_parts, i + PARTICLES);
            continue;
        }
        const nsSystem::nsMath::clVector4f colour = {BRIGHTEN * p.colour.x, BRIGHTEN * p.colour.y,
                                                     BRIGHTEN * p.colour.z, p.alpha};
        // A phase of 0.25 adds 0.1 to the height, so the narrow part grows from 0.992 to 1.092.
        const float flicker = 0.1f * std::sin(p.size * TWO_PI);
        m_parts->setModulateColor(i, colour);
        m_parts->setModulateColor(i + PARTICLES, colour);
        m_parts->setMatrix(i, nsDriftParts::Billboard(facing, p.position, p.rotation,
                                                      {NARROW.x, NARROW.y + flicker, NARROW.z}));
        m_parts->setMatrix(i + PARTICLES, nsDriftParts::Billboard(facing, p.position, p.rotation,
                                                                  {WIDE.x, WIDE.y + flicker, WIDE.z}));
    }
    m_shader->bind();
    m_shader->setUniform1i(SLOT_TEXTURE, 0);
    m_shader->setUniform4f(SLOT_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    m_parts->draw();
    m_shader->unbind();
}
