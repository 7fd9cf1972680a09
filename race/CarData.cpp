/*
 * Builds the tuning records of five bikes for the courses, demo, tutorial and time attack, and
 * publishes them in pointer tables. A base torque curve and a gear spec give one scaled curve per
 * gear, the curves give engine rows, and a record joins a row array with handling, hit box and
 * tyre values. Rows point at curves and records point at rows, so those arrays need static storage
 * and are declared in that order. Bikes and courses are known by index alone, so every array here
 * must keep the same bike order and the same course order.
 */
#include "race/CarData.h"

#include <cstddef>

namespace nsCarData {

namespace {

// Fills the last used at_up_speed slot of each gear spec and the single-gear rows, where there is
// no higher gear. The highest real up speed in the specs is 278.
constexpr float TOP_GEAR_UP_SPEED = 999.9f;

// The word offsets the designers' sheet and the hit check rely on.
static_assert(offsetof(_st_car_status_, grip_limit) == 10 * 4);
// Words are 4 bytes, so this field sits at byte 92. Inserting, removing or resizing a field ahead
// of an asserted one stops the build here instead of silently shifting the data.
static_assert(offsetof(_st_car_status_, slide_type) == 23 * 4);
static_assert(offsetof(_st_car_status_, handle_angle) == 37 * 4);
static_assert(offsetof(_st_car_status_, bt_level) == 46 * 4);
static_assert(offsetof(_st_car_status_, crash_catena_max2) == 84 * 4);
static_assert(offsetof(_st_car_status_, idle) == 109 * 4);
static_assert(offsetof(_st_car_status_, hitData) == 122 * 4);
// From hitData at word 122 it is 21 words to here: four corners of three floats, three single
// floats and two vectors of three.
static_assert(offsetof(_st_car_status_, tire_pos) == 143 * 4);
static_assert(offsetof(_st_car_status_, side_probe) == 167 * 4);

// The first-gear torque curves of the five bikes; the other gears scale them.
constexpr std::array<stCurve, 14> NK_CURVE = {{
    {0.0f, 0.0f, 45.0f},
    {1000.0f, 3.111f, 55.0f},
    {2000.0f, 6.25f, 65.0f},
    {3000.0f, 9.361f, 65.0f},
    {4000.0f, 12.472f, 75.0f},
    {5000.0f, 15.583f, 90.0f},
    {6000.0f, 18.722f, 80.0f},
    {7000.0f, 21.833f, 75.0f},
    {8000.0f, 24.944f, 70.0f},
    {9000.0f, 28.056f, 45.0f},
    {10000.0f, 31.194f, 35.0f},
    {11000.0f, 34.333f, 25.0f},
    {12000.0f, 37.389f, 15.0f},
    {13000.0f, 39.861f, 10.0f},
}};
// The point count is part of the array type. GearRows takes it from there, but SingleRow gets it
// as a plain number, so a curve that gains or loses a point needs that number changed too.
constexpr std::array<stCurve, 15> SS_CURVE = {{
    {0.0f, 0.0f, 40.0f},
    {1000.0f, 2.9f, 48.0f},
    {2000.0f, 5.8f, 56.0f},
    {3000.0f, 8.7f, 60.0f},
    {4000.0f, 11.6f, 66.0f},
    {5000.0f, 14.5f, 72.0f},
    {6000.0f, 17.4f, 78.0f},
    {7000.0f, 20.3f, 84.0f},
    {8000.0f, 23.2f, 90.0f},
    {9000.0f, 26.1f, 94.0f},
    {10000.0f, 29.0f, 92.0f},
    {11000.0f, 31.9f, 85.0f},
    {12000.0f, 34.8f, 60.0f},
    {13000.0f, 37.6f, 35.0f},
    {14000.0f, 40.2f, 15.0f},
}};
// The points are 1500 apart here, not 1000 as in the other curves, so neither the step nor the
// number of points may be assumed equal between bikes.
constexpr std::array<stCurve, 8> BS_CURVE = {{
    {0.0f, 0.0f, 60.0f},
    {1500.0f, 5.0f, 70.0f},
    {3000.0f, 10.0f, 75.0f},
    {4500.0f, 15.0f, 72.0f},
    {6000.0f, 20.0f, 65.0f},
    {7500.0f, 25.0f, 50.0f},
    {9000.0f, 30.0f, 30.0f},
    {10500.0f, 34.5f, 12.0f},
}};
constexpr std::array<stCurve, 7> AM_CURVE = {{
    {0.0f, 0.0f, 70.0f},
    {1000.0f, 8.0f, 85.0f},
    {2000.0f, 16.0f, 90.0f},
    {3000.0f, 24.0f, 85.0f},
    {4000.0f, 32.0f, 70.0f},
    {5000.0f, 39.5f, 45.0f},
    {6000.0f, 46.5f, 20.0f},
}};
constexpr std::array<stCurve, 10> SM_CURVE = {{
    {0.0f, 0.0f, 55.0f},
    {1000.0f, 3.9f, 62.0f},
    {2000.0f, 7.8f, 70.0f},
    {3000.0f, 11.7f, 78.0f},
    {4000.0f, 15.6f, 82.0f},
    {5000.0f, 19.5f, 80.0f},
    {6000.0f, 23.4f, 72.0f},
    {7000.0f, 27.3f, 58.0f},
    {8000.0f, 31.2f, 38.0f},
    {9000.0f, 35.0f, 18.0f},
}};

// How a bike's gears differ: the speed ratio of each gear to the first, and the per-gear
// rows the designers set. A gear's curve is the first gear's with the speeds times its
// ratio and the force over its ratio squared, so the acceleration falls with the gear as
// a bike's does. Values between the first and the last gear run linearly.
struct stGearSpec {
    // Number of gears in use. Slots from count up to GEAR_MAX are zero in the arrays below, so
    // loops must stop at count; a ratio of zero would also be a divisor in GearCurves.
    int count;
    // The first entry is 1 in every spec, which makes the first gear's curve equal to the base
    // curve.
    float ratio[GEAR_MAX];
    float max_rpm[GEAR_MAX];
    float shift_up_rpm[GEAR_MAX];
    // Each gear's down speed lies below the up speed of the gear before it. The naked bike has 110
    // up from first and 70 down from second, which leaves a band where neither threshold is
    // crossed. Keep that gap when tuning, or the two thresholds overlap.
    float at_down_speed[GEAR_MAX];
    float at_up_speed[GEAR_MAX];
    float rev_down_speed[2];  // first and last gear
    float hl_rpm[2];
    float engine_brake[2];
};

constexpr stGearSpec NK_GEARS = {6,
                                 {1.0f, 1.36f, 1.75f, 2.1f, 2.45f, 2.75f},
                                 {12000.0f, 11500.0f, 11000.0f, 10500.0f, 10000.0f, 9700.0f},
                                 {2500.0f, 2200.0f, 2000.0f, 1900.0f, 1500.0f, 1300.0f},
                                 {0.0f, 70.0f, 112.0f, 155.0f, 190.0f, 228.0f},
                                 {110.0f, 150.0f, 195.0f, 230.0f, 270.0f, TOP_GEAR_UP_SPEED},
                                 {0.55f, 0.3f},
                                 {9000.0f, 3800.0f},
                                 {0.0025f, 0.008f}};
constexpr stGearSpec SS_GEARS = {6,
                                 {1.0f, 1.32f, 1.64f, 1.95f, 2.25f, 2.5f},
                                 {13000.0f, 12800.0f, 12500.0f, 12200.0f, 12000.0f, 11800.0f},
                                 {2600.0f, 2300.0f, 2100.0f, 1900.0f, 1700.0f, 1500.0f},
                                 {0.0f, 75.0f, 118.0f, 160.0f, 198.0f, 236.0f},
                                 {115.0f, 158.0f, 200.0f, 238.0f, 278.0f, TOP_GEAR_UP_SPEED},
                                 {0.6f, 0.32f},
                                 {10000.0f, 4500.0f},
                                 {0.002f, 0.007f}};
// With 115 up and 100 down, the band between the two gears is 15 wide, the narrowest in the five
// specs.
constexpr stGearSpec BS_GEARS = {2,
                                 {1.0f, 2.1f},
                                 {10000.0f, 9800.0f},
                                 {2500.0f, 2000.0f},
                                 {0.0f, 100.0f},
                                 {115.0f, TOP_GEAR_UP_SPEED},
                                 {0.5f, 0.35f},
                                 {7000.0f, 5000.0f},
                                 {0.003f, 0.006f}};
constexpr stGearSpec AM_GEARS = {4,
                                 {1.0f, 1.3f, 1.55f, 1.75f},
                                 {6000.0f, 5800.0f, 5600.0f, 5500.0f},
                                 {1200.0f, 1000.0f, 900.0f, 800.0f},
                                 {0.0f, 120.0f, 165.0f, 200.0f},
                                 {150.0f, 200.0f, 235.0f, TOP_GEAR_UP_SPEED},
                                 {0.45f, 0.3f},
                                 {4500.0f, 2500.0f},
                                 {0.004f, 0.009f}};
constexpr stGearSpec SM_GEARS = {5,
                                 {1.0f, 1.35f, 1.7f, 2.0f, 2.3f},
                                 {9000.0f, 8800.0f, 8600.0f, 8400.0f, 8200.0f},
                                 {1800.0f, 1600.0f, 1400.0f, 1200.0f, 1000.0f},
                                 {0.0f, 85.0f, 125.0f, 165.0f, 200.0f},
                                 {115.0f, 155.0f, 195.0f, 230.0f, TOP_GEAR_UP_SPEED},
                                 {0.5f, 0.3f},
                                 {7000.0f, 3500.0f},
                                 {0.003f, 0.0075f}};

// The single gear of the time-attack records (and of the big scooter's demo and tutorial
// records) spans the whole speed range like an automatic drive: the top gear's ratio,
// with a force that keeps 0.6 of the first gear's acceleration.
constexpr float SINGLE_GEAR_PULL = 0.6f;

// Carrying the length in the type lets the compiler reject a curve assigned to an array of another
// length.
template <std::size_t N>
using tCurve = std::array<stCurve, N>;
// Holds GEAR_MAX curves whatever the bike's gear count; those past the count stay blank and no row
// points at them.
template <std::size_t N>
using tGearCurves = std::array<tCurve<N>, GEAR_MAX>;

// Works on a copy, so the base curve can be scaled again for the next gear. Only speed and force
// change; the remaining column is shared by all gears of a bike.
template <std::size_t N>
constexpr tCurve<N> ScaledCurve(const tCurve<N>& base, float ratio, float forceScale)
{
    tCurve<N> curve = base;
    for (stCurve& point : curve) {
        point.speed *= ratio;
        point.force *= forceScale;
    }
    return curve;
}

template <std::size_t N>
constexpr tGearCurves<N> GearCurves(const tCurve<N>& base, const stGearSpec& gears)
{
    tGearCurves<N> curves{};
    for (int g = 0; g < gears.count; ++g) {
        const float ratio = gears.ratio[g];
        // For the naked bike's second gear the ratio is 1.36, so the point at 5000 goes from speed
        // 15.583 to about 21.19 and from force 90 to 90 / 1.8496, about 48.7.
        curves[g] = ScaledCurve(base, ratio, 1.0f / (ratio * ratio));
    }
    return curves;
}

template <std::size_t N>
constexpr tCurve<N> SingleCurve(const tCurve<N>& base, const stGearSpec& gears)
{
    const float ratio = gears.ratio[gears.count - 1];
    // Divides by the ratio once, not twice as GearCurves does. For the naked bike, with ratio
    // 2.75, a force of 90 becomes about 19.6, where its sixth gear has about 11.9; the speeds
    // reach as far as that gear's.
    return ScaledCurve(base, ratio, SINGLE_GEAR_PULL / ratio);
}

// Linear step from the first gear's value to the last gear's, with gear counted from 0. The naked
// bike's hl_rpm in second gear is 9000 + (3800 - 9000) * 1 / 5 = 7960. A count below 2 returns the
// first value, since count - 1 would otherwise divide by zero.
constexpr float Along(const float (&ends)[2], int gear, int count)
{
    return count < 2 ? ends[0]
                     : ends[0] + (ends[1] - ends[0]) * static_cast<float>(gear) / static_cast<float>(count - 1);
}

// The row of one gear. The limiter sits 500 rpm above the top of the throttle's range;
// linked battles use the same limits.
constexpr stEngine1 GearRow(const stCurve* curve, int count, const stGearSpec& gears, int g)
{
    const float maxRpm = gears.max_rpm[g];
    const float revRpm = maxRpm + 500.0f;
    // The values are matched to stEngine1 by position, so their order must follow its fields; two
    // swapped floats would still compile. The curve is kept as a pointer, not copied. With a
    // max_rpm of 12000, both limiter values come out as 12500.
    return stEngine1{curve,
                     count,
                     maxRpm,
                     1.0f,
                     0.05f,
                     0.5f,
                     gears.shift_up_rpm[g],
                     gears.at_down_speed[g],
                     gears.at_up_speed[g],
                     revRpm,
                     Along(gears.rev_down_speed, g, gears.count),
                     0.99f,
                     Along(gears.hl_rpm, g, gears.count),
                     Along(gears.engine_brake, g, gears.count),
                     maxRpm,
                     revRpm};
}

// The rows keep addresses inside the curves argument, so it must be a namespace-scope array and
// never a temporary. Rows past the gear count are left blank.
template <std::size_t N>
constexpr std::array<stEngine1, GEAR_MAX> GearRows(const tGearCurves<N>& curves, const stGearSpec& gears)
{
    std::array<stEngine1, GEAR_MAX> rows{};
    for (int g = 0; g < gears.count; ++g) {
        rows[g] = GearRow(curves[g].data(), static_cast<int>(N), gears, g);
    }
    return rows;
}

// The single gear: the first gear's limits, never shifting up.
constexpr stEngine1 SingleRow(const stCurve* curve, int count, const stGearSpec& gears)
{
    stEngine1 row = GearRow(curve, count, gears, 0);
    row.at_up_speed = TOP_GEAR_UP_SPEED;
    // The single curve is stretched to the top gear's ratio, so these two values come from the
    // last gear as well. The rest, such as max_rpm, hl_rpm and the down speed of 0, remain the
    // first gear's.
    row.rev_down_speed = gears.rev_down_speed[1];
    row.engine_brake = gears.engine_brake[1];
    return row;
}

// These are named objects, not intermediate results, because the engine rows below point into
// them.
constexpr tGearCurves<14> NK_GEAR_CURVES = GearCurves(NK_CURVE, NK_GEARS);
constexpr tGearCurves<15> SS_GEAR_CURVES = GearCurves(SS_CURVE, SS_GEARS);
constexpr tGearCurves<8> BS_GEAR_CURVES = GearCurves(BS_CURVE, BS_GEARS);
constexpr tGearCurves<7> AM_GEAR_CURVES = GearCurves(AM_CURVE, AM_GEARS);
constexpr tGearCurves<10> SM_GEAR_CURVES = GearCurves(SM_CURVE, SM_GEARS);

// The motard has no single curve: its time-attack record uses the full five-gear rows.
constexpr tCurve<14> NK_SINGLE_CURVE = SingleCurve(NK_CURVE, NK_GEARS);
constexpr tCurve<15> SS_SINGLE_CURVE = SingleCurve(SS_CURVE, SS_GEARS);
constexpr tCurve<8> BS_SINGLE_CURVE = SingleCurve(BS_CURVE, BS_GEARS);
constexpr tCurve<7> AM_SINGLE_CURVE = SingleCurve(AM_CURVE, AM_GEARS);

constexpr std::array<stEngine1, GEAR_MAX> NK_ENGINE = GearRows(NK_GEAR_CURVES, NK_GEARS);
constexpr std::array<stEngine1, GEAR_MAX> SS_ENGINE = GearRows(SS_GEAR_CURVES, SS_GEARS);
constexpr std::array<stEngine1, GEAR_MAX> BS_ENGINE = GearRows(BS_GEAR_CURVES, BS_GEARS);
constexpr std::array<stEngine1, GEAR_MAX> AM_ENGINE = GearRows(AM_GEAR_CURVES, AM_GEARS);
constexpr std::array<stEngine1, GEAR_MAX> SM_ENGINE = GearRows(SM_GEAR_CURVES, SM_GEARS);

// The number must equal the curve's length. The compiler does not check it, because the curve
// arrives as a bare pointer.
constexpr stEngine1 NK_SINGLE = SingleRow(NK_SINGLE_CURVE.data(), 14, NK_GEARS);
constexpr stEngine1 SS_SINGLE = SingleRow(SS_SINGLE_CURVE.data(), 15, SS_GEARS);
constexpr stEngine1 BS_SINGLE = SingleRow(BS_SINGLE_CURVE.data(), 8, BS_GEARS);
constexpr stEngine1 AM_SINGLE = SingleRow(AM_SINGLE_CURVE.data(), 7, AM_GEARS);

using tGearRows = std::array<stEngine1, GEAR_MAX>;

// Every course bike rides its own copy of its bike's gears and curves, so the design-sheet
// converter can patch one course's engine without touching another's or the demo's.
template <std::size_t N>
using tCourseCurves = std::array<tGearCurves<N>, COURSE_NUM>;

// The five copies are written out by hand. If COURSE_NUM grows, add one here, because missing
// entries would be filled with blank curves without an error.
template <std::size_t N>
constexpr tCourseCurves<N> CourseCurves(const tGearCurves<N>& curves)
{
    return {curves, curves, curves, curves, curves};
}

template <std::size_t N>
constexpr std::array<tGearRows, COURSE_NUM> CourseRows(const tCourseCurves<N>& curves, const stGearSpec& gears)
{
    std::array<tGearRows, COURSE_NUM> rows{};
    for (int course = 0; course < COURSE_NUM; ++course) {
        // Pairs each course's rows with that course's own curves. Passing one shared set here
        // would make a change to one course's curve show up in all of them.
        rows[course] = GearRows(curves[course], gears);
    }
    return rows;
}

ADJUSTMENT_CONST tCourseCurves<14> NK_COURSE_CURVES = CourseCurves(NK_GEAR_CURVES);
ADJUSTMENT_CONST tCourseCurves<15> SS_COURSE_CURVES = CourseCurves(SS_GEAR_CURVES);
ADJUSTMENT_CONST tCourseCurves<8> BS_COURSE_CURVES = CourseCurves(BS_GEAR_CURVES);
ADJUSTMENT_CONST tCourseCurves<7> AM_COURSE_CURVES = CourseCurves(AM_GEAR_CURVES);
ADJUSTMENT_CONST tCourseCurves<10> SM_COURSE_CURVES = CourseCurves(SM_GEAR_CURVES);

// Rows see a changed curve point at once, since they point at the curve. Limits such as max_rpm
// were copied from the gear spec, so they have to be changed in the row itself.
ADJUSTMENT_CONST std::array<tGearRows, COURSE_NUM> NK_COURSE_ENGINES = CourseRows(NK_COURSE_CURVES, NK_GEARS);
ADJUSTMENT_CONST std::array<tGearRows, COURSE_NUM> SS_COURSE_ENGINES = CourseRows(SS_COURSE_CURVES, SS_GEARS);
ADJUSTMENT_CONST std::array<tGearRows, COURSE_NUM> BS_COURSE_ENGINES = CourseRows(BS_COURSE_CURVES, BS_GEARS);
ADJUSTMENT_CONST std::array<tGearRows, COURSE_NUM> AM_COURSE_ENGINES = CourseRows(AM_COURSE_CURVES, AM_GEARS);
ADJUSTMENT_CONST std::array<tGearRows, COURSE_NUM> SM_COURSE_ENGINES = CourseRows(SM_COURSE_CURVES, SM_GEARS);

// The first index is the bike and the second the course, the reverse of CourseRecord's arguments.
// The elements point to non-const arrays, so the rows they refer to must be non-const too.
constexpr std::array<tGearRows, COURSE_NUM>* COURSE_ENGINES[BIKE_NUM] = {
    &NK_COURSE_ENGINES, &SS_COURSE_ENGINES, &BS_COURSE_ENGINES, &AM_COURSE_ENGINES, &SM_COURSE_ENGINES};

}  // namespace

// An alias, not a copy: a change made through it reaches CarStatusHighway_NK, whose engine pointer
// leads to the same rows. The reference binds only while GEAR_MAX is 6.
ADJUSTMENT_CONST std::array<stEngine1, 6>& nk_highway_engine_status = NK_COURSE_ENGINES[0];

namespace {

// The naked bike on HIGHWAY: words 0..36 are the same in every record.
constexpr _st_car_status_ NakedHighway()
{
    // Starts from a blank record, and Record then overwrites part of what is set here. Editing the
    // grip limit, handle angle, burning-turn marks, speeds, display limit, idle, wipe speeds, box
    // corners, weight or engine here changes no finished record; those come from BIKES,
    // COURSE_GRIP and Record's arguments. All other values are shared by every bike.
    _st_car_status_ r{};
    const float first[6] = {1.0f, 0.8f, 0.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        r.unused0[i] = first[i];
    }
    r.grip_carry_scale = 1.0f;
    r.unused7[0] = 1500.0f;
    r.unused7[1] = 300.0f;
    r.unused7[2] = 300.0f;
    r.grip_limit = 0.8f;
    // Not scaled with the course: where COURSE_GRIP lowers grip_limit to 0.72, this stays 0.016.
    r.grip_min = 0.016f;
    r.grip_up = 1.0f;
    r.grip_down = 1.0f;
    r.unused14[0] = 1.0f;
    r.unused14[1] = 15.0f;
    r.grip_keep = 1.0f;
    r.unused17[0] = 0.7f;
    r.unused17[1] = 45.0f;
    r.unused17[2] = 0.45f;
    r.speed_keep_front = 1.0f;
    r.speed_keep_back = 1.0f;
    r.unused22 = 2.0f;
    r.slide_type = 1;
    r.slide_carry = 0.00111111f;
    r.slide_angle = 12.0f;
    r.slide_return = 0.01f;
    r.slide_angle_max = 22.0f;
    r.slide_power = 0.012f;
    r.slide_steer_power = 2e-05f;
    r.slide_base = 0.1f;
    r.slide_scale = 0.003f;
    r.grip_align = 0.0026f;
    r.word33 = 0.0f;
    r.steer_speed_low = 210.0f;
    r.steer_speed_high = 290.0f;
    r.drift_accel_steer = 0.0f;

    r.handle_angle = 0.31f;
    r.draw_x_ang = 0.5f;
    r.draw_y_offs = 4.5f;
    r.draw_rool = 0.02f;
    r.draw_rool_offset = 1.0f;
    r.draw_rool_curve = 0.02f;
    r.draw_rool_offset_curve = 1.0f;
    r.hitMoveFront = 1.0f;
    r.hitMoveSide = 1.0f;
    // With two levels, the third point mark and third speed below are left at 0. The three-level
    // bikes fill them in BIKES.
    r.bt_level = 2;
    r.bt_max = 820;
    r.anglemin_1 = 0.15f;
    r.anglemax_1 = 0.5f;
    r.anglemax_2 = 0.7f;
    r.anglemax_3 = 1.1f;
    r.point_down = 5;
    r.tpoint_1 = 500;
    r.tpoint_2 = 800;
    r.tpoint_3 = 0;
    r.speed_1 = 302.0f;
    r.speed_2 = 320.0f;
    r.speed_3 = 0.0f;
    r.time_down = 12.0f;
    r.hit_down = 10.0f;
    r.wipe_speed = 42.0f;
    r.rpm_resist = 0.93f;
    r.wallSpeedRate = 0.97f;
    r.steerPlay = 0.0f;
    r.steer_brake = 0.25f;
    r.mue_accel_power = 0.52f;
    r.roll_delay = 1.0f;
    r.draw_roll = 0.85f;
    r.sink_1G = 0.3f;
    r.draw_curve = 0.0f;
    r.drawHandleAngle = 1.0f;
    // The two wall pairs trade speed against angle: 250 goes with 50, and the higher 260 with the
    // smaller 30.
    r.crash_wall_speed1 = 250.0f;
    r.crash_wall_angle1 = 50.0f;
    r.crash_wall_speed2 = 260.0f;
    r.crash_wall_angle2 = 30.0f;
    r.crash_other_car_speed1 = 200.0f;
    r.crash_other_car_speed2 = 220.0f;
    r.crash_enemy_speed1 = 170.0f;
    r.crash_enemy_speed2 = 250.0f;
    r.crash_catena_limit = 60;
    r.crash_catena_speed1 = 999.0f;
    r.crash_catena_max1 = 60;
    r.crash_catena_speed2 = 999.0f;
    r.crash_catena_max2 = 60;
    r.rollLimitWait = 1.0f;
    r.rool_drift = 1.0f;
    r.rool_drift_max = 1.0f;
    r.rool_effect = 0.7f;
    r.rool_draw_max = 60.0f;
    r.draw_rpm_max = 12000.0f;
    r.wipe_min_speed = 10.0f;
    r.wipe_brake = 0.01f;
    r.brake = 0.026f;
    r.draw_rpm_up = 380.0f;
    r.draw_rpm_down = 380.0f;
    r.sc_handle = 0.3f;
    r.sc_speed = 200.0f;
    r.sc_power = 0.15f;
    r.sc_speed_power = 1.0f;
    r.sc_up = 0.01f;
    r.sc_down = 0.06f;
    // The battle values repeat the five sc_ values above but are stored apart, so a change meant
    // for both modes has to be made twice.
    r.sc_handle_battle = 0.3f;
    r.sc_speed_battle = 200.0f;
    r.sc_power_battle = 0.15f;
    r.sc_up_battle = 0.01f;
    r.sc_down_battle = 0.06f;
    r.accel_hlevel = 0.35f;
    r.accel_hlevel_speed = 0.1f;
    r.idle = 1000.0f;
    r.easter_gear = 2;
    r.max_speed3 = 290.0f;
    r.centerLineAssist = 1.0f;
    r.cameraZOffset = 0.0f;
    r.draw_bank = 1.05f;
    r.mue_grip = 0.0f;
    r.mue_accel = 0.25f;
    r.force_scaler = 0.85f;
    r.easter_gear_battle = 2;
    r.wipe_speed_battle = 42.0f;
    r.tire_radius_front = 3.14f;
    r.tire_radius_rear = 3.14f;
    // Weight and corners are replaced per bike in Record; the other hit values stay the same for
    // all five.
    r.hitData =
        cchc::stHitData{{{0.88f, 0.0f, 9.5f}, {-0.88f, 0.0f, 9.5f}, {-0.88f, 0.0f, -5.0f}, {0.88f, 0.0f, -5.0f}},
                        10.0f,
                        16.0f,
                        0.5f,
                        {0.0002f, 0.98f, 0.0015f},
                        {0.0f, 0.0f, 0.0f}};
    // One point on each side, the positive x first, as with the first hit-box corner.
    r.side_probe[0] = {10.0f, 0.0f, 0.0f};
    r.side_probe[1] = {-10.0f, 0.0f, 0.0f};
    r.engine_status = NK_ENGINE.data();
    r.engine_num = 6;
    // Set in the base record, so every record built from it carries the same version.
    r.data_version = DATA_VERSION;
    return r;
}

// Where the five bikes differ from the naked one: handling, burning turn, display and
// crash recovery, top speed and hit box.
struct stBikeSpec {
    float handle_angle;
    // Gives the number of used entries in tpoint and speed: 2 for the first two bikes, whose third
    // entries are 0, and 3 for the others.
    int32_t bt_level;
    // Lies above the bike's last used tpoint in every row, for example 820 over 800 and 900 over
    // 850. Keep that order when moving a mark.
    int32_t bt_max;
    // Used marks rise from left to right, and so do the speeds paired with them.
    int32_t tpoint[3];
    float speed[3];
    // Entered separately from the gear spec and not derived from it: the super sports bike has
    // 14000 here against a first-gear max_rpm of 13000.
    float draw_rpm_max;
    float idle;
    float max_speed3;
    float wipe_speed;
    float front;  // hit box: front z, half width, rear z, weight
    float halfWidth;
    // Already negative, so Record uses it as it is. The naked bike's box runs from -5.0 to 9.5, a
    // length of 14.5.
    float rear;
    float weight;
};

// clang-format off
constexpr stBikeSpec BIKES[BIKE_NUM] = {
    {0.31f, 2, 820, {500, 800, 0},   {302.0f, 320.0f, 0.0f},   12000.0f, 1000.0f, 290.0f, 42.0f, 9.5f,  0.88f, -5.0f, 16.0f},
    {0.28f, 2, 840, {520, 820, 0},   {318.0f, 335.0f, 0.0f},   14000.0f, 1200.0f, 310.0f, 45.0f, 9.8f,  0.85f, -5.2f, 15.0f},
    {0.34f, 3, 900, {400, 620, 850}, {265.0f, 280.0f, 295.0f}, 10000.0f, 1500.0f, 250.0f, 40.0f, 10.5f, 1.1f,  -6.0f, 20.0f},
    {0.29f, 3, 900, {420, 650, 880}, {275.0f, 290.0f, 305.0f}, 6000.0f,  800.0f,  260.0f, 40.0f, 10.8f, 1.0f,  -6.2f, 22.0f},
    {0.36f, 3, 760, {380, 560, 740}, {285.0f, 300.0f, 315.0f}, 9000.0f,  1300.0f, 270.0f, 44.0f, 9.2f,  0.8f,  -4.8f, 13.0f},
};
// clang-format on

// The courses' grip: the snow of YUKIYAMA holds less, the factory floor a little less.
constexpr float COURSE_GRIP[COURSE_NUM] = {0.8f, 0.72f, 0.8f, 0.82f, 0.78f};

// Half distances from the bike's centre: the race tyres lie at x of plus or minus 3.21 and z of
// plus or minus 8.6, so 6.42 by 17.2 apart.
constexpr float TYRE_X = 3.21f;
constexpr float TYRE_Z_RACE = 8.6f;
// The demo, tutorial and time-attack records set the tyres further apart, which steadies
// the body.
constexpr float TYRE_Z_WIDE = 21.2f;

// Every record is made here: the naked bike's values first, then the overrides, in that order so
// that the base does not undo them. The gears argument must be the number of filled rows behind
// engine, at least 1.
constexpr _st_car_status_ Record(int bike, float grip, float tyreZ, const stEngine1* engine, int gears)
{
    _st_car_status_ r = NakedHighway();
    const stBikeSpec& b = BIKES[bike];
    r.grip_limit = grip;
    r.handle_angle = b.handle_angle;
    r.bt_level = b.bt_level;
    r.bt_max = b.bt_max;
    r.tpoint_1 = b.tpoint[0];
    r.tpoint_2 = b.tpoint[1];
    r.tpoint_3 = b.tpoint[2];
    r.speed_1 = b.speed[0];
    r.speed_2 = b.speed[1];
    r.speed_3 = b.speed[2];
    r.draw_rpm_max = b.draw_rpm_max;
    r.idle = b.idle;
    r.max_speed3 = b.max_speed3;
    r.wipe_speed = b.wipe_speed;
    r.wipe_speed_battle = b.wipe_speed;
    // Keeps the value below the number of gears: 2 for four, five or six gears, 1 for the
    // scooter's two, and 0 for a single gear.
    r.easter_gear = gears > 2 ? 2 : gears - 1;
    r.easter_gear_battle = r.easter_gear;
    // The corners go round the box: front +x, front -x, rear -x, rear +x. Exchanging two of them
    // would make the outline cross itself.
    r.hitData.corner[0] = {b.halfWidth, 0.0f, b.front};
    r.hitData.corner[1] = {-b.halfWidth, 0.0f, b.front};
    r.hitData.corner[2] = {-b.halfWidth, 0.0f, b.rear};
    r.hitData.corner[3] = {b.halfWidth, 0.0f, b.rear};
    r.hitData.weight = b.weight;
    const float zs[4] = {tyreZ, tyreZ, -tyreZ, -tyreZ};
    for (int i = 0; i < 4; ++i) {
        // Tyres alternate sides, unlike the corners: front +x, front -x, rear +x, rear -x. Index 2
        // is therefore the rear +x tyre but the rear -x corner.
        const stVector3 tyre{(i % 2 == 0) ? TYRE_X : -TYRE_X, 0.0f, zs[i]};
        r.tire_pos[i] = tyre;
        r.tire_pos2[i] = tyre;
    }
    // Only the address is stored, so changes to the engine rows are seen through the record
    // without rebuilding it.
    r.engine_status = engine;
    r.engine_num = gears;
    return r;
}

constexpr const stEngine1* ENGINES[BIKE_NUM] = {NK_ENGINE.data(), SS_ENGINE.data(), BS_ENGINE.data(), AM_ENGINE.data(),
                                                SM_ENGINE.data()};
constexpr int GEARS[BIKE_NUM] = {NK_GEARS.count, SS_GEARS.count, BS_GEARS.count, AM_GEARS.count, SM_GEARS.count};
// The motard's entry is its normal gear rows, which is why SINGLE_GEARS holds 5 for it and 1 for
// the others. Change the two arrays together.
constexpr const stEngine1* SINGLES[BIKE_NUM] = {&NK_SINGLE, &SS_SINGLE, &BS_SINGLE, &AM_SINGLE, SM_ENGINE.data()};
constexpr int SINGLE_GEARS[BIKE_NUM] = {1, 1, 1, 1, SM_GEARS.count};

constexpr _st_car_status_ CourseRecord(int course, int bike)
{
    // CourseRecord(1, 2), for example, takes grip 0.72, the race tyre spacing, and the scooter's
    // two gears from the second course's own rows.
    return Record(bike, COURSE_GRIP[course], TYRE_Z_RACE, (*COURSE_ENGINES[bike])[course].data(), GEARS[bike]);
}

// Demo and tutorial ride the race engines, but the big scooter on its single gear.
constexpr _st_car_status_ DemoRecord(int bike)
{
    constexpr int BIG_SCOOTER = 2;
    // The gear count of 1 must go with the single row, as only one row exists behind that pointer.
    // All bikes take the first course's grip of 0.8.
    return bike == BIG_SCOOTER ? Record(bike, COURSE_GRIP[0], TYRE_Z_WIDE, SINGLES[bike], 1)
                               : Record(bike, COURSE_GRIP[0], TYRE_Z_WIDE, ENGINES[bike], GEARS[bike]);
}

constexpr _st_car_status_ TimeAttackRecord(int bike)
{
    // For bike 4 this passes the five motard rows and a count of 5; the others get one row and a
    // count of 1.
    return Record(bike, COURSE_GRIP[0], TYRE_Z_WIDE, SINGLES[bike], SINGLE_GEARS[bike]);
}

// Named after course and bike: NK naked, SS super sports, BS big scooter, AM american,
// SM motard.
ADJUSTMENT_CONST _st_car_status_ CarStatusHighway_NK = CourseRecord(0, 0);
ADJUSTMENT_CONST _st_car_status_ CarStatusHighway_SS = CourseRecord(0, 1);
ADJUSTMENT_CONST _st_car_status_ CarStatusHighway_BS = CourseRecord(0, 2);
ADJUSTMENT_CONST _st_car_status_ CarStatusHighway_AM = CourseRecord(0, 3);
ADJUSTMENT_CONST _st_car_status_ CarStatusHighway_SM = CourseRecord(0, 4);
// These five share the lowest course grip, 0.72.
ADJUSTMENT_CONST _st_car_status_ CarStatusYukiyama_NK = CourseRecord(1, 0);
ADJUSTMENT_CONST _st_car_status_ CarStatusYukiyama_SS = CourseRecord(1, 1);
ADJUSTMENT_CONST _st_car_status_ CarStatusYukiyama_BS = CourseRecord(1, 2);
ADJUSTMENT_CONST _st_car_status_ CarStatusYukiyama_AM = CourseRecord(1, 3);
ADJUSTMENT_CONST _st_car_status_ CarStatusYukiyama_SM = CourseRecord(1, 4);
// Starts with the same values as the first course, both having grip 0.8, but points at its own
// engine rows.
ADJUSTMENT_CONST _st_car_status_ CarStatusHonmachi_NK = CourseRecord(2, 0);
ADJUSTMENT_CONST _st_car_status_ CarStatusHonmachi_SS = CourseRecord(2, 1);
ADJUSTMENT_CONST _st_car_status_ CarStatusHonmachi_BS = CourseRecord(2, 2);
ADJUSTMENT_CONST _st_car_status_ CarStatusHonmachi_AM = CourseRecord(2, 3);
ADJUSTMENT_CONST _st_car_status_ CarStatusHonmachi_SM = CourseRecord(2, 4);
// The highest course grip, 0.82.
ADJUSTMENT_CONST _st_car_status_ CarStatusWangan_NK = CourseRecord(3, 0);
ADJUSTMENT_CONST _st_car_status_ CarStatusWangan_SS = CourseRecord(3, 1);
ADJUSTMENT_CONST _st_car_status_ CarStatusWangan_BS = CourseRecord(3, 2);
ADJUSTMENT_CONST _st_car_status_ CarStatusWangan_AM = CourseRecord(3, 3);
ADJUSTMENT_CONST _st_car_status_ CarStatusWangan_SM = CourseRecord(3, 4);
ADJUSTMENT_CONST _st_car_status_ CarStatusFactory_NK = CourseRecord(4, 0);
ADJUSTMENT_CONST _st_car_status_ CarStatusFactory_SS = CourseRecord(4, 1);
ADJUSTMENT_CONST _st_car_status_ CarStatusFactory_BS = CourseRecord(4, 2);
ADJUSTMENT_CONST _st_car_status_ CarStatusFactory_AM = CourseRecord(4, 3);
ADJUSTMENT_CONST _st_car_status_ CarStatusFactory_SM = CourseRecord(4, 4);

// These point at the shared constant engine rows, not at a course's copy, so tuning a course
// engine leaves them as they are.
constexpr _st_car_status_ CarStatusDemo_NK = DemoRecord(0);
constexpr _st_car_status_ CarStatusDemo_SS = DemoRecord(1);
constexpr _st_car_status_ CarStatusDemo_BS = DemoRecord(2);
constexpr _st_car_status_ CarStatusDemo_AM = DemoRecord(3);
constexpr _st_car_status_ CarStatusDemo_SM = DemoRecord(4);

// Built by the same function as the demo records and equal to them in value, yet separate objects,
// so one set can be given other values later.
constexpr _st_car_status_ CarStatusTutorial_NK = DemoRecord(0);
constexpr _st_car_status_ CarStatusTutorial_SS = DemoRecord(1);
constexpr _st_car_status_ CarStatusTutorial_BS = DemoRecord(2);
constexpr _st_car_status_ CarStatusTutorial_AM = DemoRecord(3);
constexpr _st_car_status_ CarStatusTutorial_SM = DemoRecord(4);

constexpr _st_car_status_ CarStatusTimeAttack_NK = TimeAttackRecord(0);
constexpr _st_car_status_ CarStatusTimeAttack_SS = TimeAttackRecord(1);
constexpr _st_car_status_ CarStatusTimeAttack_BS = TimeAttackRecord(2);
constexpr _st_car_status_ CarStatusTimeAttack_AM = TimeAttackRecord(3);
constexpr _st_car_status_ CarStatusTimeAttack_SM = TimeAttackRecord(4);

}  // namespace

// One line per course and five bikes in each, in the index order used by CourseRecord. Nothing
// checks that a name sits in its proper slot, so a swapped entry would hand out another bike's
// data. The table holds addresses, so readers see changes made to the records.
const tCourseTable CarStatusCarDataList = {
    &CarStatusHighway_NK,  &CarStatusHighway_SS,  &CarStatusHighway_BS,  &CarStatusHighway_AM,  &CarStatusHighway_SM,
    &CarStatusYukiyama_NK, &CarStatusYukiyama_SS, &CarStatusYukiyama_BS, &CarStatusYukiyama_AM, &CarStatusYukiyama_SM,
    &CarStatusHonmachi_NK, &CarStatusHonmachi_SS, &CarStatusHonmachi_BS, &CarStatusHonmachi_AM, &CarStatusHonmachi_SM,
    &CarStatusWangan_NK,   &CarStatusWangan_SS,   &CarStatusWangan_BS,   &CarStatusWangan_AM,   &CarStatusWangan_SM,
    &CarStatusFactory_NK,  &CarStatusFactory_SS,  &CarStatusFactory_BS,  &CarStatusFactory_AM,  &CarStatusFactory_SM,
};

// Indexed by bike alone; these records do not vary with the course.
const tBikeTable CarStatusCarDataListDemo = {
    &CarStatusDemo_NK, &CarStatusDemo_SS, &CarStatusDemo_BS, &CarStatusDemo_AM, &CarStatusDemo_SM,
};

const tBikeTable CarStatusCarDataListTutorial = {
    &CarStatusTutorial_NK, &CarStatusTutorial_SS, &CarStatusTutorial_BS, &CarStatusTutorial_AM, &CarStatusTutorial_SM,
};

// The motard is the one entry here with more than one gear, so a reader should take the count from
// engine_num and not assume a single gear.
const tBikeTable CarStatusCarDataListTimeAttack = {
    &CarStatusTimeAttack_NK, &CarStatusTimeAttack_SS, &CarStatusTimeAttack_BS,
    &CarStatusTimeAttack_AM, &CarStatusTimeAttack_SM,
};

}  // namespace nsCarData
