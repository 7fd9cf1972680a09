/*
 * Holds the constant tables of the goal scenes and turns one of them into absolute frame numbers.
 * MakeGoalDemoTimeline takes the acceleration frame for the bike type and outcome, adds up the
 * steps into points and looks each event up by its point index. Two scenes are written out in
 * full; the other two copy one of those and change what differs, so an edit to a base scene can
 * reach its copy too.
 */
#include "seq/goal/GoalDemoVariant.h"

#include <algorithm>

#include "seq/race/RaceLightMode.h"

namespace {

constexpr int N = stGoalDemoVariant::NONE;
constexpr std::array<std::array<int, 2>, stGoalDemoVariant::BIKE_TYPES> RACE_ACCEL = {
    {{140, 140}, {140, 220}, {200, 140}, {140, 150}, {180, 140}}};
constexpr std::array<std::array<int, 2>, stGoalDemoVariant::BIKE_TYPES> BATTLE_ACCEL = {
    {{140, 140}, {140, 140}, {200, 200}, {140, 140}, {180, 180}}};
constexpr std::array<std::array<int, stGoalDemoVariant::BIKE_TYPES>, stGoalDemoVariant::SLOTS> RACE_ACTIONS = {
    {{5, 5, 5, 13, 3}, {12, 12, 12, 12, 12}, {12, 12, 12, 12, 12}}};
constexpr std::array<std::array<int, stGoalDemoVariant::BIKE_TYPES>, stGoalDemoVariant::SLOTS> NO_ACTIONS = {};
// Indices into the course's centre line; the one-bike scenes start three points further on, in
// course 0 only.
constexpr std::array<int, stGoalDemoVariant::COURSES> RACE_POINTS = {125, 115, 68, 15, 68};
constexpr std::array<int, stGoalDemoVariant::COURSES> ONE_BIKE_POINTS = {128, 115, 68, 15, 68};
constexpr std::array<stVector3, stGoalDemoVariant::SLOTS> REVISE_POS = {
    {{0.0f, 0.0f, 0.0f}, {-25.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -20.0f}}};
constexpr stVector3 CAM_POS_BEHIND = {17.153448f, 10.0f, -20.65812f};
constexpr std::array<stVector3, 2> RACE_GAZE = {{{-1.475674f, 10.3508f, 5.213065f}, {6.475674f, 7.35081f, 3.213065f}}};
constexpr stVector3 BATTLE_POS = {25.153448f, 10.0f, -17.65812f};
constexpr stVector3 BATTLE_GAZE = {-1.475674f, 10.35f, 5.213065f};
constexpr stVector3 PLAIN_POS = {25.153448f, 1.0f, -17.65812f};
constexpr stVector3 PLAIN_GAZE = {-1.475674f, 7.35081f, 5.213065f};
constexpr int WIN_ACTION = 13;
constexpr int LOSS_ACTION = 12;

// NONE passes through, so an event without a point keeps NONE as its frame; any other index must
// be below the number of steps.
int Point(const std::vector<int>& points, int index)
{
    return index == N ? N : points[static_cast<std::size_t>(index)];
}

}  // namespace

stGoalDemoTimeline MakeGoalDemoTimeline(const stGoalDemoVariant& variant, int bikeType, bool won)
{
    const int outcome = won ? 0 : 1;
    const auto& accel = variant.accelFrame[static_cast<std::size_t>(std::clamp(bikeType, 0, 4))];
    stGoalDemoTimeline t;
    t.accel = accel[static_cast<std::size_t>(outcome)];
    std::vector<int> points;
    int at = t.accel;
    // For SINGLE with bike type 0 and a win, A is 140 and the steps -20, 60, 15, 90, 50 give the
    // points 120, 180, 195, 285 and 335.
    for (int step : variant.frameOffset) {
        at += step;
        points.push_back(at);
    }
    t.swayOff = Point(points, variant.swayOffPoint);
    t.release = Point(points, variant.releasePoint);
    t.burning = Point(points, variant.burningPoint);
    t.guestRelease = Point(points, variant.guestReleasePoint);
    t.resist = Point(points, variant.resistPoint);
    t.gaze = Point(points, variant.gazePoint);
    // SINGLE ends at 140 + 185 = 325 in that case, BATTLE 5 after its last point, at 340. The
    // second form reads back(), so such a variant needs at least one step.
    t.end = variant.endAfterLast == N ? t.accel + variant.endFrame[static_cast<std::size_t>(outcome)]
                                      : points.back() + variant.endAfterLast;
    return t;
}

namespace nsGoalDemo {

const stGoalDemoVariant SINGLE = {
    .bikes = 2,
    .activeRivals = 2,
    .accelFrame = RACE_ACCEL,
    .frameOffset = {-20, 60, 15, 90, 50},
    .endFrame = {185, 145},
    .endAfterLast = N,
    .swayOffPoint = 0,
    .releasePoint = 1,
    .burningPoint = 2,
    .guestReleasePoint = N,
    .resistPoint = 3,
    .gazePoint = 4,
    .demoPoint = RACE_POINTS,
    .actionList = RACE_ACTIONS,
    .actionFrame = {0, 60, 60},
    .winAction = N,
    .lossAction = N,
    .revisePos = REVISE_POS,
    .camPos = {{{25.153448f, 10.0f, -17.65812f}, CAM_POS_BEHIND}},
    .camGaze = RACE_GAZE,
    .playerBehindAfterLoss = true,
    .markGoal = true,
    .chosenColour = true,
    .setBikeType = true,
    .demoPosture = true,
    .speed = stGoalDemoVariant::SPEED_RACE,
    .burningOnlyAfterWin = false,
    .riderSlows = true,
    .message = true,
    .musicFade = true,
    .cameraOnlyAfterWin = true,
    .bonus = false,
    .stepInFades = true,
    .countFirst = false,
    .clearsBattle = false,
    .cutInAnchor = 0,
    .updatesCutIn = true,
    .lightCuts = nsRaceLightMode::GOAL,
};

// The single scene with the guest's bike behind, let go later, and the music cut at the
// end rather than faded.
static stGoalDemoVariant Intrude()
{
    stGoalDemoVariant v = SINGLE;
    v.bikes = 3;
    v.activeRivals = 3;
    // The extra step of 20 gives the guest its own point 3, which moves resist and gaze up one
    // index and 20 frames later; the end still counts from A. With A at 140 the release is 180 and
    // the guest's 215.
    v.frameOffset = {-20, 60, 15, 20, 90, 50};
    v.guestReleasePoint = 3;
    v.resistPoint = 4;
    v.gazePoint = 5;
    v.camPos[0] = {28.153448f, 10.0f, -23.65812f};
    v.chosenColour = false;
    v.musicFade = false;
    return v;
}
// Must stay below SINGLE: objects of one source file are initialised from top to bottom, and
// Intrude copies SINGLE. PLAIN needs BATTLE above it for the same reason.
const stGoalDemoVariant INTRUDE = Intrude();

// With countFirst set, the scene's loop passes over frameEvents_, so the action list and its
// frames are not consulted; the rider action comes from winAction or lossAction ahead of the ride.
const stGoalDemoVariant BATTLE = {
    .bikes = 1,
    .activeRivals = 1,
    .accelFrame = BATTLE_ACCEL,
    .frameOffset = {-20, 60, 15, 90, 50},
    .endFrame = {N, N},
    .endAfterLast = 5,
    .swayOffPoint = 0,
    .releasePoint = 1,
    .burningPoint = 2,
    .guestReleasePoint = N,
    .resistPoint = 3,
    .gazePoint = 4,
    .demoPoint = ONE_BIKE_POINTS,
    .actionList = NO_ACTIONS,
    .actionFrame = {N, N, N},
    .winAction = WIN_ACTION,
    .lossAction = LOSS_ACTION,
    .revisePos = REVISE_POS,
    .camPos = {{BATTLE_POS, BATTLE_POS}},
    .camGaze = {{BATTLE_GAZE, BATTLE_GAZE}},
    .playerBehindAfterLoss = false,
    .markGoal = false,
    .chosenColour = true,
    .setBikeType = true,
    .demoPosture = true,
    .speed = stGoalDemoVariant::SPEED_BATTLE,
    .burningOnlyAfterWin = true,
    .riderSlows = false,
    .message = false,
    .musicFade = false,
    .cameraOnlyAfterWin = false,
    .bonus = true,
    .stepInFades = false,
    .countFirst = true,
    .clearsBattle = true,
    .cutInAnchor = 1,
    .updatesCutIn = false,
    // The one-bike scenes keep their tyre marks in light mode.
    .lightCuts = nsRaceLightMode::GLOW_ONLY,
};

// The battle scene without the battle: the race's acceleration frames, a slower start,
// the bike on its own data and off the ground logic, a camera that never stops swaying.
static stGoalDemoVariant Plain()
{
    stGoalDemoVariant v = BATTLE;
    v.accelFrame = RACE_ACCEL;
    // Without the leading -20 step each remaining event's point index drops by one. With A at 140
    // the points are 200, 215, 305 and 355 and the end is 375, against a release at 180 and an end
    // at 340 in BATTLE.
    v.frameOffset = {60, 15, 90, 50};
    v.endAfterLast = 20;
    v.swayOffPoint = N;
    v.releasePoint = 0;
    v.burningPoint = 1;
    v.resistPoint = 2;
    v.gazePoint = 3;
    v.camPos = {{PLAIN_POS, PLAIN_POS}};
    v.camGaze = {{PLAIN_GAZE, PLAIN_GAZE}};
    v.chosenColour = false;
    v.setBikeType = false;
    v.demoPosture = false;
    v.speed = stGoalDemoVariant::SPEED_PLAIN;
    v.burningOnlyAfterWin = false;
    v.clearsBattle = false;
    return v;
}
const stGoalDemoVariant PLAIN = Plain();

}  // namespace nsGoalDemo
