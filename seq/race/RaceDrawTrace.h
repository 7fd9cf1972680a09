#pragma once

#include <functional>

// The race's drawing told step by step to one listener (a developer view or a test that
// follows the draw order), main thread only. Without a listener nothing is told.
namespace nsRaceDrawTrace {

enum enStep {
    STEP_MAP,           // a: the map's draw mask
    STEP_OBSTACLE,      // a: the obstacle model type bound
    STEP_FIGURE,        // a safety figure drawn
    STEP_RIVAL,         // a: the rival's index
    STEP_TRAFFIC_BIND,  // a, b: car type and colour; c: 1 when the pool bound a mesh
    STEP_TRAFFIC,       // a: the traffic slot drawn; b, c: its car type and colour
    STEP_PLAYER,
    STEP_FLIP,
    STEP_FADER,
    STEP_HUD,
    STEP_CUT_IN,
    STEP_GHOST_VIEW,  // a: the ghost slot whose bike's view matrix is set
    STEP_VIEW,        // a: 0 the race camera's view, 1 the player bike's, 2 the demo camera's
    STEP_FRUSTUM,
    STEP_GHOST_PASS,     // the ghost pass begins, the sequence buffer still bound
    STEP_GHOST,          // a: the ghost slot drawn into the ghost buffer
    STEP_GHOST_OVER,     // the ghost buffer laid over the picture
    STEP_EFFECT,         // a: the effect pass's mask; b: whose effects: -1 the player's, a ghost slot,
                         // 10 + a rival's index or 20 + a traffic slot
    STEP_SCREEN_EFFECT,  // a: the screen effect's draw mask, or FLIP_BLUR for its blur copy
    STEP_VEHICLE_GLOW,   // a: VEHICLE_TIRE_LINES, VEHICLE_BURNING_TURN or VEHICLE_SLIP_STREAM drawn
    STEP_COURSE_LAMPS,
};

enum enVehicleGlow { VEHICLE_TIRE_LINES, VEHICLE_BURNING_TURN, VEHICLE_SLIP_STREAM };

constexpr int FLIP_BLUR = -1;

using tListener = std::function<void(enStep step, int a, int b, int c)>;

// Replaces the listener; an empty one ends the telling.
void SetListener(tListener listener);
void Tell(enStep step, int a = 0, int b = 0, int c = 0);

}  // namespace nsRaceDrawTrace
