#pragma once

#include "common/gl/clLightControl.h"
#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// What the race-drawing sequences share: the course lighting from
// "data/lua/race/race_config.lua", the lights that follow a bike, and the scale that
// draws distant rival bikes larger so that they stay visible.
//
// The rival scale settings are read once, when the sequence controller is built (Init);
// until then, and when the script does not load, the defaults hold: the scale starts to
// grow at a distance of 100, grows by 1 every 1300 and stops at 3 for every bike type.
namespace nsSeqUtil {

constexpr const char* CONFIG_SCRIPT = "data/lua/race/race_config.lua";
constexpr int BIKE_TYPE_NUM = 5;
constexpr float DEFAULT_ENEMY_SCALE_BASE_LENGTH = 100.0f;
constexpr float DEFAULT_ENEMY_SCALE_LENGTH = 1300.0f;
constexpr float DEFAULT_ENEMY_SCALE_MAX = 3.0f;

// Reads "ENEMY_SCALE_BASE_LENGTH", "ENEMY_SCALE_LENGTH" and GetEnemyScaleMax(bike, 0)
// for bike types 0..4, starting from the defaults. A script that fails to load is
// reported ("Lua Open Error!! seq/util/seq_util 82") and leaves the defaults.
void Init();

// Light groups 0 and 1 for a course: group 0's light 0 from the map colours, switched on
// with its group only when the script's USE_MAP_LIGHTING is not 0; group 1's lights 0..3
// from the character colours (lights 1..3 without ambient), switched on with their
// group. The current group is kept. A script that fails to load is reported
// ("Lua Open Error!! seq/util/seq_util 106") and changes no light; without a light set
// nothing is changed either.
void SetupRaceLighting(int course);
// Light group `group` made current and handed to GL under the render matrix; nothing
// without a light set.
void SetupGroup(int group);

// The scale of a rival of `bikeType` at `matrix` (translation in 12..14), by its
// plan-view distance from `point`: 1 up to the base length, then growing by 1 every
// scale length, never above the bike type's maximum nor below 1. A bike type outside
// 0..4 takes type 0's maximum.
float GetEnemyScale(int bikeType, const nsSystem::nsMath::clMatrix44f& matrix, const stVector3& point);
// The matrix scaling x, y and z by GetEnemyScale.
nsSystem::nsMath::clMatrix44f GetEnemyScaleMatrix(int bikeType, const nsSystem::nsMath::clMatrix44f& matrix,
                                                  const stVector3& point);

// Lights that follow a bike at `matrix`: diffuse grey (0.5, or 0.35 × brightness for
// the player's) and the position 15 above the bike; the rest of the light is left. A
// null light is ignored.
void GetEnemyLight(clLight* light, const nsSystem::nsMath::clMatrix44f& matrix);
void GetPlayerLight(clLight* light, const nsSystem::nsMath::clMatrix44f& matrix, float brightness);

}  // namespace nsSeqUtil
