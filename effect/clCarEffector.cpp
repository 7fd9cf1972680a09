#include "effect/clCarEffector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/draw/clDrawObject.h"
#include "common/shader.h"
#include "common/util/nsRand.h"
#include "effect/clCarSmoke.h"
#include "effect/clCarSpark.h"
#include "race/clBikeModel.h"
#include "race/CarData.h"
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

// The lean of the bike's up axis from the vertical, as a tyre-mark factor 0 or 0.2..0.8.
float LeanFactor(const clMatrix44f& world)
{
    const float flat = std::sqrt(world.m[4] * world.m[4] + world.m[6] * world.m[6]);
    if (flat <= 0.0f) {
        return 0.0f;
    }
    const float lean = 90.0f - std::atan(world.m[5] / flat) * RAD_TO_DEG;
    return lean >= 15.0f ? (lean - 15.0f) / 75.0f * 0.6f + 0.2f : 0.0f;
}

clVector3f Scaled(const clVector3f& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// The ground height under `point`, when there is ground within the search distance.
bool GroundUnder(const clVector3f& point, float* height)
{
    const stVector3 p = {point.x, point.y, point.z};
    stVector3 normal{};
    unsigned long attribute = 0;
    *height = point.y;
    return clGroundColl::chkPointHeightDifference(&p, GROUND_SEARCH, height, &normal, &attribute);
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
    const stVector3& f = bike.getForce();
    force = {f.x, f.y, f.z};
    // Tyre marks only on the ground at 80 km/h or more.
    leanFactor = jump || speed < 80.0f ? 0.0f : LeanFactor(model.m_matrix);
}

void clCarEffector::stUpdateParam::setup(const clFrameBike& bike, const clBikeModel& model)
{
    gear = 1;
    speed = bike.getSpeed();
    drawAngle = bike.getLean();
    const int type = std::clamp(bike.getType(), 0, nsCarData::BIKE_NUM - 1);
    const _st_car_status_& status =
        *nsCarData::CarStatusCarDataList[clWorkSpace::getCurrentCourse() * nsCarData::BIKE_NUM + type];
    rollEffect = bike.getTiltRad() >= status.rool_effect;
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
    const stVector3& moved = bike.getDisplacement();
    force = {moved.x * FORCE_PER_MOVE, moved.y * FORCE_PER_MOVE, moved.z * FORCE_PER_MOVE};
    leanFactor = LeanFactor(model.m_matrix);
}

clCarEffector::clCarEffector(const stCarEffectorParam& param) : m_param(param)
{
    if (param.model == nullptr) {
        std::printf("Non Bike Pointer:%s - %d\n", "car_effector", 370);
        return;
    }
    switch (param.owner) {
    case stCarEffectorParam::OWNER_PLAYER:
    case stCarEffectorParam::OWNER_RIVAL:
    case stCarEffectorParam::OWNER_RIVAL2:
    case stCarEffectorParam::OWNER_GHOST:
    case stCarEffectorParam::OWNER_SCENE:
        m_spark = std::make_unique<clCarSpark>(m_param);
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

clCarEffector::~clCarEffector() = default;

void clCarEffector::setGear(int gear, bool highLoad)
{
    // A shift up only shows through the drift effect's after-fire, which a hub without
    // it leaves out; the first call counts as a shift up from -1.
    if (gear < m_gear && highLoad && m_gear > 0) {
        m_downshift_smoke = SMOKE_FRAMES;
    }
    m_gear = gear;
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
    m_roll_effect = p.rollEffect;
    m_wipe = p.wipe;
    m_burning_turn_count = p.count;
    m_ground_attribute = p.groundAttribute;
    setJumpStatus(p.jumpStatus);
    m_force = p.force;
    m_jump = p.jump;
    m_lifted = p.lifted;
}

void clCarEffector::setInput(float, float brake)
{
    if (m_param.owner == stCarEffectorParam::OWNER_PLAYER) {
        m_brake = brake > 0.1f;
    }
}

const clMatrix44f& clCarEffector::drawMatrix_() const
{
    const clBikeModel& model = *m_param.model;
    return model.getWipe() != 0 ? model.getCrashMatrix() : model.m_matrix;
}

void clCarEffector::update()
{
    // The crash's frames are counted once, for its smoke and its sparks alike, whatever
    // effects the hub has: a bike without smoke still throws the crash's sparks.
    const bool wipe_smoke = m_wipe && m_wipe_count >= CRASH_LANDING_FRAME;
    m_wipe_count = m_wipe ? m_wipe_count + 1 : 0;
    updateSmoke_(wipe_smoke);
    updateSpark_();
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
    if (!m_draw || m_first_view) {
        // The effects still drawn in the rider's view come with the drift effect.
        return;
    }
    if ((mask & ID_SPARK) != 0 && m_spark) {
        m_spark->draw();
    }
    if ((mask & ID_SMOKE) != 0 && m_smoke) {
        m_smoke->draw();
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
