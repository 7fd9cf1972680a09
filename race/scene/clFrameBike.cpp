/*
 * Moves a bike along its keyframes and turns its actions into signals, charge and boost counts and
 * rider motion. update() looks up the position and then builds m_posture in one of three ways: by
 * the turn-around while m_action_timer is 0 or more, by the path itself when there are no
 * direction keys, else by the direction keys. setDatum() then moves the finished posture into its
 * placement. setMotionID() raises signals that last until the next update(), or stores an id for
 * updateMotion(), which is also where a turn-around starts.
 */
#include "race/scene/clFrameBike.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/file/FileUtil.h"
#include "common/math/clQuaternion.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/scene/FramePosture.h"

using namespace nsFramePosture;

namespace {

// "nofile" keys: 2.6 up, yawed by 2.6 degrees.
constexpr float NO_FILE_VALUE = 2.6f;
// A key counts as a move when it lies more than the root of this from the one before.
constexpr float MOVE_DISTANCE_SQ = 0.1f;
// Lean steps of a bike leaning by itself, by how far its path turns.
constexpr float TURN_THRESHOLD = 0.0023f;
constexpr float LEAN_STEP = 0.035f;
constexpr float STEER_STEP = 0.2f;
constexpr float STEER_SCALE = 3.1415927f * 0.2f;
// The turn-around: the point the bike swings about, its steps in degrees and its lean.
constexpr float SPIN_PIVOT_X = 10.0f;
constexpr float SPIN_PIVOT_Z = -2.5f;
constexpr float SPIN_END = -180.0f;
constexpr float SPIN_STEP_MAX = 6.0f;
constexpr float SPIN_STEP_MIN = 1.5f;
constexpr float SPIN_LEAN = 0.7853982f;
constexpr float SPIN_HEIGHT = 2.6f;
constexpr float RIDE_AWAY_RATE = 0.05f;
// The rider motion follows the spin over its frames 0..60; the naked bike's rider blends
// in over the first 45 degrees of it, and out over the last 30 % of other motions.
constexpr float SPIN_MOTION_FRAMES = 60.0f;
constexpr float SPIN_BLEND_DEGREES = -45.0f;
constexpr float FADE_FROM = 0.7f;

constexpr stVector3 VERTICAL = {0.0f, 1.0f, 0.0f};

stVector3 Minus(const stVector3& a, const stVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

clFrameBike::clFrameBike(int type, const char* file, bool roll, int first, int last)
    : m_type(type < 0 || type >= nsFrameBike::TYPE_NUM ? 0 : type), m_no_roll(!roll)
{
    reset();
    readKeys_(file, first, last);
}

void clFrameBike::readKeys_(const char* file, int first, int last)
{
    std::vector<stFrameValue> positions;
    std::vector<stFrameValue> directions;
    if (IsNoKeyFile(file)) {
        for (int64_t f = first; f <= last; ++f) {
            const stFrameValue key = {static_cast<int32_t>(f), 0.0f, NO_FILE_VALUE, 0.0f};
            positions.push_back(key);
            directions.push_back(key);
        }
    } else if (std::string bytes; ReadWholeFile(file, bytes)) {
        clByteReader in(bytes);
        // The direction section starts where the position section ends, so it is read only when
        // the first one was complete. Otherwise the list stays empty and update() orients the bike
        // by its path.
        if (ReadFrameSection(in, first, last, positions)) {
            ReadFrameSection(in, first, last, directions);
        }
    }
    m_positions = teFrameKeys<stFrameValue>(std::move(positions));
    m_directions = teFrameKeys<stFrameValue>(std::move(directions));
}

void clFrameBike::reset()
{
    // Negative means no turn-around. Once updateMotion() has set the timer to 0 it does not go
    // below 0 again until reset().
    m_action_timer = -1.0f;
    m_spin = 0.0f;
    m_ride_away = 0.0f;
    m_lean = 0.0f;
    m_steer = 0.0f;
    m_displacement = {0.0f, 0.0f, 0.0f};
    m_boost_count = 0;
    m_charge = 0;
    m_boost_level = 0;
    m_motion_id = MOTION_NONE;
    m_positions.rewind();
    m_directions.rewind();
    m_rider_motion = nullptr;
    m_stopped = true;
    m_boost_fired = false;
    m_bt_pose = false;
    m_posture = clMatrix::identity();
}

void clFrameBike::update(int frame)
{
    m_stopped = true;
    m_boost_fired = false;
    m_bt_pose = false;
    m_boost_level = 0;
    const clMatrix before = m_posture;
    // The position keys are stepped during a turn-around too, though it ignores the position: a
    // key is matched by its exact frame, so a skipped frame could leave the cursor stuck on a
    // passed key.
    const stVector3 position = lookUpPosition_(frame);
    const stVector3 normal = groundNormal_(position);
    if (m_action_timer >= 0.0f) {
        turnAround_(frame);
    } else if (m_directions.empty()) {
        followPath_(position, normal, before);
    } else {
        followDirections_(frame, position, normal, before);
    }
    // The charge starts at 1 and gains 5 a step, and the boost loses 1 a step: ten steps of
    // charging give 51, a boost of 51 steps.
    if (m_charge > 0) {
        m_charge += 5;
    }
    if (m_boost_count > 0) {
        --m_boost_count;
    }
}

stVector3 clFrameBike::lookUpPosition_(int frame)
{
    if (m_positions.empty()) {
        return {0.0f, 0.0f, 0.0f};
    }
    bool reached = false;
    const stFrameValue key = m_positions.lookUp(frame, &reached);
    if (reached) {
        // lookUp() has already moved the cursor past this key, so the one before it is at cursor -
        // 2. `reached` is set only from cursor 1 on, which keeps that index at 0 or more.
        const stFrameValue& previous = m_positions[m_positions.cursor() - 2];
        const float dx = key.x - previous.x;
        const float dz = key.z - previous.z;
        if (dx * dx + dz * dz > MOVE_DISTANCE_SQ) {
            m_stopped = false;
        }
    }
    return {key.x, key.y, key.z};
}

stVector3 clFrameBike::groundNormal_(const stVector3& position) const
{
    float height = 0.0f;
    stVector3 normal{};
    // Off the ground (or with no grid) the bike stands upright.
    if (!clGroundColl::chkPoint(&position, &height, &normal, nullptr)) {
        normal = VERTICAL;
    }
    return normal;
}

void clFrameBike::followPath_(const stVector3& position, const stVector3& normal, const clMatrix& before)
{
    // Towards the key after the cursor; past the last key, towards the world origin.
    const int next = m_positions.cursor() + 1;
    // With a key for each frame, key 0 leaves the cursor at 1 and the bike faces key 2. Height is
    // left out, so this direction is level.
    stVector3 target = {0.0f, 0.0f, 0.0f};
    if (next < m_positions.count()) {
        target = {m_positions[next].x, 0.0f, m_positions[next].z};
    }
    stVector3 forward = {target.x - position.x, 0.0f, target.z - position.z};
    // Standing on its target the bike has no way to face: it keeps the way it faced.
    if (forward.x == 0.0f && forward.z == 0.0f) {
        forward = Column(before, 2);
    }
    normalizeVector(&forward);
    stVector3 up = normal;
    if (!m_no_roll) {
        leanIntoTurn_(Column(before, 2), forward);
        clMatrix lean = clMatrix::identity();
        clQuaternion::fromAxis(forward, m_lean).getMatrix3(&lean);
        up = TransformPoint(lean, normal);
    }
    normalizeVector(&up);
    SetColumn(&m_posture, 0, Cross(up, forward));
    SetColumn(&m_posture, 1, up);
    SetColumn(&m_posture, 2, forward);
    SetColumn(&m_posture, 3, position);
    m_displacement = Minus(position, Column(before, 3));
}

void clFrameBike::leanIntoTurn_(const stVector3& before, const stVector3& forward)
{
    // For level unit vectors this is the sine of the angle between them; a turn from +z towards +x
    // makes it negative, and the lean with it. At 0.035 a step the lean needs 22 steps from 0 to
    // its limit.
    const float turn = before.x * forward.z - before.z * forward.x;
    if (turn >= TURN_THRESHOLD) {
        m_lean = std::min(m_lean + LEAN_STEP, nsFrameBike::MAX_LEAN);
    } else if (turn <= -TURN_THRESHOLD) {
        m_lean = std::max(m_lean - LEAN_STEP, -nsFrameBike::MAX_LEAN);
    } else if (m_lean > 0.0f) {
        m_lean = std::max(m_lean - LEAN_STEP, 0.0f);
    } else {
        m_lean = std::min(m_lean + LEAN_STEP, 0.0f);
    }
}

void clFrameBike::followDirections_(int frame, const stVector3& position, const stVector3& normal,
                                    const clMatrix& before)
{
    const stFrameValue angles = m_directions.lookUp(frame, nullptr);
    m_lean = -angles.z * DEGREE;
    clMatrix posture = clMatrix::identity();
    const struct {
        int axis;
        float degrees;
    } turns[] = {{2, angles.z}, {1, angles.y}, {0, angles.x}};
    // Roll comes first, then yaw, then pitch, each about the bike's own axis as the earlier turns
    // have left it, so another order gives another posture. The position is still at the origin,
    // so Rotate() does not shift it.
    for (const auto& turn : turns) {
        Rotate(&posture, Column(posture, turn.axis), turn.degrees * DEGREE);
        Reorthonormalise(&posture);
    }
    if (m_no_roll) {
        stVector3 up = normal;
        normalizeVector(&up);
        SetColumn(&posture, 1, up);
        SetColumn(&posture, 0, Cross(up, Column(posture, 2)));
    }
    if (!m_active) {
        const float target = m_lean * STEER_SCALE;
        m_steer += std::clamp(target - m_steer, -STEER_STEP, STEER_STEP);
    }
    // 1 when upright, less when tilted; read after the up axis has its final value. An upright
    // bike of type 1 sits 0.2 below its key; tilted by 60 degrees, upY is 0.5 and it sits 0.5 *
    // 2.0 + 0.2 = 1.2 below.
    const float upY = std::fabs(posture.m[5]);
    const stVector3 placed = {position.x,
                              position.y - ((1.0f - upY) * nsFrameBike::ROLL_REV[m_type] + nsFrameBike::Y_REV[m_type]),
                              position.z};
    SetColumn(&posture, 3, placed);
    m_posture = posture;
    m_displacement = Minus(placed, Column(before, 3));
}

void clFrameBike::turnAround_(int frame)
{
    clMatrix posture = clMatrix::identity();
    SetColumn(&posture, 3, {SPIN_PIVOT_X, 0.0f, SPIN_PIVOT_Z});
    // f goes from 0 at the start to 1 at 90 degrees and back to 0, so the step is 1.5 at first, 3
    // at 45 degrees and 6 at 90. Without the minimum the first step would be 0 and the spin would
    // never begin.
    const float f = 1.0f - std::fabs(90.0f - std::fabs(m_spin)) / 90.0f;
    const float step = std::max(SPIN_STEP_MAX * f, SPIN_STEP_MIN);
    m_spin = std::max(m_spin - step, SPIN_END);
    // The bike swings about the local point (-10, 0, 2.5) and ends facing back.
    Rotate(&posture, VERTICAL, m_spin * DEGREE);
    Reorthonormalise(&posture);
    stVector3 position = Column(posture, 3);
    position.x -= SPIN_PIVOT_X;
    position.z -= SPIN_PIVOT_Z;
    // Leaning into the turn, most at mid-turn.
    const float spin = std::fabs(m_spin);
    const float g = spin < 90.0f ? spin / 90.0f : std::fabs(1.0f - (spin - 90.0f) / 90.0f);
    Turn(&posture, Column(posture, 2), g * SPIN_LEAN);
    Reorthonormalise(&posture);
    position.y += SPIN_HEIGHT;
    // The timer stays 0 during the spin and then grows by 1 a step, so the bike speeds up: it is
    // 0.05, 0.15, then 0.3 units along forward.
    m_ride_away += m_action_timer * RIDE_AWAY_RATE;
    const stVector3 forward = Column(posture, 2);
    position = {position.x + m_ride_away * forward.x, position.y + m_ride_away * forward.y,
                position.z + m_ride_away * forward.z};
    SetColumn(&posture, 3, position);
    m_posture = posture;
    if (m_spin == SPIN_END) {
        m_action_timer += 1.0f;
    }
    // The direction keys stay in step with the frames.
    const int cursor = m_directions.cursor();
    if (cursor < m_directions.count() && m_directions[cursor].frame == frame) {
        m_directions.setCursor(cursor + 1);
    }
}

void clFrameBike::setDatum(const stVector3* point, float degrees)
{
    m_posture = Multiply(Placement(*point, degrees), m_posture);
}

void clFrameBike::setMotionID(int id)
{
    switch (id) {
    case MOTION_CHARGE:
        m_charge = 1;
        break;
    case MOTION_BOOST:
        m_boost_fired = true;
        m_boost_count = m_charge;
        m_charge = 0;
        // boostLevel_() reads m_boost_count, so it has to come after the charge is handed over.
        m_boost_level = boostLevel_();
        break;
    case MOTION_BURNING_TURN_POSE:
        m_bt_pose = true;
        break;
    default:
        m_motion_id = id;
        break;
    }
}

int clFrameBike::boostLevel_() const
{
    const _st_car_status_& status =
        *nsCarData::CarStatusCarDataList[clWorkSpace::getCurrentCourse() * nsCarData::BIKE_NUM + m_type];
    const int thresholds[] = {0, status.tpoint_1, status.tpoint_2, status.tpoint_3};
    // The first threshold above the count decides: with thresholds of 100, 200 and 300, a count of
    // 151 stops at i = 2 and gives level 1, or less if bt_level is lower. A count equal to a
    // threshold has reached it.
    for (int i = 0; i < 4; ++i) {
        if (thresholds[i] > m_boost_count) {
            return i == 0 ? 0 : std::min(i - 1, status.bt_level);
        }
    }
    return std::min(4, status.bt_level);
}

int clFrameBike::updateMotion(clBikeModel* model)
{
    clDrawObject* rider = model != nullptr ? model->getRider() : nullptr;
    // Without a bound motion or a rider the pending id is dropped, so a turn-around asked for now
    // does not start.
    if (m_rider_motion == nullptr || rider == nullptr) {
        m_motion_id = MOTION_NONE;
        return 0;
    }
    model->setRiderPosition();
    const bool spinning = m_action_timer >= 0.0f && m_spin != SPIN_END;
    if (m_rider_motion->m_frame < m_rider_motion->m_end) {
        if (spinning) {
            m_rider_motion->setFrame(std::trunc(m_spin / SPIN_END * SPIN_MOTION_FRAMES));
        } else {
            m_rider_motion->shiftFrameToEnd();
        }
    }
    rider->setMotion(m_rider_motion, riderWeight_());
    rider->effectMotion();
    // The turn-around starts after the motion has been weighted: with the timer at 0 and the spin
    // still 0, riderWeight_() would give a type 0 rider no weight.
    if (m_motion_id == MOTION_TURN_AROUND) {
        m_action_timer = 0.0f;
    }
    m_motion_id = MOTION_NONE;
    return 1;
}

float clFrameBike::riderWeight_() const
{
    if (m_type != 0) {
        return 1.0f;
    }
    if (m_action_timer >= 0.0f) {
        return std::min(m_spin / SPIN_BLEND_DEGREES, 1.0f);
    }
    const float last = m_rider_motion->m_end;
    // A motion that ends at frame 0 gets r = 0, hence full weight and no division by zero. With an
    // end of 40, frame 20 weighs 1 and frame 30 weighs 0.25.
    const float r = last > 0.0f ? m_rider_motion->m_frame / last : 0.0f;
    return r >= FADE_FROM ? 1.0f - r : 1.0f;
}
