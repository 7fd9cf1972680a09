/*
 * Gives the player's physics tuning its built-in values. Most are writable globals, so a value
 * patched in memory replaces the default for later reads; only the suspension rows are const.
 */
#include "race/PlayerCarTuning.h"

float DEF_JUMP_SPEED = 150.0f;
float DEF_JUMP_HANDLE = 0.5f;
int DEF_CORRECT_WALLHIT_ACTIVE = 1;
float DEF_CORRECT_WALLHIT_LENGTH = 15.0f;
float DEF_CORRECT_WALLHIT_CANCEL = 0.3f;
float DEF_CORRECT_WALLHIT_HANDLE_NEAR = 0.4f;
float DEF_CORRECT_WALLHIT_NEAR_POWER = 0.4f;
float DEF_CORRECT_WALLHIT_NEAR_MAX = 1.0f;
int DEF_CORRECT_CPULL_ACTIVE = 0;
float DEF_CORRECT_CPULL_SPEED = 120.0f;
float DEF_CORRECT_CPULL_POWER = 0.02f;
int DEF_DRIFT_SC_HANDLE_ACTIVE = 1;
float DEF_WIPE_ALPHA = 0.3f;
int DEF_WIPE_FLASH_TIME = 3;
int DEF_WIPE_MUTEKI_TIME = 120;

// At half throttle the third row gives (0.5 × 6 + 1) = 4 times the resistance; rows with accel_on
// 0 ignore the throttle.
std::array<stHandleBrake, 5> handle_brake = {{
    {0.0f, 1.0f},
    {0.0f, 1.0f},
    {6.0f, 1.0f},
    {0.0f, 1.0f},
    {1.1f, 1.0f},
}};

namespace {

constexpr stCenterHandle CENTER_HANDLE = {0.1f, 1, 1, 145.0f, 0.002f, 0.6f};
constexpr stCenterHandle CENTER_HANDLE_SNOW = {0.1f, 0, 2, 220.0f, 0.002f, 0.26f};

}  // namespace

// The second course alone spans 0 points back and 2 ahead instead of 1 and 1.
std::array<stCenterHandle, 5> ch_list = {CENTER_HANDLE, CENTER_HANDLE_SNOW, CENTER_HANDLE, CENTER_HANDLE,
                                         CENTER_HANDLE};

const std::array<stSuspensionRow, 2> lsus = {{
    {1.5f, 1.5f, 0.1f, 0.15f, 0.0f, 0.0f},
    {3.0f, 2.0f, 0.1f, 0.1f, 0.0f, 0.0f},
}};
