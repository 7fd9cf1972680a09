#pragma once

#include <memory>

#include "common/math/stVector3.h"

class clMap;
class clMMVIEW;
class clScene;
class clShadowManager;

// The drawing steps the scene sequences (title, continues, ending) share; each does
// nothing for an object that does not exist.
namespace nsSceneDraw {

// Light group 0..2 becomes current and is handed to the GL lights.
void UseLights(int group);
// Light 0 of group 1, the light the scene's bikes are drawn in, becomes a dim grey lamp
// 10 above the scene's camera, and group 1 the current group.
void SetCameraLight(const clScene& scene);
// The same grey lamp at `at`.
void SetSceneLight(const stVector3& at);
// Smooth shading, colour material, the projection and model-view stacks pushed; PopScene
// pops both, so that a scene, which sets its own view, leaves the stacks as it found them.
void BeginScene();
void PopScene();
// BeginScene, then the scene's camera set as `view`'s view with its frustum, and this
// frame's shadow maps from it.
void BeginSceneView(clMMVIEW& view, const clScene& scene);
// The course's opaque and translucent passes in the race's order: lights of group 2,
// objects and road, road translucent and other objects, objects translucent and light
// walls; `between` runs after the opaque passes (the bikes of a scene), then lights of
// group 0 and the translucent queue. With `lightMaps` the road's light maps are drawn
// after the objects, and laid over the road after its translucent pass.
template <class tBetween>
void DrawCourse(clMap* map, tBetween between, bool lightMaps = false);
void DrawCourseOpaque(clMap* map, bool lightMaps = false);
// A shadow manager for a scene when none exists and the shaders are up, with maps of
// `size` texels, softened or not; null otherwise.
std::unique_ptr<clShadowManager> NewShadowManager(int size, bool soft);
// The same with maps of 1024 texels, softened, or in light mode 512 unsoftened.
std::unique_ptr<clShadowManager> NewShadowManager();
// This frame's shadow maps, first after the camera's view is set; nothing without a
// shadow manager.
void ShadowMaps();
// The road's light maps (head lights, shadows and neon) drawn; after the road and its
// translucent pass, the head lights, the neon and then the shadows with their blobs laid
// over the picture. Each skipped without its manager.
void LightMaps();
void LightFlips();
void DrawCourseTranslucent(clMap* map);
// The translucent queue drawn and emptied.
void FlushTranslucent();
// The scene's depth copied for the effects and the lamp trails laid over the picture.
void DrawEffects();
// The sequence picture copied onto the screen, under the 2D that follows.
void PresentSequence();

template <class tBetween>
void DrawCourse(clMap* map, tBetween between, bool lightMaps)
{
    DrawCourseOpaque(map, lightMaps);
    between();
    DrawCourseTranslucent(map);
}

}  // namespace nsSceneDraw
