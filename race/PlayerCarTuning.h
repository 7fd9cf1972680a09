#pragma once

#include <array>

// Tuning of the player's physics body: process-wide values with built-in defaults that
// the developer tools' design-sheet converter may overwrite at start-up and before a race
// (when the configuration's "ADJUSTMENT" switch is on). The body reads them every step.
extern float DEF_JUMP_SPEED;   // km/h above which a jump line starts a jump
extern float DEF_JUMP_HANDLE;  // share of the steering that turns the heading in the air
extern int DEF_CORRECT_WALLHIT_ACTIVE;  // wall-avoidance steering and the wall probes on
extern float DEF_CORRECT_WALLHIT_LENGTH;  // side reach of the wall probes
// While the front and rear side probes differ by no more than this, only the fixed
// correction applies.
extern float DEF_CORRECT_WALLHIT_CANCEL;
extern float DEF_CORRECT_WALLHIT_HANDLE_NEAR;  // steering towards the wall beyond this: full correction
extern float DEF_CORRECT_WALLHIT_NEAR_POWER;   // gain of the gradual correction
extern float DEF_CORRECT_WALLHIT_NEAR_MAX;     // largest correction, degrees a step
extern int DEF_CORRECT_CPULL_ACTIVE;           // centre-line pull on
extern float DEF_CORRECT_CPULL_SPEED;          // km/h at which the pull stops growing
extern float DEF_CORRECT_CPULL_POWER;          // gain of the pull
extern int DEF_DRIFT_SC_HANDLE_ACTIVE;         // steering resistance in curves on
extern float DEF_WIPE_ALPHA;                   // drawing opacity right after a respawn
extern int DEF_WIPE_FLASH_TIME;                // blink period after a respawn, frames
extern int DEF_WIPE_MUTEKI_TIME;               // frames of protection after a respawn

// Brake drag of the curve steering resistance by bike type: D = (throttle × accel_on +
// accel_off) × resistance.
struct stHandleBrake {
    float accel_on;
    float accel_off;
};
// Writable: the design-sheet converter patches it before a race.
extern std::array<stHandleBrake, 5> handle_brake;

// The centre-line steering help of a course. The body reads how many centre-line points
// back (`old`) and ahead (`next`) span the line direction around it.
struct stCenterHandle {
    float handle;
    int old;
    int next;
    float boot;
    float power;
    float max;
};
// By course (HIGHWAY .. FACTORY); writable for the design-sheet converter.
extern std::array<stCenterHandle, 5> ch_list;

// The suspension of the front tyres (row 0) and the rear tyres (row 1).
struct stSuspensionRow {
    float maxTravel;
    float restTravel;
    float rateBelow;  // share of the way back to rest a step, from below
    float rateAbove;  // and from above
    float roll;       // reaction of a compressed tyre to the side force
    float unused;
};
extern const std::array<stSuspensionRow, 2> lsus;
