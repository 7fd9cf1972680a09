#include "effect/clCarEffector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/draw/clDrawObject.h"
#include "common/shader.h"
#include "common/util/nsRand.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clCarLamp.h"
#include "effect/clCarNeon.h"
#include "effect/clCarSmoke.h"
#include "effect/clCarSpark.h"
#include "effect/clDrift.h"
#include "effect/clEffectManager.h"
#include "effect/clOtherCarLamp.h"
#include "effect/clTireLine.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clGhostBike.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/scene/clFrameBike.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
// The ground is searched this far above and below a point.
constexpr float GROUND_SEARCH = 5.0f;
constexpr uint32_t NO_SPARK_GROUND = 0x10000;
// Frames of landing sparks after a landing: the countdown's last 11 values.
constexpr int LANDING_SPARK_FRAMES = 13;
constexpr int LANDING_SPARK_FROM = 10;
constexpr int CRASH_SPARK_FRAME = 3;
// A crash makes no smoke of its own until its landing smoke at this frame.
constexpr int CRASH_LANDING_FRAME = 50;
// Frames of smoke after a downshift, a lift or a landing.
constexpr int SMOKE_FRAMES = 8;
constexpr float SMOKE_SPEED = 50.0f;
constexpr float BRAKE_SMOKE_SPEED = 150.0f;
// A keyframed bike's movement per frame, as the velocity its effects read.
constexpr float FORCE_PER_MOVE = 10.0f;
// Ground whose dust rises behind the tyres.
constexpr uint32_t DUST_GROUND = 0x2 | 0x8;
// Tyre marks only on the ground from this speed (km/h).
constexpr float TIRE_LINE_SPEED = 80.0f;
// The exhaust pops when the throttle, held open this many frames, is shut within the
// release window after.
constexpr float FULL_THROTTLE = 0.8f;
constexpr float SHUT_THROTTLE = 0.15f;
constexpr float REOPENED_THROTTLE = 0.05f;
constexpr int FULL_THROTTLE_FRAMES = 90;
constexpr int RELEASE_WINDOW = 30;
constexpr float BRAKE_ON = 0.1f;
// The two bike types whose shift up sounds as an after-fire: naked and super sports.
constexpr int AFTER_FIRE_TYPES = 2;

// The lean of the bike's up axis from the vertical, as a tyre-mark factor 0 or 0.2..0.8.
// An upright axis gives 0, or is taken as `upright` off the vertical when that is given.
float LeanFactor(const clMatrix44f& world, float upright = 0.0f)
{
    float flat = std::sqrt(world.m[4] * world.m[4] + world.m[6] * world.m[6]);
    if (flat <= 0.0f) {
        if (upright <= 0.0f) {
            return 0.0f;
        }
        flat = upright;
    }
    const float lean = 90.0f - std::atan(world.m[5] / flat) * RAD_TO_DEG;
    return lean >= 15.0f ? (lean - 15.0f) / 75.0f * 0.6f + 0.2f : 0.0f;
}

// The factor of a bike on the ground at speed; 0 in the air or slower.
float RidingLeanFactor(bool airborne, float speed, const clMatrix44f& world, float upright = 0.0f)
{
    return airborne || speed < TIRE_LINE_SPEED ? 0.0f : LeanFactor(world, upright);
}

// Whether a bike of `type` tilted `tilt` has reached its roll-effect mark on the course.
bool RollEffect(float tilt, int type)
{
    const int clamped = std::clamp(type, 0, nsCarData::BIKE_NUM - 1);
    const _st_car_status_& status =
        *nsCarData::CarStatusCarDataList[clWorkSpace::getCurrentCourse() * nsCarData::BIKE_NUM + clamped];
    return tilt >= status.rool_effect;
}

clVector3f Scaled(const clVector3f& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

clVector3f Scaled(const stVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// The ground height under `point`, when there is ground within the search distance.
bool GroundUnder(const clVector3f& point, float* height)
{
    const stVector3 p = {point.x, point.y, point.z};
    stVector3 normal{};
    unsigned long attribute = 0;
    *height = point.y;
    return clGroundColl::chkPointHeightDifference(&p, GROUND_SEARCH, height, &normal, &attribute);
}

// What a rival and a ghost report alike; both run under high load on no special ground
// unless the caller says otherwise.
template <class tBike>
void TakeRacer(clCarEffector::stUpdateParam* p, const tBike& bike, const clBikeModel& model)
{
    p->gear = bike.getGear();
    p->point = bike.getBurningTurnPoint();
    p->level = bike.getBurningTurnLevel();
    p->chargeLevel = bike.getBurningTurnChargeLevel();
    p->count = bike.getBurningTurnCount();
    p->slipStreamLevel = bike.getSripStreamLevel();
    p->jumpStatus = model.m_wheelie_event;
    p->groundAttribute = 0;
    p->highLoad = true;
    p->jump = bike.checkJump();
    p->lifted = model.m_wheelie_angle > 0.0f;
}

}  // namespace

void clCarEffector::stUpdateParam::setup(const clPlayerBike& bike, const clBikeModel& model)
{
    gear = bike.getGear();
    speed = bike.getSpeed();
    drawAngle = bike.getDrawAngle();
    rollEffect = bike.getRoolEffect();
    wipe = bike.getWipe();
    point = bike.getBurningturnPoint();
    level = bike.getBurningtrunLevel();
    chargeLevel = bike.getBurningtrunChargeLevel();
    count = bike.getBurningturnCount();
    slipStreamLevel = bike.getSripStreamLevel();
    jumpStatus = model.m_wheelie_event;
    unsigned long front = 0;
    unsigned long rear = 0;
    bike.getGroundAttribute(&front, &rear);
    groundAttribute = static_cast<uint32_t>(front | rear);
    highLoad = bike.checkHighLoad();
    jump = bike.checkJump();
    lifted = model.m_wheelie_angle > 0.0f;
    force = Scaled(bike.getForce(), 1.0f);
    leanFactor = RidingLeanFactor(jump, speed, model.m_matrix);
}

void clCarEffector::stUpdateParam::setup(const clEnemy& bike, const clBikeModel& model)
{
    TakeRacer(this, bike, model);
    speed = bike.m_abs_spd * clEnemy::UNIT_TO_KMH;
    drawAngle = bike.getRoll();
    rollEffect = RollEffect(bike.getTiltRad(), bike.getBikeType());
    wipe = bike.isWipe();
    groundAttribute = static_cast<uint32_t>(bike.getGroundAttribute());
    force = Scaled(bike.getVelocity(), FORCE_PER_MOVE);
    // A rival's upright axis still counts as a hair off the vertical.
    leanFactor = RidingLeanFactor(jump, speed, model.m_matrix, 0.0001f);
}

void clCarEffector::stUpdateParam::setup(const clGhostBike& bike, const clBikeModel& model)
{
    TakeRacer(this, bike, model);
    speed = bike.getSpeed();
    drawAngle = bike.getDrawAngle();
    rollEffect = bike.getRoolEffect();
    wipe = bike.checkWipe();
    force = Scaled(bike.getForce(), 1.0f);
    leanFactor = RidingLeanFactor(jump, speed, model.m_matrix);
}

void clCarEffector::stUpdateParam::setup(const clFrameBike& bike, const clBikeModel& model)
{
    gear = 1;
    speed = bike.getSpeed();
    drawAngle = bike.getLean();
    rollEffect = RollEffect(bike.getTiltRad(), bike.getType());
    wipe = false;
    point = bike.getPoint();
    level = bike.getBoostLevel();
    chargeLevel = bike.getLevel();
    count = bike.getCount();
    slipStreamLevel = 0;
    jumpStatus = model.m_wheelie_event;
    groundAttribute = 0;
    highLoad = true;
    jump = false;
    lifted = model.m_wheelie_angle > 0.0f;
    force = Scaled(bike.getDisplacement(), FORCE_PER_MOVE);
    leanFactor = LeanFactor(model.m_matrix);
}

clCarEffector::clCarEffector(const stCarEffectorParam& param) : clCarEffector(param, stOwnedEffects{}) {}

clCarEffector::clCarEffector(const stCarEffectorParam& param, stOwnedEffects effects) : m_param(param)
{
    if (param.model == nullptr) {
        std::printf("Non Bike Pointer:%s - %d\n", "car_effector", 370);
        return;
    }
    m_drift = std::move(effects.drift);
    m_lamp = std::move(effects.lamp);
    m_other_car_lamp = std::move(effects.otherCarLamp);
    m_tire_line = std::move(effects.tireLine);
    m_neon = std::move(effects.neon);
    makeLamps_();
    makeNeon_();
    switch (param.owner) {
    case stCarEffectorParam::OWNER_PLAYER:
    case stCarEffectorParam::OWNER_RIVAL:
    case stCarEffectorParam::OWNER_RIVAL2:
    case stCarEffectorParam::OWNER_GHOST:
    case stCarEffectorParam::OWNER_SCENE:
        m_spark = std::make_unique<clCarSpark>(m_param);
        if (!m_tire_line) {
            m_tire_line = std::make_unique<clTireLine>(m_param);
        }
        if (!m_drift) {
            m_drift = std::make_unique<clDrift>(m_param);
        }
        // The smoke draws with a program of the shader table: without one (a tool or a
        // test with no drawing) the bike goes without smoke.
        if (clShaderManager::getInstance() != nullptr) {
            m_smoke = std::make_unique<clCarSmoke>(m_param);
        }
        break;
    default:
        break;
    }
}

// Bikes get bike lamps and traffic cars their tail lamps, unless given theirs.
void clCarEffector::makeLamps_()
{
    switch (m_param.owner) {
    case stCarEffectorParam::OWNER_PLAYER:
    case stCarEffectorParam::OWNER_RIVAL:
    case stCarEffectorParam::OWNER_RIVAL2:
    case stCarEffectorParam::OWNER_GHOST:
    case stCarEffectorParam::OWNER_SCENE:
        if (!m_lamp) {
            m_lamp = std::make_unique<clCarLamp>(m_param);
        }
        break;
    case stCarEffectorParam::OWNER_TRAFFIC:
        if (!m_other_car_lamp) {
            m_other_car_lamp = std::make_unique<clOtherCarLamp>(m_param);
        }
        break;
    default:
        break;
    }
}

// Big scooters carry neon, on every owner kind but the traffic cars' and the unknown.
void clCarEffector::makeNeon_()
{
    const int owner = m_param.owner;
    const bool known = owner >= stCarEffectorParam::OWNER_PLAYER && owner <= stCarEffectorParam::OWNER_SCENE;
    if (!m_neon && m_param.bikeType == BIG_SCOOTER && known && owner != stCarEffectorParam::OWNER_TRAFFIC) {
        m_neon = std::make_unique<clCarNeon>(m_param);
    }
}

clCarEffector::~clCarEffector() = default;

void clCarEffector::setGear(int gear, bool highLoad)
{
    // The first call counts as a shift up from -1.
    if (gear < m_gear && highLoad && m_gear > 0) {
        m_downshift_smoke = SMOKE_FRAMES;
    } else if (gear > m_gear && m_drift) {
        if (m_param.bikeType >= 0 && m_param.bikeType < AFTER_FIRE_TYPES) {
            m_drift->setAfterFire();
        } else {
            m_drift->setShiftUp();
        }
    }
    m_gear = gear;
}

void clCarEffector::setPlayerRoll(float roll, bool rollEffect)
{
    m_roll_effect = rollEffect;
    if (m_lamp) {
        m_lamp->setRoll(roll);
    }
}

void clCarEffector::setBurningTurnParam(int point, int chargeLevel, int count, int level)
{
    m_burning_turn_count = count;
    if (m_drift) {
        m_drift->setParam(point, chargeLevel, count, level);
    }
}

void clCarEffector::setForceVector(const clVector3f& force)
{
    if (m_drift) {
        m_drift->setForceVector(force);
    }
}

void clCarEffector::setTireLine(float leanFactor)
{
    if (m_tire_line) {
        m_tire_line->setStrength(leanFactor);
    }
}

void clCarEffector::setUseScalingBrake(bool use)
{
    if (m_lamp) {
        m_lamp->setUseScalingBrake(use);
    }
}

void clCarEffector::setJumpStatus(int status)
{
    if (status == JUMP_LIFT) {
        m_lift_smoke = SMOKE_FRAMES;
    } else if (status == JUMP_LANDED) {
        m_landing_smoke = SMOKE_FRAMES;
        m_landing_spark = LANDING_SPARK_FRAMES;
    }
}

void clCarEffector::setup(const stUpdateParam& p)
{
    setGear(p.gear, p.highLoad);
    m_speed = p.speed;
    setPlayerRoll(p.drawAngle, p.rollEffect);
    m_wipe = p.wipe;
    setBurningTurnParam(p.point, p.chargeLevel, p.count, p.level);
    m_ground_attribute = p.groundAttribute;
    setForceVector(p.force);
    setTireLine(p.leanFactor);
    setJumpStatus(p.jumpStatus);
    m_force = p.force;
    m_jump = p.jump;
    m_lifted = p.lifted;
}

void clCarEffector::setInput(float throttle, float brake)
{
    const bool braking = brake > BRAKE_ON;
    if (m_lamp) {
        m_lamp->setBrake(braking);
    }
    if (m_param.owner == stCarEffectorParam::OWNER_PLAYER) {
        m_brake = braking;
    }
    // A sequence of pops under way takes no new one.
    if (m_after_fire_count <= 0) {
        updateThrottle_(throttle);
    }
    m_last_throttle = throttle;
}

void clCarEffector::updateThrottle_(float throttle)
{
    if (throttle >= FULL_THROTTLE) {
        m_full_throttle = std::min(m_full_throttle + 1, FULL_THROTTLE_FRAMES);
        if (m_full_throttle == FULL_THROTTLE_FRAMES) {
            m_release_window = RELEASE_WINDOW;
        }
    } else {
        m_full_throttle = 0;
    }
    if (m_release_window > 0) {
        --m_release_window;
        if (throttle <= SHUT_THROTTLE) {
            m_after_fire_count = 2;
            m_after_fire_rest = static_cast<int32_t>(nsRand::Generate(0, 4));
            m_release_window = 0;
        }
    }
    if (throttle > m_last_throttle + REOPENED_THROTTLE) {
        m_release_window = 0;
    }
}

const clMatrix44f& clCarEffector::drawMatrix_() const
{
    const clBikeModel& model = *m_param.model;
    return model.getWipe() != 0 ? model.getCrashMatrix() : model.m_matrix;
}

void clCarEffector::update()
{
    if (m_lamp) {
        m_lamp->setDrawFlag(m_draw);
        m_lamp->setFirstView(m_first_view);
        m_lamp->update();
    }
    if (m_other_car_lamp) {
        m_other_car_lamp->setDrawFlag(m_draw && !m_first_view);
        m_other_car_lamp->update();
    }
    updateDrift_();
    // The crash's frames are counted once, for its smoke and its sparks alike, whatever
    // effects the hub has: a bike without smoke still throws the crash's sparks.
    const bool wipe_smoke = m_wipe && m_wipe_count >= CRASH_LANDING_FRAME;
    m_wipe_count = m_wipe ? m_wipe_count + 1 : 0;
    updateSmoke_(wipe_smoke);
    if (m_tire_line) {
        m_tire_line->setGroundAttribute(m_ground_attribute);
        m_tire_line->update(m_tire_line_rate);
    }
    updateSpark_();
    if (m_neon) {
        m_neon->setWipe(m_wipe);
        m_neon->setVisible(m_draw && !m_first_view);
        m_neon->update();
    }
}

// The after-fire's pops: the first two frames after the throttle is shut, then one to
// three more 7 to 14 frames apart.
void clCarEffector::updateDrift_()
{
    if (!m_drift) {
        return;
    }
    m_drift->setFirstView(m_first_view);
    m_drift->setWipe(m_wipe);
    if (m_after_fire_count > 0 && --m_after_fire_count == 0) {
        m_drift->setAfterFire();
        if (m_after_fire_rest-- > 0) {
            m_after_fire_count = static_cast<int32_t>(nsRand::Generate(7, 15));
        }
    }
    m_drift->update();
}

void clCarEffector::updateSmoke_(bool wipe_smoke)
{
    if (!m_smoke) {
        return;
    }
    m_smoke->setGroundAttribute(m_ground_attribute);
    bool emit = m_downshift_smoke > 0;
    clCarSmoke::emID kind = emit ? clCarSmoke::BRAKE : clCarSmoke::GROUND_DUST;
    if (m_speed > SMOKE_SPEED) {
        if ((m_ground_attribute & DUST_GROUND) != 0 && m_burning_turn_count == 0) {
            emit = true;
            kind = clCarSmoke::GROUND_DUST;
        }
        if (m_speed >= BRAKE_SMOKE_SPEED && m_brake) {
            emit = true;
            kind = clCarSmoke::BRAKE;
        }
        if (m_lift_smoke > 0 || m_landing_smoke > 0) {
            emit = true;
            const bool leaning = m_roll_effect && (m_param.bikeType == 3 || m_param.bikeType == 4);
            kind = leaning ? clCarSmoke::LEAN : clCarSmoke::LIFT;
        }
        if (m_wipe) {
            // A crash hides every other smoke until it has its own.
            emit = wipe_smoke;
            kind = clCarSmoke::WIPE_OUT;
        }
    }
    if (m_wipe_count == CRASH_LANDING_FRAME) {
        m_smoke->createLandingSmoke(m_speed);
    }
    if (emit && !m_jump) {
        if (kind == clCarSmoke::LIFT) {
            m_smoke->createSmoke(m_speed, kind, m_landing_smoke > 0, m_lift_smoke > 0);
        } else if (kind == clCarSmoke::LEAN) {
            m_smoke->createSmoke(m_speed, kind, false, true);
        } else {
            m_smoke->createSmoke(m_speed, kind, !m_lifted, true);
        }
    }
    for (int32_t* timer : {&m_downshift_smoke, &m_lift_smoke, &m_landing_smoke}) {
        *timer = std::max(*timer - 1, 0);
    }
    m_smoke->update();
}

void clCarEffector::updateSpark_()
{
    if (!m_spark) {
        return;
    }
    const clMatrix44f& m = drawMatrix_();
    if (m_landing_spark > 0 && --m_landing_spark <= LANDING_SPARK_FROM) {
        float ground = 0.0f;
        if (GroundUnder({m.m[12], m.m[13], m.m[14]}, &ground)) {
            const float rise = ground - m.m[13];
            // 1 one side, 2 the other: never both in one frame.
            const uint32_t sides = nsRand::Generate(0, 3);
            const clVector3f velocity = Scaled(m_force, 0.8f);
            for (float s : {2.0f, -2.0f}) {
                if ((sides & (s > 0.0f ? 1u : 2u)) != 0) {
                    m_spark->createSpark(m, {s * m.m[0], s * m.m[1] + rise, s * m.m[2]}, velocity, 6, 3.0f, true, true);
                }
            }
        }
    }
    if (m_wipe_count == CRASH_SPARK_FRAME) {
        clCarSpark::stCreateParam p;
        p.matrix = m;
        p.position = m_hit_position;
        p.velocity = m_force;
        p.count = 30;
        p.force = true;
        p.spread = 3.0f;
        m_spark->createSpark(p);
    }
    m_spark->update(m);
}

void clCarEffector::draw(uint32_t mask)
{
    if (!m_draw) {
        return;
    }
    // In the rider's own view only the drift effect's passes show.
    const uint32_t shown = m_first_view ? mask & (ID_DRIFT | ID_DRIFT2) : mask;
    if ((shown & ID_LAMP) != 0) {
        if (m_lamp) {
            m_lamp->draw();
        }
        if (m_other_car_lamp) {
            m_other_car_lamp->draw();
        }
    }
    if ((shown & ID_SPARK) != 0 && m_spark) {
        m_spark->draw();
    }
    if ((shown & ID_NEON) != 0 && m_neon) {
        m_neon->draw();
    }
    if (m_drift) {
        if ((shown & ID_DRIFT) != 0) {
            m_drift->draw(true);
        }
        if ((shown & ID_DRIFT2) != 0) {
            m_drift->draw(false);
        }
    }
    if ((shown & ID_SMOKE) != 0 && m_smoke) {
        m_smoke->draw();
    }
}

void clCarEffector::checkHeadLightArea(float* rate)
{
    const clEffectManager* effects = clEffectManager::getInstance();
    const clCarHeadLightManager* lights = effects != nullptr ? effects->m_head_lights.get() : nullptr;
    const bool lit = lights != nullptr && m_param.model != nullptr && lights->isArea(drawMatrix_());
    // Counted in whole steps: ten tenths taken off a float 1 would leave it above 0.
    m_head_light_steps = std::clamp(m_head_light_steps + (lit ? 1 : -1), 0, HEAD_LIGHT_STEPS);
    if (rate != nullptr) {
        *rate = getHeadLightRate();
    }
}

void clCarEffector::setSpark(const clMatrix44f& matrix, const clVector3f& position, const clVector3f& velocity,
                             bool force, bool side)
{
    if ((m_ground_attribute & NO_SPARK_GROUND) != 0 || !m_spark) {
        return;
    }
    clCarSpark::stCreateParam p;
    p.matrix = matrix;
    p.position = position;
    p.velocity = velocity;
    p.count = 14;
    p.height = 3.0f;
    p.force = force;
    p.side = side;
    p.spread = 4.0f;
    m_spark->createSpark(p);
}

void clCarEffector::setHitMark(const clMatrix44f& matrix, const clVector3f& position, const clVector3f& direction)
{
    if (m_wipe) {
        return;
    }
    m_hit_position = position;
    if (!m_spark) {
        return;
    }
    clCarSpark::stCreateParam p;
    p.matrix = matrix;
    p.position = position;
    p.velocity = Scaled(direction, 1.3f);
    p.count = 8;
    p.side = true;
    p.spread = 3.0f;
    m_spark->createSpark(p);
}

void clCarEffector::setGroundSpark(const clMatrix44f& matrix, const clVector3f& force, clBikeModel* model)
{
    if (!m_spark || model == nullptr || model->getBurningTurn() || !model->m_bike_object) {
        return;
    }
    const float* m = matrix.m;
    const char* step = m[8] * m[6] - m[10] * m[4] > 0.0f ? "ef_ch_step1" : "ef_ch_step2";
    const clMatrix44f* node = model->m_bike_object->getMatrix(step);
    if (node == nullptr) {
        return;
    }
    const clMatrix44f& drawn = model->getWipe() != 0 ? model->getCrashMatrix() : model->m_matrix;
    const clMatrix44f placed = drawn.affineProduct(*node);
    const clVector3f at = {placed.m[12], placed.m[13], placed.m[14]};
    float ground = 0.0f;
    if (!GroundUnder(at, &ground) || at.y - ground > 1.0f) {
        return;
    }
    float hx = m[8];
    float hz = m[10];
    const float flat = std::sqrt(hx * hx + hz * hz);
    if (flat > 0.0f) {
        hx /= flat;
        hz /= flat;
    }
    const clVector3f position = {at.x - m[12] + 2.0f * hx, at.y - m[13] - 1.0f, at.z - m[14] + 2.0f * hz};
    m_spark->createSpark(matrix, position, Scaled(force, 0.8f), 4, 3.0f, false, true);
}
