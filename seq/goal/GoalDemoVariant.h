#pragma once

#include <array>
#include <vector>

#include "common/math/stVector3.h"

// What sets the four goal scenes apart: their tables and the steps the shared scene
// (clGoalDemoScene) takes or leaves out. A scene is one of the constants below.
struct stGoalDemoVariant {
    static constexpr int BIKE_TYPES = 5;
    static constexpr int COURSES = 5;
    static constexpr int SLOTS = 3;
    // An event the variant has no frame for.
    static constexpr int NONE = -1;

    // How the scene's bikes are held back or let go.
    enum emSpeedRule {
        // Held at 60 until the release, then the front bike to 200, the rest to 60; a
        // third bike (the guest) held until its own release, then to 200.
        SPEED_RACE,
        // To 200 after the release only after a win, else 60 the whole ride.
        SPEED_BATTLE,
        // 100 until the release, then 200.
        SPEED_PLAIN,
    };

    int bikes;
    int activeRivals;
    // By bike type and outcome (0 a win).
    std::array<std::array<int, 2>, BIKE_TYPES> accelFrame;
    // The timeline's points: the first is A plus the first step, each next one the one
    // before plus its step.
    std::vector<int> frameOffset;
    // The end frame: A plus the outcome's value, or, with none, the last point plus
    // `endAfterLast`.
    std::array<int, 2> endFrame;
    int endAfterLast;
    // Which timeline point each event falls on (NONE: never).
    int swayOffPoint;
    int releasePoint;
    int burningPoint;
    int guestReleasePoint;
    int resistPoint;
    int gazePoint;
    std::array<int, COURSES> demoPoint;
    // Two-bike scenes: each slot's rider action by bike type and the scene frame it is
    // given at. One-bike scenes give the bike `winAction` or `lossAction` before the ride.
    std::array<std::array<int, BIKE_TYPES>, SLOTS> actionList;
    std::array<int, SLOTS> actionFrame;
    int winAction;
    int lossAction;
    // Start offsets in the start frame (side, up, forward) by bike slot.
    std::array<stVector3, SLOTS> revisePos;
    // The camera's offsets in the followed bike's frame, by the player's slot.
    std::array<stVector3, 2> camPos;
    std::array<stVector3, 2> camGaze;
    // After a loss the player rides slot 1 behind the course rival.
    bool playerBehindAfterLoss;
    // The scene marks the race as the player's and at the goal.
    bool markGoal;
    // The player's model in the chosen colour, else colour 1.
    bool chosenColour;
    // The driven bike takes the player's bike data.
    bool setBikeType;
    // The bike is posed on the ground by the rival logic.
    bool demoPosture;
    emSpeedRule speed;
    // The burning-turn pose only after a win.
    bool burningOnlyAfterWin;
    // The rider's motion slows after the release in the race scenes; 1 throughout else.
    bool riderSlows;
    // The course rival's message at frame 0 and the place voice at frame 60.
    bool message;
    // The music fades out 60 frames before the end.
    bool musicFade;
    // The camera lets go of the bike only after a win.
    bool cameraOnlyAfterWin;
    // The result display's bonus part and 120 frames follow the ride.
    bool bonus;
    // The bikes and the camera move during the fades, else the fades only wait.
    bool stepInFades;
    // The scene frame counts up before the frame's bike step rather than after it.
    bool countFirst;
    // The battle scene: after a won linked battle the cabinet leaves its battle.
    bool clearsBattle;
    int cutInAnchor;
    // Only the race scenes step the cut-in.
    bool updatesCutIn;
    // The passes the scene leaves out in light mode (nsRaceLightMode).
    unsigned lightCuts;
};

// The computed frames of one scene for one bike type and outcome; NONE where the variant
// has no such event.
struct stGoalDemoTimeline {
    int accel = 0;
    int swayOff = stGoalDemoVariant::NONE;
    int release = stGoalDemoVariant::NONE;
    int burning = stGoalDemoVariant::NONE;
    int guestRelease = stGoalDemoVariant::NONE;
    int resist = stGoalDemoVariant::NONE;
    int gaze = stGoalDemoVariant::NONE;
    int end = 0;
};

// `bikeType` 0..4 (others are held to it), `won`: the player finished first.
stGoalDemoTimeline MakeGoalDemoTimeline(const stGoalDemoVariant& variant, int bikeType, bool won);

namespace nsGoalDemo {
// After a single race.
extern const stGoalDemoVariant SINGLE;
// After a single race that a linked player joined.
extern const stGoalDemoVariant INTRUDE;
// After a linked battle.
extern const stGoalDemoVariant BATTLE;
// The plain one-bike scene.
extern const stGoalDemoVariant PLAIN;
}  // namespace nsGoalDemo
