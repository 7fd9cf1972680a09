/*
 * Provides the drawing steps that several scenes put together into a frame. A scene opens with
 * BeginScene or BeginSceneView, draws the opaque course, its own bikes, the translucent course and
 * the effects, and closes with PopScene. The steps hold no state of their own: they work through
 * the light, shadow, effect and draw managers and the GL matrix stacks, so the order of calls
 * matters. Translucent meshes queued along the way wait in the draw manager until
 * FlushTranslucent.
 */
#include "seq/scene/SceneDraw.h"

#include <algorithm>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/lua/clConfig.h"
#include "common/shader.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clCarNeonManager.h"
#include "effect/clEffectManager.h"
#include "effect/clShadowManager.h"
#include "race/map/clMap.h"
#include "race/scene/clScene.h"
#include "seq/race/clRacePass.h"

namespace nsSceneDraw {

void UseLights(int group)
{
    if (clLightControl* lights = clLightControl::getInstance()) {
        // The group has to be selected first, as setup takes no argument and works on the current
        // one. It stays current after the return.
        lights->selectGroup(group);
        lights->setup();
    }
}

void SetCameraLight(const clScene& scene)
{
    stVector3 eye{};
    scene.getCameraPos(&eye);
    SetSceneLight({eye.x, eye.y + 10.0f, eye.z});
}

void SetSceneLight(const stVector3& at)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(LIGHT_GROUP_1);
    // This changes the stored light and makes its group current but does not call setup.
    // UseLights(LIGHT_GROUP_1) is still needed to hand the values to GL.
    clLight& light = lights->m_light[LIGHT_GROUP_1][0];
    const float grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    // The fourth component of 1 makes this a positional light and not a directional one.
    const float position[4] = {at.x, at.y, at.z, 1.0f};
    std::copy(grey, grey + 4, light.ambient);
    std::copy(grey, grey + 4, light.diffuse);
    std::copy(specular, specular + 4, light.specular);
    std::copy(position, position + 4, light.position);
    // With factors 1, 0 and 0 the attenuation is 1 / (1 + 0 + 0) = 1 at every distance, so the
    // lamp does not dim for bikes further away.
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
}

void BeginScene()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
}

void BeginSceneView(clMMVIEW& view, const clScene& scene)
{
    BeginScene();
    view.setupView();
    scene.setView();
    view.setFrustum();
    ShadowMaps();
}

void PopScene()
{
    // Both stacks are popped by name, whatever mode the scene left set, and the model-view mode is
    // current afterwards. Each call needs its own earlier BeginScene.
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

std::unique_ptr<clShadowManager> NewShadowManager(int size, bool soft)
{
    // Null is a normal answer here: a manager may already exist elsewhere, and the shadow steps
    // find it through getInstance.
    if (clShadowManager::getInstance() != nullptr || clShaderManager::getInstance() == nullptr) {
        return nullptr;
    }
    return std::make_unique<clShadowManager>(size, nsShadow::SHADOW_PERSPECTIVE, soft);
}

std::unique_ptr<clShadowManager> NewShadowManager()
{
    constexpr int SIZE = 1024;
    constexpr int LIGHT_MODE_SIZE = 512;
    const bool lightMode = clConfig::isLightMode();
    return NewShadowManager(lightMode ? LIGHT_MODE_SIZE : SIZE, !lightMode);
}

void ShadowMaps()
{
    // The pass object is made before the checks, so it exists even in a frame where no shadow map
    // is drawn, and drawn() can itself turn the work off.
    const clRacePass pass(clRacePass::PASS_SHADOW_MAPS);
    clShadowManager* shadows = clShadowManager::getInstance();
    if (shadows != nullptr && pass.drawn()) {
        shadows->setupShadowMap();
    }
}

void LightMaps()
{
    const clRacePass pass(clRacePass::PASS_LIGHT_MAPS);
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects == nullptr || !pass.drawn()) {
        return;
    }
    effects->drawMap2ndPass();
}

void LightFlips()
{
    const clRacePass pass(clRacePass::PASS_LIGHT_FLIPS);
    clEffectManager* effects = clEffectManager::getInstance();
    if (effects == nullptr || !pass.drawn()) {
        return;
    }
    clFrameBufferObject* target = effects->m_map_target.get();
    // Head lights are optional within an effect manager and are skipped when absent.
    if (effects->m_head_lights) {
        effects->m_head_lights->flipScreen(target);
    }
    effects->m_neon->flipScreen(target);
    if (clShadowManager* shadows = clShadowManager::getInstance()) {
        shadows->flipScreen(target);
    }
}

void DrawCourseOpaque(clMap* map, bool lightMaps)
{
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr) {
        // Clearing comes before the null check, so the queue is reset even for a scene without a
        // course.
        manager->clrAlphaMesh();
    }
    if (map == nullptr) {
        return;
    }
    map->setupLight();
    UseLights(LIGHT_GROUP_2);
    map->draw(clMap::MAP_OBJECT);
    if (lightMaps) {
        LightMaps();
    }
    map->draw(clMap::MAP_ROAD);
    if (manager != nullptr) {
        manager->clrAlphaMesh();
    }
    map->draw(clMap::MAP_ROAD_ALPHA);
    // Uses the same flag as the LightMaps call above, because the flips lay over the road what
    // that call drew earlier in the frame.
    if (lightMaps) {
        LightFlips();
    }
    map->draw(clMap::MAP_OTHER_OBJECT);
}

void DrawCourseTranslucent(clMap* map)
{
    if (map != nullptr) {
        UseLights(LIGHT_GROUP_2);
        map->draw(clMap::MAP_OBJECT_ALPHA);
        map->draw(clMap::MAP_LIGHT_WALL);
    }
    // Runs without a map too, since the bikes drawn between the two course passes may have queued
    // translucent meshes of their own.
    UseLights(LIGHT_GROUP_0);
    FlushTranslucent();
}

void FlushTranslucent()
{
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->drawAlphaMesh();
    }
}

void DrawEffects()
{
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        effects->flipDepth();
        effects->draw();
    }
}

void PresentSequence()
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        // The sequence picture is unbound and the main screen bound before the flip, so that the
        // copy lands on the screen and not in its own source.
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
    }
}

}  // namespace nsSceneDraw
