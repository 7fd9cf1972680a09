/*
 * Aims a head light at a model for a test and checks which light a vehicle was drawn in. The
 * checks compare two places that should agree, GL's light 0 and the game's record of it, and for
 * some cases also the light's position over the player's model. They read GL state, so they need
 * the context current and must run before another draw loads a new light.
 */
#include "tests/support/seq/VehicleLights.h"

#include <cmath>

#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clEffectManager.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float EPSILON = 1e-5f;
constexpr float LIGHT_LIFT = 15.0f;

const clLight* Record()
{
    // Looked up again on each call, because the current group can change between two draws.
    const clLightControl* lights = clLightControl::getInstance();
    return lights != nullptr ? &lights->m_light[lights->m_group][LIGHT_0] : nullptr;
}

bool Near(float a, float b) { return std::fabs(a - b) <= EPSILON; }

// GL's light 0 and the record have the grey `level` as diffuse colour.
bool GreyLoaded(const clLight& record, float level)
{
    float loaded[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, loaded);
    for (int c = 0; c < 3; ++c) {
        if (!Near(loaded[c], level) || !Near(record.diffuse[c], level)) {
            return false;
        }
    }
    return true;
}

bool OverModel(const clLight& record, const clMatrix44f& model)
{
    // Elements 12 to 14 are the model's position; a fourth coordinate of 1 makes it a positional
    // light in GL, not a directional one.
    return Near(record.position[0], model.m[12]) && Near(record.position[1], model.m[13] + LIGHT_LIFT) &&
           Near(record.position[2], model.m[14]) && record.position[3] == 1.0f;
}

}  // namespace

clPlantedBeam::clPlantedBeam()
{
    const clEffectManager* effects = clEffectManager::getInstance();
    if (effects != nullptr && effects->m_head_lights) {
        m_light.reset(effects->m_head_lights->createLight(false, 0));
    }
}

clPlantedBeam::~clPlantedBeam() = default;

void clPlantedBeam::aimAt(const clMatrix44f& model, float behind)
{
    if (!m_light) {
        return;
    }
    // The heading is the model's third axis flattened onto the ground: (3, 4) has length 5 and
    // becomes (0.6, 0.8). A model pointing straight up or down has no such heading and falls back
    // to +z, which avoids a division by zero.
    const float length = std::hypot(model.m[8], model.m[10]);
    const float x = length > 0.0f ? model.m[8] / length : 0.0f;
    const float z = length > 0.0f ? model.m[10] / length : 1.0f;
    clMatrix44f pose = clMatrix44f::identity();
    pose.m[0] = z;
    pose.m[2] = -x;
    pose.m[8] = x;
    pose.m[10] = z;
    pose.m[12] = model.m[12] - x * behind;
    pose.m[13] = model.m[13];
    pose.m[14] = model.m[14] - z * behind;
    m_light->m_pose = pose;
    m_light->update();
}

bool DrawnInOtherVehiclesLight(const clMatrix44f& player, float rate)
{
    const clLight* record = Record();
    if (record == nullptr || !OverModel(*record, player)) {
        return false;
    }
    // A rate of 0.4 expects grey 0.7. A negative rate accepts a level from 0.5 to 1, provided that
    // it is grey and both sides agree.
    if (rate >= 0.0f) {
        return GreyLoaded(*record, 0.5f + rate * 0.5f);
    }
    return record->diffuse[0] >= 0.5f - EPSILON && record->diffuse[0] <= 1.0f + EPSILON &&
           GreyLoaded(*record, record->diffuse[0]);
}

bool DrawnInPlayerLight(const clMatrix44f& player, float rate)
{
    const clLight* record = Record();
    if (record == nullptr) {
        return false;
    }
    // A rate of 0.4 expects 0.14 + 0.2 = 0.34, and a full beam 0.85.
    if (rate > 0.0f) {
        return OverModel(*record, player) && GreyLoaded(*record, 0.35f * rate + rate * 0.5f);
    }
    float loaded[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, loaded);
    return Near(loaded[0], record->diffuse[0]) && Near(loaded[1], record->diffuse[1]) &&
           Near(loaded[2], record->diffuse[2]);
}

float DrawnLightLevel()
{
    float loaded[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, loaded);
    return loaded[0];
}
