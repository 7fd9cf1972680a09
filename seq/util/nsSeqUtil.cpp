/*
 * Turns the race script's values into lights and into the factor that enlarges distant rival
 * bikes. Init copies the scale settings into file-wide variables, which GetEnemyScale reads later
 * without opening the script again. SetupRaceLighting opens the script anew on each call and
 * writes the course's lights into the shared clLightControl, from which SetupGroup later selects
 * one group and hands it to GL. GetEnemyLight and GetPlayerLight change only the light the caller
 * points to.
 */
#include "seq/util/nsSeqUtil.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>

#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The source name and lines the script failures are reported with.
constexpr const char* SOURCE_NAME = "seq/util/seq_util";
constexpr int INIT_LINE = 82;
constexpr int LIGHTING_LINE = 106;

constexpr float LIGHT_HEIGHT = 1000.0f;
constexpr float BIKE_LIGHT_RISE = 15.0f;
constexpr float ENEMY_LIGHT_GREY = 0.5f;
constexpr float PLAYER_LIGHT_GREY = 0.35f;

float EnemyScaleBaseLength = nsSeqUtil::DEFAULT_ENEMY_SCALE_BASE_LENGTH;
float EnemyScaleLength = nsSeqUtil::DEFAULT_ENEMY_SCALE_LENGTH;
float EnemyScaleMax[nsSeqUtil::BIKE_TYPE_NUM] = {nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX, nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX,
                                                 nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX, nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX,
                                                 nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX};

void UseDefaults()
{
    EnemyScaleBaseLength = nsSeqUtil::DEFAULT_ENEMY_SCALE_BASE_LENGTH;
    EnemyScaleLength = nsSeqUtil::DEFAULT_ENEMY_SCALE_LENGTH;
    std::fill(std::begin(EnemyScaleMax), std::end(EnemyScaleMax), nsSeqUtil::DEFAULT_ENEMY_SCALE_MAX);
}

// Opens the script into `lua`; false, after the report, when it failed.
bool OpenConfig(clLuaObject& lua, int line)
{
    lua.load(nsSeqUtil::CONFIG_SCRIPT);
    if (!lua.isError()) {
        return true;
    }
    std::cout << "Lua Open Error!! " << SOURCE_NAME << " " << line << std::endl;
    return false;
}

void SetLightPosition(clLight& light, const clMatrix44f& matrix)
{
    // Elements 12 to 14 are the translation of the matrix; w = 1 makes the light a point at that
    // place rather than a direction.
    light.position[0] = matrix.m[12];
    light.position[1] = matrix.m[13] + BIKE_LIGHT_RISE;
    light.position[2] = matrix.m[14];
    light.position[3] = 1.0f;
}

void SetGrey(float (&colour)[4], float grey)
{
    colour[0] = colour[1] = colour[2] = grey;
    colour[3] = 1.0f;
}

}  // namespace

void nsSeqUtil::Init()
{
    // Defaults go in first, so a later Init whose script fails drops the values of an earlier one
    // instead of keeping them.
    UseDefaults();
    clLuaObject lua;
    if (!OpenConfig(lua, INIT_LINE)) {
        return;
    }
    EnemyScaleBaseLength = lua.get<float>("ENEMY_SCALE_BASE_LENGTH");
    EnemyScaleLength = lua.get<float>("ENEMY_SCALE_LENGTH");
    for (int bike = 0; bike < BIKE_TYPE_NUM; ++bike) {
        lua.call("%s%d%d", "GetEnemyScaleMax", bike, 0);
        EnemyScaleMax[bike] = static_cast<float>(lua.getResultNumber());
        lua.finish();
    }
}

void nsSeqUtil::SetupRaceLighting(int course)
{
    clLuaObject lua;
    if (!OpenConfig(lua, LIGHTING_LINE)) {
        return;
    }
    // Checked after the script is opened, so a failing script is still reported when there is no
    // light set.
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    const int remembered = lights->m_group;
    const bool useMap = lua.get<float>("USE_MAP_LIGHTING") != 0.0f;

    lights->selectGroup(LIGHT_GROUP_0);
    clLight light;
    GetLuaFloat<4>(lua, "GetMapAmbient", course, light.ambient);
    GetLuaFloat<4>(lua, "GetMapDiffuse", course, light.diffuse);
    GetLuaFloat<4>(lua, "GetMapSpecular", course, light.specular);
    light.position[0] = 0.0f;
    light.position[1] = LIGHT_HEIGHT;
    light.position[2] = 0.0f;
    light.position[3] = 1.0f;
    // Factors 1, 0, 0 divide by 1 at every distance, so the map light does not fade.
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
    lights->m_light[LIGHT_GROUP_0][LIGHT_0] = light;
    lights->m_light_switch[LIGHT_GROUP_0][LIGHT_0] = useMap;
    lights->m_group_switch[LIGHT_GROUP_0] = useMap;

    lights->selectGroup(LIGHT_GROUP_1);
    // The same light object is filled again: the map diffuse and the position at height 1000 carry
    // over into group 1.
    GetLuaFloat<4>(lua, "GetCharacterAmbient", course, light.ambient);
    GetLuaFloat<4>(lua, "GetCharacterSpecular", course, light.specular);
    float attenuation[3];
    GetLuaFloat<3>(lua, "GetCharacterAttenuation", course, attenuation);
    light.constantAttenuation = attenuation[0];
    light.linearAttenuation = attenuation[1];
    light.quadraticAttenuation = attenuation[2];
    lights->m_light[LIGHT_GROUP_1][LIGHT_0] = light;
    // GL adds up the ambient terms of the lights that are on, so light 0 alone carries it;
    // otherwise it would count four times.
    std::fill(std::begin(light.ambient), std::end(light.ambient), 0.0f);
    for (int i = LIGHT_1; i <= LIGHT_3; ++i) {
        lights->m_light[LIGHT_GROUP_1][i] = light;
    }
    for (int i = LIGHT_0; i <= LIGHT_3; ++i) {
        lights->m_light_switch[LIGHT_GROUP_1][i] = true;
    }
    lights->m_group_switch[LIGHT_GROUP_1] = true;
    // A remembered group outside 0..2 is ignored: group 1 stays current.
    lights->selectGroup(remembered);
}

float nsSeqUtil::GetEnemyScale(int bikeType, const clMatrix44f& matrix, const stVector3& point)
{
    const float dx = matrix.m[12] - point.x;
    const float dz = matrix.m[14] - point.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // With the defaults, a distance of 750 gives (750 - 100) / 1300 + 1 = 1.5, and 4000 gives 4,
    // cut to 3. A scale length of 0 divides to infinity past the base length and so ends at the
    // maximum.
    float scale = (distance - EnemyScaleBaseLength) / EnemyScaleLength + 1.0f;
    const float max = EnemyScaleMax[bikeType >= 0 && bikeType < BIKE_TYPE_NUM ? bikeType : 0];
    if (scale > max) {
        scale = max;
    }
    // Also 1 for a scale length of 0 at the base length itself (0 / 0).
    if (!(scale >= 1.0f)) {
        scale = 1.0f;
    }
    return scale;
}

clMatrix44f nsSeqUtil::GetEnemyScaleMatrix(int bikeType, const clMatrix44f& matrix, const stVector3& point)
{
    const float scale = GetEnemyScale(bikeType, matrix, point);
    clMatrix44f m{};
    m.m[0] = m.m[5] = m.m[10] = scale;
    m.m[15] = 1.0f;
    return m;
}

void nsSeqUtil::GetEnemyLight(clLight* light, const clMatrix44f& matrix)
{
    if (light == nullptr) {
        return;
    }
    SetGrey(light->diffuse, ENEMY_LIGHT_GREY);
    SetLightPosition(*light, matrix);
}

void nsSeqUtil::GetPlayerLight(clLight* light, const clMatrix44f& matrix, float brightness)
{
    if (light == nullptr) {
        return;
    }
    // The product is not clamped: brightness 2 gives 0.7. Alpha stays 1 whatever the brightness.
    SetGrey(light->diffuse, PLAYER_LIGHT_GREY * brightness);
    SetLightPosition(*light, matrix);
}

void nsSeqUtil::SetupGroup(int group)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(group);
    // GL transforms a light's position by the modelview matrix in force when it is set, so the
    // render matrix has to be loaded before setup().
    GLSetRenderMatrix();
    lights->setup();
}
