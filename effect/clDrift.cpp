/*
 * Drives one bike's drift boost effects: a glow that builds with the charge, and a burst of
 * shield, road fire and exhaust flames. The owner hands in the charge and boost state through
 * `setParam`; `update` then moves the glow, fires or stops the effects and advances them, and
 * `draw` shows them in two passes chosen by its flag. The parameter block is borrowed, not copied,
 * and is read until the destructor, so it must outlive this object. Without a rear tyre node only
 * the glow runs.
 */
#include "effect/clDrift.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "effect/clBarningTurnEffManager.h"
#include "effect/clDriftBackFire.h"
#include "effect/clDriftBackFireEnemy.h"
#include "effect/clDriftFireRoad.h"
#include "effect/clDriftShield.h"
#include "effect/clEffectManager.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// One step per update, so the glow takes 20 updates to go from dark to full.
constexpr float GLOW_STEP = 0.05f;
constexpr int STEPS = 4;

const clDrawNode* RearTyre(const stCarEffectorParam& param)
{
    const clDrawObject* bike = param.model != nullptr ? param.model->m_bike_object.get() : nullptr;
    return bike != nullptr ? bike->getNamedNode2("pg_rtire") : nullptr;
}

bool IsRival(int owner) { return owner == stCarEffectorParam::OWNER_RIVAL || owner == stCarEffectorParam::OWNER_RIVAL2; }

}  // namespace

// Position 0 is black and the last two entries are equal, so the colour no longer changes beyond
// position 3.
const clVector3f clDrift::ColorList[COLORS] = {
    {0.0f, 0.0f, 0.0f}, {1.0f, 0.8392f, 0.0f}, {1.0f, 0.4235f, 0.0f}, {1.0f, 0.149f, 0.0f}, {1.0f, 0.149f, 0.0f}};

clVector3f clDrift::GetColor(float position)
{
    // A burst of level -2 or below asks for a position below 0: the nearer end stands.
    const float p = std::clamp(position, 0.0f, static_cast<float>(COLORS - 1));
    // Position 1.5 gives i = 1, j = 2 and f = 0.5, which is halfway between the second and third
    // colours: (1, 0.631, 0).
    const int i = std::min(static_cast<int>(p), COLORS - 1);
    const int j = std::min(static_cast<int>(p + 1.0f), COLORS - 1);
    const float f = p - static_cast<float>(i);
    const clVector3f& a = ColorList[i];
    if (f == 0.0f || j == i) {
        return a;
    }
    const clVector3f& b = ColorList[j];
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

// Applies only the 3x3 part and leaves out the translation, so it suits directions and not points.
clVector3f clDrift::MultMatrix(const clMatrix44f& matrix, const clVector3f& v)
{
    const float* m = matrix.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

clDrift::clDrift() = default;

clDrift::clDrift(const stCarEffectorParam& param) : m_param(&param)
{
    const clDrawNode* tyre = RearTyre(param);
    // Returning early leaves the effect pointers null, which is why `update` and `draw` test this
    // flag before they use the shield or the road fire.
    m_disabled = tyre == nullptr;
    if (m_disabled) {
        return;
    }
    m_fire_road = std::make_unique<clFireRoad>(m_param, tyre);
    m_shield = std::make_unique<clShield>(m_param);
    // At most one of the two flame objects is made, so the other methods test both pointers and
    // act on the one that exists.
    switch (param.owner) {
    case stCarEffectorParam::OWNER_PLAYER:
    case stCarEffectorParam::OWNER_SCENE:
        m_back_fire = std::make_unique<clBackFire>(m_param);
        break;
    case stCarEffectorParam::OWNER_RIVAL:
    case stCarEffectorParam::OWNER_RIVAL2:
    case stCarEffectorParam::OWNER_GHOST:
        m_back_fire_enemy = std::make_unique<clBackFireEnemy>(m_param);
        break;
    default:
        break;
    }
}

clDrift::~clDrift()
{
    // A bike deleted before the glow's draw takes its entries with it.
    const clEffectManager* effects = clEffectManager::getInstance();
    if (m_param != nullptr && effects != nullptr && effects->m_burning_turn) {
        effects->m_burning_turn->remove(m_param->model);
    }
}

void clDrift::setParam(int point, int chargeLevel, int count, int level)
{
    // The previous charge level changes only when the level does: after 1, 1, 2, 2 it is still 1.
    // The previous point and count are simply those of the last call.
    if (chargeLevel != m_charge_level) {
        m_previous_charge_level = m_charge_level;
    }
    m_charge_level = chargeLevel;
    m_previous_point = m_point;
    m_point = point;
    m_previous_count = m_count;
    m_count = count;
    m_level = level;
}

void clDrift::setShiftUp()
{
    if (m_back_fire) {
        m_back_fire->setShiftUp();
    }
    if (m_back_fire_enemy) {
        m_back_fire_enemy->setShiftUp();
    }
}

void clDrift::setAfterFire()
{
    if (m_back_fire) {
        m_back_fire->setAfterFire();
    }
    if (m_back_fire_enemy) {
        m_back_fire_enemy->setAfterFire();
    }
}

int clDrift::chargeStep_() const
{
    int thresholds[STEPS] = {0, 0, 0, 0};
    int highest = 0;
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    // A rival not driven by a human takes its thresholds from the enemy setup; any other bike, or
    // a rival when there is no setup, uses the car status table.
    if (IsRival(m_param->owner) && setUp != nullptr && m_param->human == 0) {
        const stEnemyBikeData& data = *setUp->getEnemyBikeData(m_param->bikeType, false);
        thresholds[1] = data.btLv1Charge;
        thresholds[2] = data.btLv2Charge;
        thresholds[3] = data.btLv3Charge;
        highest = data.btLvMax;
    } else {
        // The table holds one block of `BIKE_NUM` entries per course, so an unclamped type would
        // reach into another course's block.
        const int type = std::clamp(static_cast<int>(m_param->bikeType), 0, nsCarData::BIKE_NUM - 1);
        const _st_car_status_& status =
            *nsCarData::CarStatusCarDataList[clWorkSpace::getCurrentCourse() * nsCarData::BIKE_NUM + type];
        thresholds[1] = status.tpoint_1;
        thresholds[2] = status.tpoint_2;
        thresholds[3] = status.tpoint_3;
        highest = status.bt_level;
    }
    int step = STEPS;
    for (int j = 0; j < STEPS; ++j) {
        // With thresholds 0, 100, 200 and 300, a point of 0 gives step 0, 150 gives 2 and 301
        // gives 4. The cap below then limits a bike whose highest level is 1 to step 2.
        if (m_point <= thresholds[j]) {
            step = j;
            break;
        }
    }
    return std::min(step, highest + 1);
}

// The charge glow: it grows toward the step's colour while charging, fades once the
// charge is gone and hides during the boost.
void clDrift::updateGlow_()
{
    // Sampled before the position moves, so the colour lags one update behind while the intensity
    // applied to it is current.
    clVector3f c = GetColor(m_colour_position);
    m_previous_step = m_step;
    m_step = chargeStep_();
    if (m_charge_level >= 1) {
        m_intensity = std::min(m_intensity + GLOW_STEP, 1.0f);
        const float target = static_cast<float>(m_step);
        // The clamp to the target stops the position from overshooting and swinging around it.
        m_colour_position = m_colour_position < target ? std::min(m_colour_position + GLOW_STEP, target)
                                                       : std::max(m_colour_position - GLOW_STEP, target);
    } else {
        m_intensity -= GLOW_STEP;
        // The position is kept until the intensity has run out, so the glow fades in its own
        // colour and the next charge starts again from black.
        if (m_intensity < 0.0f) {
            m_intensity = 0.0f;
            m_colour_position = 0.0f;
        }
    }
    if (m_count != 0) {
        // Clears the stored intensity and not just this frame's colour, so after the boost the
        // glow has to build up again from 0.
        m_intensity = 0.0f;
    }
    c = {c.x * m_intensity, c.y * m_intensity, c.z * m_intensity};
    const bool own = m_param->owner == stCarEffectorParam::OWNER_PLAYER ||
                     (m_param->owner == stCarEffectorParam::OWNER_SCENE && m_param->bikeType == 0);
    const clEffectManager* effects = clEffectManager::getInstance();
    if (m_colour_position > 0.0f && !m_first_view && own && effects != nullptr && effects->m_burning_turn) {
        effects->m_burning_turn->push(m_param->model, c);
    }
}

void clDrift::burst_()
{
    m_shield->fire(m_level);
    // The table's first entry is black, hence the shift by one: level 1 reads position 2.
    m_fire_road->start(GetColor(static_cast<float>(m_level + 1)));
    if (m_back_fire) {
        m_back_fire->burst();
    }
    if (m_back_fire_enemy) {
        m_back_fire_enemy->burst();
    }
}

void clDrift::update()
{
    if (m_param == nullptr) {
        return;
    }
    // Comes before the disabled test because the glow does not need the tyre node.
    updateGlow_();
    if (m_disabled) {
        return;
    }
    // The level is not cleared here, so the burst repeats on each update until `setParam` brings a
    // level of 0.
    if (m_level != 0 && !m_wipe) {
        burst_();
    }
    // Runs after the burst, so a burst arriving with a count of 0 has its road fire stopped in the
    // same update.
    if (m_count == 0) {
        if (m_back_fire) {
            m_back_fire->fade();
        }
        if (m_back_fire_enemy) {
            m_back_fire_enemy->fade();
        }
        m_fire_road->stop();
    }
    // A wipe-out ends the road fire even while the count is still running; the flames are only
    // told to fade by the count.
    if (m_wipe) {
        m_fire_road->stop();
    }
    if (m_back_fire) {
        m_back_fire->update();
    }
    if (m_back_fire_enemy) {
        m_back_fire_enemy->update();
    }
    m_shield->update();
    m_fire_road->update();
}

void clDrift::draw(bool backFire)
{
    if (m_disabled) {
        return;
    }
    const bool ownTrail =
        m_param->owner == stCarEffectorParam::OWNER_PLAYER || m_param->owner == stCarEffectorParam::OWNER_SCENE;
    // The first pass draws the shield and, for the player's or scene's bike, its road fire. The
    // second draws the flames and the road fire of other bikes. In first view only the shield
    // remains.
    if (!backFire) {
        if (ownTrail && !m_first_view) {
            m_fire_road->draw();
        }
        m_shield->draw();
        return;
    }
    if (m_first_view) {
        return;
    }
    if (m_back_fire) {
        m_back_fire->draw();
    }
    if (m_back_fire_enemy) {
        m_back_fire_enemy->draw();
    }
    if (!ownTrail) {
        m_fire_road->draw();
    }
}
