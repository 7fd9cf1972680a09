/*
 * Turns a bike's lean strength and ground surface into updates of a ribbon that marks the road.
 * Each update eases the strength, breaks the mark on a new surface, finds the rear tyre, sets it
 * on the ground and passes the result to the ribbon. The ribbon is owned here, but the scene's
 * draw manager holds a plain pointer to it, added in the constructor and withdrawn in the
 * destructor.
 */
#include "effect/clTireLine.h"

#include <cmath>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/math/stVector3.h"
#include "effect/clEffectManager.h"
#include "effect/clTireLineDrawManager.h"
#include "effect/clTireLineObject.h"
#include "race/clBikeModel.h"
#include "race/coll/clGroundColl.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Share of the remaining distance covered in each update: toward 0.8 the strength goes 0, 0.08,
// 0.152.
constexpr float EASE = 0.1f;
// Ends the easing, which would otherwise only approach 0. A target below 0.1 never starts a mark,
// as its first step falls under this limit.
constexpr float LEAST_STRENGTH = 0.01f;
// The player's and a linked rider's marks are wider.
constexpr float OWN_WIDTH = 1.3f;
// The american bike's rear tyre lies this far behind its origin.
constexpr float AMERICAN_TYRE_BACK = 5.5f;
constexpr float ABOVE_GROUND = 0.7f;
constexpr uint32_t SURFACE_MASK = 0xff;

clTireLineDrawManager* SceneLines()
{
    clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->m_tire_lines.get() : nullptr;
}

}  // namespace

const float clTireLine::LineWidth[BIKE_TYPES] = {0.6f, 0.9f, 0.75f, 1.0f, 0.75f};

clTireLine::clTireLine() = default;

clTireLine::clTireLine(const stCarEffectorParam& param)
    : m_param(param), m_no_shift(param.owner == stCarEffectorParam::OWNER_PLAYER || param.human != 0)
{
    // A type outside the table falls back to 0; for the player that gives 1.3 * 0.6 = 0.78.
    const int type = param.bikeType >= 0 && param.bikeType < BIKE_TYPES ? param.bikeType : 0;
    m_line = std::make_unique<clTireLineObject>((m_no_shift ? OWN_WIDTH : 1.0f) * LineWidth[type]);
    if (clTireLineDrawManager* lines = SceneLines()) {
        lines->addTireLine(m_line.get());
    }
}

// Runs before m_line is destroyed, so the manager never keeps a pointer to a freed ribbon.
clTireLine::~clTireLine()
{
    clTireLineDrawManager* lines = SceneLines();
    if (m_line && lines != nullptr) {
        lines->removeTireLine(m_line.get());
    }
}

bool clTireLine::tyreMatrix_(clMatrix44f* tyre) const
{
    const clBikeModel* model = m_param.model;
    if (model == nullptr) {
        return false;
    }
    const clMatrix44f& world = model->m_matrix;
    if (m_param.bikeType == AMERICAN) {
        *tyre = world;
        // The heading is flattened to the ground plane, so pitch does not shorten the step back. A
        // bike pointing straight up has no heading and is not moved.
        float hx = world.m[8];
        float hz = world.m[10];
        const float length = std::sqrt(hx * hx + hz * hz);
        if (length > 0.0f) {
            hx /= length;
            hz /= length;
        }
        tyre->m[12] -= AMERICAN_TYRE_BACK * hx;
        tyre->m[14] -= AMERICAN_TYRE_BACK * hz;
        return true;
    }
    // A model without a rear tyre leaves no mark.
    const clDrawNode* node =
        model->m_bike_object != nullptr ? model->m_bike_object->getNamedNode2("pg_rtire") : nullptr;
    if (node == nullptr) {
        return false;
    }
    clMatrix44f local;
    node->getModelMatrix(local);
    *tyre = world * local;
    return true;
}

void clTireLine::update(float rate)
{
    if (!m_line) {
        return;
    }
    const uint32_t previous = m_previous_attribute;
    // Stored before any early return, so the surfaces compared are always those of consecutive
    // updates.
    m_previous_attribute = m_attribute;
    const float old = m_strength;
    m_strength += (m_target - m_strength) * EASE;
    if (m_strength <= LEAST_STRENGTH) {
        m_strength = 0.0f;
    }
    // Skips only when the strength was already zero. The update in which it reaches zero still
    // goes to the ribbon, so the mark ends transparent.
    if (old <= 0.0f && m_strength <= 0.0f) {
        return;
    }
    // Only the low eight bits count as the surface: 0x101 and 0x201 are the same. The strength
    // then eases up from zero again.
    if ((m_attribute & SURFACE_MASK) != (previous & SURFACE_MASK)) {
        m_strength = 0.0f;
    }
    clMatrix44f tyre;
    if (!tyreMatrix_(&tyre)) {
        return;
    }
    const stVector3 point = {tyre.m[12], tyre.m[13], tyre.m[14]};
    float height = point.y;
    stVector3 normal{};
    unsigned long attribute = 0;
    if (clGroundColl::chkPointHeightDifference(&point, 0.0f, &height, &normal, &attribute)) {
        // Only the height changes; without a ground hit the tyre keeps its own.
        tyre.m[13] = height + ABOVE_GROUND;
    }
    m_line->update(m_param.model->m_matrix, tyre, m_strength, m_attribute, m_no_shift, rate);
}
