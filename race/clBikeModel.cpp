/*
 * Loads a motorbike or traffic car, with a rider where the table names one, then poses and draws
 * it. The constructor picks a table row, keeps pointers to the moving parts and copies rest poses,
 * from which the handlebar, root, fork and swing arm are posed afresh at each call. Per frame, a
 * setSus overload turns its source's speed, lean and wheel gaps into state kept between calls and
 * hands the sums to setSus(float, float, float). setWipe runs a crash in stages, during which
 * draw() puts the bike under the crash matrix. The rider's motions loaded here are played by
 * setupRider; m_action carries requests between the two.
 */
#include "race/clBikeModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "race/CarData.h"
#include "race/clBikeCrash.h"
#include "race/clEnemy.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameBike.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The order of these names is the motion index used by number elsewhere: 0 handlebar, 1 and 2
// bases, 3 and 4 curves, 5 to 10 actions, 11 wheelie, 12 and 13 jump, 14 and 15 hits, 16 crash, 17
// to 21 results. Moving a name here changes which file each of those indices plays.
#define BIKE_MOTIONS(p)                                                                                       \
    {                                                                                                         \
        p "stop_handle.bin", p "stop.bin", p "accel.bin", p "curve1.bin", p "curve2.bin", p "lookback_L.bin", \
            p "lookback_R.bin", p "action_L.bin", p "action_R.bin", p "action2_L.bin", p "action2_R.bin",     \
            p "wheelie.bin", p "jump_s.bin", p "jump_e.bin", p "hit_L.bin", p "hit_R.bin", p "crash.bin",     \
            p "lose.bin", p "win.bin", p "time_up.bin", p "continue_lose.bin", p "continue_win.bin"           \
    }

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TIRE_MAX = 0.5934119f;  // 34 degrees
constexpr float TIRE_SCROLL = 6.0f;

// P1 and P2 are read with one shared counter that wraps at P1.size(), so the two tables must keep
// the same length.
constexpr std::array<float, 20> P1{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f,
                                   5, 4.5f, 4, 3.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f};
constexpr std::array<float, 20> P2{0, 2.5f, 1, 2, 5, 4.5f, 5.5f, 6, 4.5f, 5.5f, 4, 5, 3.5f, 4, 2, 2.5f, 0.3f, 0, 0, 0};
// Unlike P1 and P2 this table swings to both sides of zero; rivals and keyframed bikes step
// through it with the same m_vibration counter, wrapped at 12.
constexpr std::array<float, 12> Q{0, 2, 4, 6, 5, 3, 1, -1, -3, -5, -4, -2};

// R · N with N's translation kept, so the part turns in place.
void TurnInPlace(clMatrix44f* part, const clMatrix44f& r, const clMatrix44f& n)
{
    // The translation is read before the product is stored because rotateTire_ passes one matrix
    // as both part and n; read afterwards, it would already be the turned one.
    const float x = n.m[12], y = n.m[13], z = n.m[14];
    *part = r * n;
    part->m[12] = x;
    part->m[13] = y;
    part->m[14] = z;
}

// With the translation in elements 12 to 14, the layout glMultMatrixf uses, a positive angle turns
// Y towards negative Z, the reverse of glRotatef about X. The signs in the callers depend on this.
clMatrix44f RX(float c, float s)
{
    clMatrix44f r = clMatrix44f::identity();
    r.m[5] = c;
    r.m[6] = -s;
    r.m[9] = s;
    r.m[10] = c;
    return r;
}

clMatrix44f RX(float angle) { return RX(std::cos(angle), std::sin(angle)); }

clMatrix44f RY(float angle)
{
    clMatrix44f r = clMatrix44f::identity();
    r.m[0] = std::cos(angle);
    r.m[2] = std::sin(angle);
    r.m[8] = -std::sin(angle);
    r.m[10] = std::cos(angle);
    return r;
}

float Radians(float degrees) { return degrees * PI / 180.0f; }

}  // namespace

// clang-format off
const std::array<stBikeModelRow, 9> BikeModel{{
    {{"bk_nks.bin", "bk_nkp.bin", "bk_nkb.bin", "bk_nkz.bin"},
     {"Nk_model_pl.bin", "Nk_model_pl.bin", "Nk_model_bs.bin", "Nk_model_zk.bin"}, "Nk_select.bin", BIKE_MOTIONS("Nk_"),
     60, 60, 0.349066f, 40, 40, 70, 60, 60, 0, 0, 0, 0},
    {{"bk_sms.bin", "bk_smp.bin", "bk_smb.bin", "bk_smz.bin"},
     {"Sm_model_pl.bin", "Sm_model_pl.bin", "Sm_model_bs.bin", "Sm_model_zk.bin"}, "Sm_select.bin", BIKE_MOTIONS("Sm_"),
     60, 60, 0.349066f, 40, 40, 70, 60, 60, 0, 0.610865f, 0.610865f, 0},
    {{"bk_bss.bin", "bk_bsp.bin", "bk_bsb.bin", "bk_bsz.bin"},
     {"Bs_model_pl.bin", "Bs_model_pl.bin", "Bs_model_bs.bin", "Bs_model_zk.bin"}, "Bs_select.bin",
     {"Bs_stop_handle.bin", "Bs_stop.bin", "Bs_accel.bin", "Bs_curve1.bin", "Bs_curve2.bin", "Bs_lookback_L.bin",
      "Bs_lookback_R.bin", "Bs_action_L.bin", "Bs_action_R.bin", "Bs_action2_L.bin", "Bs_action_R.bin",
      "Bs_wheelie.bin", "Bs_jump_s.bin", "Bs_jump_e.bin", "Bs_hit_L.bin", "Bs_hit_R.bin", "Bs_crash.bin",
      "Bs_lose.bin", "Bs_win.bin", "Bs_time_up.bin", "Bs_continue_lose.bin", "Bs_continue_win.bin"},
     60, 60, 0.349066f, 40, 40, 70, 60, 60, 0, 0.174533f, 0.226893f, 0},
    {{"bk_sss.bin", "bk_ssp.bin", "bk_ssb.bin", "bk_ssz.bin"},
     {"Ss_model_pl.bin", "Ss_model_pl.bin", "Ss_model_bs.bin", "Ss_model_zk.bin"}, "Ss_select.bin", BIKE_MOTIONS("Ss_"),
     60, 60, 0.349066f, 40, 40, 70, 60, 60, 0, 0, 0, 0},
    {{"bk_ams.bin", "bk_amp.bin", "bk_amb.bin", "bk_amz.bin"},
     {"Am_model_pl.bin", "Am_model_pl.bin", "Am_model_bs.bin", "Am_model_zk.bin"}, "Am_select.bin", BIKE_MOTIONS("Am_"),
     60, 60, 0.349066f, 40, 40, 70, 60, 60, 0, 0.174533f, 0.349066f, 0},
    {{"ot_m.bin", "ot_m.bin", "ot_m1.bin", "ot_m2.bin"}, {}, nullptr, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {{"ot_l.bin", "ot_l.bin", "ot_l.bin", "ot_l.bin"}, {}, nullptr, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {{"ot_s.bin", "ot_s.bin", "ot_s1.bin", "ot_s.bin"}, {}, nullptr, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {{"ot_t_00.bin", "ot_t_00.bin", "ot_t_01.bin", "ot_t_02.bin"}, {}, nullptr, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};
// clang-format on
#undef BIKE_MOTIONS

// The array length is also the limit in rotateTire_: types 0 to 4 have a factor, and table rows 5
// to 8 are turned away there.
const std::array<float, 5> tire_front{0.45f, 0.7f, 0.7f, 0.6f, 0.6f};
const std::array<float, 5> tire_rear{0.45f, 0.7f, 0.7f, 0.6f, 0.6f};

// Defaulted here and not in the header because the unique_ptr members need clBikeCrash and
// clDrawObject as complete types.
clBikeModel::clBikeModel() = default;

clBikeModel::clBikeModel(int type, int color, bool lighting_a, bool frame_environment, int bike, bool simple,
                         bool light)
{
    // A type or colour out of range leaves the model as the default constructor would, with m_type
    // at -1, which draw() and rotateTire_ test.
    if (type < 0 || type >= static_cast<int>(BikeModel.size()) || color < 0 || color > 3) {
        return;
    }
    // Type, colour and the simple flag are stored before loading since loadBike_ and loadRider_
    // read them to choose files and motions.
    m_type = type;
    m_color = color;
    m_simple = simple || color == BIKE_COLOR_SELECT;
    // A bike number outside the five bikes takes no record rather than another course's.
    if (bike >= 0 && bike < nsCarData::BIKE_NUM) {
        // The list is flat, BIKE_NUM entries for each course, so bike 3 of course 2 sits at 2 *
        // BIKE_NUM + 3. With no record m_status stays null, and the sink and the handlebar angle
        // come out as 0.
        m_status = nsCarData::CarStatusCarDataList[clWorkSpace::getCurrentCourse() * nsCarData::BIKE_NUM + bike];
    }
    const stBikeModelRow& row = BikeModel[type];
    loadBike_(row, lighting_a, frame_environment);
    loadRider_(row, lighting_a, frame_environment, light);
}

// The motions were made by m_rider_object, so they are handed back in the body, which runs before
// the unique_ptr members are destroyed. The lent m_rider_object2 is left alone.
clBikeModel::~clBikeModel()
{
    if (m_rider_object != nullptr) {
        for (clDrawMotion* motion : m_motions) {
            m_rider_object->destroyMotion(motion);
        }
    }
}

void clBikeModel::loadBike_(const stBikeModelRow& row, bool lighting_a, bool frame_environment)
{
    const char* file = row.bike[m_color];
    if (file == nullptr) {
        return;
    }
    m_bike_object = std::make_unique<clDrawObject>(file, false, lighting_a, frame_environment);
    // These pointers come from m_bike_object and are written through on every pose, so replacing
    // that object would call for fetching them again. A part the model lacks is null and is tested
    // before use.
    m_handle = m_bike_object->getMatrix2("pg_handle");
    m_ftire = m_bike_object->getMatrix2("pg_ftire");
    m_rtire = m_bike_object->getMatrix2("pg_rtire");
    m_root = m_bike_object->getMatrix2("pg_root");
    m_ffork = m_bike_object->getMatrix2("pg_ffork");
    m_sarm = m_bike_object->getMatrix2("pg_sarm");
    m_slide = m_bike_object->getMatrix2("pg_slide");
    m_seat = m_bike_object->getNamedNode2("pg_seat");
    m_crash = std::make_unique<clBikeCrash>();
    // The rest copies have to be taken before anything is posed. Later poses are built from them,
    // so repeated calls replace one another and do not add up.
    m_handle_rest = m_handle != nullptr ? *m_handle : clMatrix44f::identity();
    m_root_rest = m_root != nullptr ? *m_root : clMatrix44f::identity();
    m_sarm_rest = m_sarm != nullptr ? *m_sarm : clMatrix44f::identity();
    m_fork_rest = m_ffork != nullptr ? m_ffork->m[13] : 0.0f;
    // The tyre's scrolling material is moved by the rear tyre only, never by itself.
    for (int i = 0; clDrawMaterial* material = m_bike_object->getMaterial(i); ++i) {
        auto* moving = dynamic_cast<clDrawMaterialEx*>(material);
        // The first material with the scroll flag is taken and the search ends; dynamic_cast gives
        // null for a material of another class.
        if (moving != nullptr && (moving->m_flags & MATERIAL_SCROLL) != 0) {
            m_scroll_material = moving;
            m_scroll_material->m_uv_step[0] = 0.0f;
            m_scroll_material->m_uv_step[1] = 0.0f;
            break;
        }
    }
}

void clBikeModel::loadRider_(const stBikeModelRow& row, bool lighting_a, bool frame_environment, bool light)
{
    const char* file = row.rider[m_color];
    if (file == nullptr) {
        return;
    }
    m_rider_object = std::make_unique<clDrawObject>(file, true, lighting_a, frame_environment);
    if (m_simple) {
        m_motions[0] = m_rider_object->createMotion(row.select, 0.0f, 1.0f);
        m_motion_count = 1;
        m_rider_object->setMotion(m_motions[0]);
        m_rider_object->effectMotion();
        // Only slot 0 is filled for the simple rider, so the code for the other layers must not
        // run on it; setRiderAction, setupRider and initRider all branch on m_simple.
        m_action = 0;
        return;
    }
    m_motion_count = MOTION_NUM;
    for (int i = 0; i < MOTION_NUM; ++i) {
        // A light rider gets motions 2, 3 and 4, plus 11 for the naked type. The other slots stay
        // null, so a motion pointer has to be tested before it is played.
        const bool distant = i == 2 || i == 3 || i == 4 || (i == 11 && m_type == BIKE_MODEL_NAKED);
        if (!light || distant) {
            m_motions[i] = m_rider_object->createMotion(row.motions[i], 0.0f, 1.0f);
        }
    }
    // Both lean motions begin at lean_center, the upright frame: 60 for the five bikes, whose
    // range runs from 0 to 120.
    for (int i : {3, 4}) {
        if (m_motions[i] != nullptr) {
            m_motions[i]->setFrame(row.lean_center);
            m_motions[i]->setFrameInterval(1.0f);
        }
    }
    if (m_motions[2] != nullptr) {
        m_motions[2]->setFrameInterval(1.0f);
    }
    m_rider_object->setMotion(m_motions[2]);
    m_rider_object->effectMotion();
}

clDrawMotion* clBikeModel::getMotion(int index) const
{
    return index >= 0 && index < m_motion_count ? m_motions[index] : nullptr;
}

float clBikeModel::sink1G_() const { return m_status != nullptr ? m_status->sink_1G : 0.0f; }

void clBikeModel::setRiderPosition()
{
    clDrawObject* rider = getRider();
    // While a crash has the rider detached, his matrix keeps the last seat pose, and draw() goes
    // on using it under m_matrix.
    if (rider == nullptr || !m_rider_attached || m_seat == nullptr) {
        return;
    }
    m_seat->getModelMatrix(*rider->getMatrix());
}

void clBikeModel::setHandleAngle(float steer)
{
    // The angle is kept for stepHandleLayer_. The full setupRider poses the handlebar again at its
    // end, so this call has to come before it to count in the same frame.
    m_handle_angle = steer * 0.4f * (m_status != nullptr ? m_status->drawHandleAngle : 0.0f);
    poseHandle_(m_handle_angle);
}

void clBikeModel::poseHandle_(float angle)
{
    if (m_handle != nullptr) {
        TurnInPlace(m_handle, RY(angle), m_handle_rest);
    }
}

// Traffic-car models have no tyre factor: their tyres do not turn.
void clBikeModel::rotateTire_(clMatrix44f* part, const std::array<float, 5>& factor, float d, bool scroll)
{
    if (m_type < 0 || m_type >= static_cast<int>(factor.size())) {
        return;
    }
    // The turn is limited per call. For type 1 a d of 1 gives 0.7, cut to 0.5934; a d of 0.5 gives
    // 0.35 and passes unchanged.
    const float angle = std::clamp(d * factor[m_type], -TIRE_MAX, TIRE_MAX);
    if (part != nullptr) {
        // The current matrix serves as the base here, not a rest copy, so the turns of successive
        // calls add up.
        TurnInPlace(part, RX(angle), *part);
    }
    // The front tyre stops here; if it went on, the one scroll value would advance twice a frame.
    if (!scroll) {
        return;
    }
    // One call may move the scroll by up to 3.6: it wraps by whole turns, not by one.
    m_tire_scroll += angle * TIRE_SCROLL;
    // Subtracting the floor keeps the value from 0 up to 1 in both directions: 3.56 becomes 0.56
    // and -0.25 becomes 0.75.
    m_tire_scroll -= std::floor(m_tire_scroll);
    if (m_scroll_material != nullptr) {
        m_scroll_material->m_texture_matrix[13] = m_tire_scroll;
    }
}

void clBikeModel::rotateFrontTire(float d) { rotateTire_(m_ftire, tire_front, d, false); }
void clBikeModel::rotateRearTire(float d) { rotateTire_(m_rtire, tire_rear, d, true); }

void clBikeModel::setRearSus(float degrees)
{
    m_sarm_angle = degrees;
    if (m_sarm != nullptr) {
        TurnInPlace(m_sarm, RX(Radians(degrees)), m_sarm_rest);
    }
}

void clBikeModel::poseRoot_(float degrees, float lift)
{
    if (m_root != nullptr) {
        TurnInPlace(m_root, RX(Radians(degrees)), m_root_rest);
        // TurnInPlace has just put the rest height back, so the new height must be written after
        // it.
        m_root->m[13] = m_root_rest.m[13] + lift - sink1G_();
    }
}

// The overloads below all end here. Front moves the fork along its height, rear is the swing arm's
// angle in degrees, and pitch turns the root with its sign reversed. The sink under 1G is taken
// off with a different factor for each part.
void clBikeModel::setSus(float front, float rear, float pitch)
{
    const float g = sink1G_();
    poseRoot_(-pitch, 0.0f);
    // With a front of 3 and a sink of 0.2 the offset is (3 - 1) * 0.2 = 0.4, or 0.3 for the
    // motard; the fork's height is its rest less that.
    m_fork_offset = (front - 5.0f * g) * (m_type == BIKE_MODEL_MOTARD ? 0.15f : 0.2f);
    if (m_ffork != nullptr) {
        m_ffork->m[13] = m_fork_rest - m_fork_offset;
    }
    setRearSus(rear - 13.0f * g);
}

void clBikeModel::stepBumps_(const stSusInput& in)
{
    // A wheel off the ground adds its gap on each call up to 3, and on the ground the value runs
    // out: gaps of 1 give 1, 2, 3, 3, then 2.4, 1.8 and so on. The rear loses only 0.4 a call, so
    // it settles later than the front.
    m_bump_front =
        in.gap_front > 0.0f ? std::min(m_bump_front + in.gap_front, 3.0f) : std::max(m_bump_front - 0.6f, 0.0f);
    m_bump_rear = in.gap_rear > 0.0f ? std::min(m_bump_rear + in.gap_rear, 3.0f) : std::max(m_bump_rear - 0.4f, 0.0f);
}

// A landing bounce: up to `top`, down to `bottom`, back to 0; at rest it keeps `rest`.
void clBikeModel::stepBounce_(float gapRear, float top, float bottom, float rest)
{
    // The call that sees the rear gap only changes the state; the climb starts on the next one,
    // from whatever rest value was held. With a top of 4 and a bottom of -2 the fall takes about
    // twelve calls. New gaps are ignored until the state is 0 again.
    switch (m_bounce_state) {
    case 0:
        if (gapRear > 0.0f) {
            m_bounce_state = 1;
        } else {
            m_bounce = rest;
        }
        break;
    case 1:
        m_bounce += 0.8f;
        m_bounce_state = m_bounce >= top ? 2 : 1;
        break;
    case 2:
        m_bounce -= 0.5f;
        m_bounce_state = m_bounce <= bottom ? 3 : 2;
        break;
    default:
        m_bounce += 0.3f;
        if (m_bounce >= 0.0f) {
            m_bounce = 0.0f;
            m_bounce_state = 0;
        }
        break;
    }
}

void clBikeModel::stepWobble_(float lean)
{
    // Starting above 0.5 and leaving below 0.4 keeps a lean hovering near one limit from flipping
    // the state. After a lean of 0.39 the value drops from 0.78 by 0.7 a call to -3.42, then
    // climbs by 0.3 and is set to exactly 0. A new lean is not looked at until then.
    switch (m_wobble_state) {
    case 0:
        m_wobble_state = lean > 0.5f ? 1 : 0;
        break;
    case 1:
        m_wobble = lean * 2.0f;
        m_wobble_state = lean < 0.4f ? 2 : 1;
        break;
    case 2:
        m_wobble -= 0.7f;
        m_wobble_state = m_wobble <= -3.0f ? 3 : 2;
        break;
    default:
        m_wobble += 0.3f;
        if (m_wobble >= 0.0f) {
            m_wobble = 0.0f;
            m_wobble_state = 0;
        }
        break;
    }
}

// The front lifts under throttle, dips under brakes and settles when neither acts.
// `riseLimit` is the share of the throttle the lift stops at.
void clBikeModel::stepPitch_(const stSusInput& in, bool dip, float brakeThreshold, float riseLimit)
{
    // Slow running or a closed throttle allows the next lift; without it the front would rise only
    // once.
    if (in.speed <= 2.0f || in.throttle <= 0.4f) {
        m_pitch_rise = true;
    }
    const float d = m_dip_speed - in.speed;
    // The depth is the speed lost since the last call, capped at 1.2, and 0.3 of it is applied
    // each time. A steady loss of 0.5 gives -0.15, -0.3, -0.45, then -0.5.
    if (dip && d > 0.12f) {
        const float depth = std::min(d, 1.2f);
        if (m_pitch > -depth) {
            m_pitch = std::max(m_pitch - depth * 0.3f, -depth);
        }
        m_pitch_rise = true;
    }
    // Brakes are tested first, so they win when throttle is given as well.
    if (in.speed > 2.0f && in.brake > brakeThreshold) {
        if (m_pitch > -in.brake) {
            m_pitch = std::max(m_pitch - in.brake * 0.2f, -in.brake);
        }
        m_pitch_rise = true;
    } else if (in.speed > 2.0f && in.throttle > 0.4f) {
        // At full throttle with a limit of 0.8 the pitch gains 0.11 a call; the eighth call would
        // reach 0.88, is cut to 0.8, and starts the hold.
        if (m_pitch_rise && m_pitch < in.throttle) {
            m_pitch += in.throttle * 0.11f;
            if (m_pitch > in.throttle * riseLimit) {
                m_pitch = in.throttle * riseLimit;
                m_pitch_rise = false;
                m_pitch_hold = true;
                m_pitch_hold_count = 0;
            }
        } else if (m_pitch_hold) {
            if (m_pitch > 0.7f) {
                m_pitch = std::max(m_pitch - 0.05f, 0.7f);
            }
            // The hold lasts as long as speed keeps growing. Eleven calls in a row without a gain
            // end it, and the pitch then falls by 0.1 a call to 0.
            m_pitch_hold_count = in.speed > m_pitch_speed ? 0 : m_pitch_hold_count + 1;
            m_pitch_hold = m_pitch_hold_count <= 10;
        } else {
            m_pitch = std::max(m_pitch - 0.1f, 0.0f);
        }
    } else {
        m_pitch = m_pitch > 0.0f ? std::max(m_pitch - 0.1f, 0.0f) : std::min(m_pitch + 0.05f, 0.0f);
    }
    // Both speeds are for comparison with the next call, so they are stored last, and the rules
    // expect one call per frame.
    m_pitch_speed = in.speed;
    m_dip_speed = in.speed;
}

void clBikeModel::setSus(const clPlayerBike* bike)
{
    const stSusInput in{bike->getSpeed(),    std::fabs(bike->getDrawAngle()),
                        bike->getThrottle(), bike->getBrake(),
                        bike->getGapFront(), bike->getGapRear()};
    m_lean_term = in.lean * 1.2f;
    m_vibration = (m_vibration + 1) % static_cast<int>(P1.size());
    // The stronger of the lean tremble and the speed tremble is used, not their sum. At index 10 a
    // lean of 0.5 gives 0.5 and a speed of 200 gives 0.84, so v is 0.84. It goes to the rear only.
    const float v = std::max(in.lean * P1[m_vibration] * 0.2f, std::fabs(in.speed * 0.003f) * P2[m_vibration] * 0.35f);
    stepBumps_(in);
    stepBounce_(in.gap_rear, in.speed * 0.01f, -in.speed * 0.005f, 0.0f);
    stepWobble_(in.lean);
    stepPitch_(in, true, 0.1f, 0.8f);
    // The steps above have already run, so the bounce, wobble and pitch move on during the hold
    // and the pose picks up their current values afterwards.
    if (m_landing_hold) {
        setSus(0.0f, m_landing_value, 0.0f);
        return;
    }
    const float p = m_pitch, t = m_lean_term, b = m_bounce, w = m_wobble;
    setSus(w * 0.9f + p * 5.0f - m_bump_front + b * 0.9f, -6.0f * p - t - m_bump_rear - 0.9f * b - w + v,
           0.6f * (-4.0f * p - t - b));
}

// A rival brakes in the pose only while it holds back; its bounce at rest trembles with
// the speed.
void clBikeModel::setSus(const clEnemy* bike)
{
    constexpr float KMH_PER_UNIT = 21.421488f;
    const bool holding = bike->m_slow_cnt >= 1;
    const stSusInput in{bike->m_abs_spd * KMH_PER_UNIT, std::fabs(bike->m_handle), holding ? 0.0f : 1.0f,
                        holding ? 1.0f : 0.0f,          bike->m_gap_front,         bike->m_gap_rear};
    m_lean_term = in.lean * 6.0f;
    m_vibration = (m_vibration + 1) % static_cast<int>(Q.size());
    const float v1 = in.lean > 0.5f ? in.lean * Q[m_vibration] * 0.04f : 0.0f;
    // The rear shake runs against the body's: a lean of 0.6 with a table value of 6 gives 0.144
    // for v1 and -0.475 for v2.
    const float v2 = v1 * -3.3f;
    stepBumps_(in);
    // At rest the bounce follows the table in proportion to speed; at 330 a value of 6 gives 0.6.
    stepBounce_(in.gap_rear, 4.0f, -2.0f, Q[m_vibration] * 0.1f * in.speed / 330.0f);
    stepWobble_(in.lean);
    stepPitch_(in, false, 0.05f, 1.0f);
    const float p = m_pitch, t = m_lean_term, b = m_bounce, w = m_wobble;
    setSus(0.9f * w + 5.0f * p - m_bump_front + 0.9f * b, v2 - 5.0f * p - t - m_bump_rear - 0.9f * b - 0.9f * w,
           -5.0f * p - t - v1 - b - w);
}

// A keyframed bike has no brake and no ground under its wheels; its landing bounce keeps
// whatever value it has.
void clBikeModel::setSus(const clFrameBike* bike)
{
    const stSusInput in{bike->getSpeed(), std::fabs(bike->getLean()), bike->getAccel(), 0.0f, 0.0f, 0.0f};
    m_lean_term = in.lean * 6.0f;
    m_vibration = (m_vibration + 1) % static_cast<int>(Q.size());
    const float v1 = in.lean > 0.5f ? in.lean * Q[m_vibration] * 0.06f : 0.0f;
    const float v2 = v1 * -2.3f;
    m_bump_front = 0.0f;
    m_bump_rear = 0.0f;
    // The brake is 0 and the test is a strict greater-than, so a threshold of 0 never enters the
    // braking branch.
    stepPitch_(in, false, 0.0f, 1.0f);
    const float p = m_pitch, t = m_lean_term, b = m_bounce;
    setSus(5.0f * p + 0.9f * b, v2 - 5.0f * p - t - 0.9f * b, -5.0f * p - t - v1 - b);
}

void clBikeModel::setAlpha(float alpha)
{
    for (clDrawObject* object : {m_bike_object.get(), m_rider_object.get(), m_rider_object2}) {
        if (object != nullptr) {
            object->m_alpha = alpha;
        }
    }
}

void clBikeModel::setPlayerFlg(bool on)
{
    m_player = on;
    if (m_crash != nullptr) {
        m_crash->m_player = on;
    }
}

void clBikeModel::setViewMode(bool on)
{
    // m_view is what draw() tests and setWipe overrides during a crash; m_view2 remembers this
    // choice so that it can be restored.
    m_view = on;
    m_view2 = on;
}

namespace {

void DrawUnder(const clMatrix44f& matrix, clDrawObject* object, bool flag)
{
    // Returning before the push keeps the matrix stack balanced when there is nothing to draw.
    if (object == nullptr) {
        return;
    }
    glpackPushMatrix();
    glpackMultMatrixf(matrix.m);
    object->draw(flag, true, 0.0f, 0.0f);
    glpackPopMatrix();
}

}  // namespace

void clBikeModel::draw(bool queue_translucent)
{
    // The player's own model is hidden unless the view is on.
    if (m_type < 0 || (m_player && !m_view)) {
        return;
    }
    if (m_wipe_stage == 0) {
        DrawUnder(m_matrix, m_bike_object.get(), queue_translucent);
    } else {
        DrawUnder(m_crash_matrix, m_bike_object.get(), queue_translucent);
    }
    // Attached, the rider rides under the bike's matrix; detached during a crash he
    // stays where the physics body is while the bike tumbles apart.
    DrawUnder(m_matrix, getRider(), queue_translucent);
}

void clBikeModel::setWipe(bool start, clVector3d /*crashVector*/, clVector3d force)
{
    // Bits 12 to 16, the same value as RESULTS beside the rider's layers, and the two must stay
    // equal. Once a result pose is requested, a crash neither starts nor advances.
    constexpr std::uint32_t RESULTS = 0x1F000;
    if ((m_action & RESULTS) != 0) {
        return;
    }
    // This reads the stage before the call changes it, so a crash shows the player's bike from the
    // following call, and the chosen view returns one call after the crash ends.
    m_view = m_wipe_stage != 0 && !m_view2 ? true : m_view2;
    if (start && m_wipe_stage == 0) {
        startWipe_(force);
    }
    if (m_wipe_stage != 0) {
        stepWipe_();
    }
}

void clBikeModel::startWipe_(const clVector3d& force)
{
    m_wipe_stage = 1;
    m_wipe_frame = 0;
    m_wheelie_angle = 0.0f;
    m_wheelie_speed = 0.0f;
    m_wheelie_state = WHEELIE_IDLE;
    m_wipe_count = DEF_WIPE_WIPE_TIME;
    if (m_crash != nullptr) {
        // The throw is mostly sideways with a capped lift. A force of (30, 0, 40) has length 50,
        // so its lift of 5 is cut to 2 and the result is (12, 2, 6).
        m_crash->start(m_matrix,
                       {force.x * 0.4f, std::min(force.length() * 0.1f, 2.0f) + force.y * 0.2f, force.z * 0.15f});
    }
}

// Stage 1 lasts 33 frames and stage 2 five; stage 3 counts the crash counter down.
void clBikeModel::stepWipe_()
{
    constexpr std::array<int, 3> STAGE_FRAMES{0, 33, 5};
    m_rider_attached = false;
    // The request is repeated on each step, so the crash bit is set again even if the layer code
    // has dropped it.
    setRiderAction(RIDER_CRASH);
    if (m_crash != nullptr) {
        m_crash->update();
        m_crash_matrix = m_crash->m_matrix;
    }
    if (m_wipe_stage < 3) {
        if (++m_wipe_frame >= STAGE_FRAMES[m_wipe_stage]) {
            ++m_wipe_stage;
            m_wipe_frame = 0;
        }
        return;
    }
    // The call that starts the crash is already the first frame of stage 1, so the countdown
    // begins on call 39.
    if (--m_wipe_count <= 0) {
        m_wipe_count = 0;
        m_rider_attached = true;
        // Release is accepted only while the crash bit is set, which the request above has ensured
        // within this same call.
        setRiderAction(RIDER_RELEASE);
        m_wipe_stage = 0;
    }
}
