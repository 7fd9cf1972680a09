#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"
#include "common/system/teSingleton.h"

class clFrameBufferObject;
class clMMVIEW;
class clShader;
class clShadow;
class clShadowPolyManager;

namespace nsShadow {
// 0: a perspective light view aimed at the player's bike and nearest filtering of the
// combined map; any other value: the perspective shadow map and linear filtering.
enum SHADOW_ID { SHADOW_NORMAL = 0, SHADOW_PERSPECTIVE = 1 };
}  // namespace nsShadow

// The shadows of a scene's vehicles: the main light's and up to two course lamps' maps
// of the registered casters, combined into one map the road's shadow and neon pass
// projects, and the blobs under rival bikes and traffic cars. One per scene, made by the
// scene before its casters and registered as the scene's for its lifetime; main thread.
class clShadowManager {
    teSingletonRegistration<clShadowManager> m_registration{this};

public:
    static constexpr int CASTER_MAX = 300;
    static constexpr int LIGHT_MAX = 4;
    static constexpr int MAP_NUM = 3;
    static const stVector3 DefaultLightPos;
    // Light-0 casters this far from the camera on the ground, or farther, are culled.
    static constexpr float CAST_RANGE = 1500.0f;

    static clShadowManager* getInstance() { return teSingleton<clShadowManager>::getInstance(); }

    // Needs the shader table and the GL context: a square target of `size` texels.
    clShadowManager(int size, nsShadow::SHADOW_ID variant, bool soft);
    virtual ~clShadowManager();
    clShadowManager(const clShadowManager&) = delete;
    clShadowManager& operator=(const clShadowManager&) = delete;

    // How many lights are rendered and projected: 0..4.
    virtual void setLightNum(int count);
    int getLightNum() const { return m_light_num; }
    // A light outside 0..count−1 addresses light 0.
    void setLightPosition(float x, float y, float z, int light);
    const stVector3& getLightVector(int light) const { return m_light_vec[light]; }
    // Appends a caster; ignored with 300 registered.
    void add(clShadow* shadow);
    void erase(clShadow* shadow);
    int getCasterCount() const { return static_cast<int>(m_casters.size()); }
    const std::vector<clShadow*>& getCasters() const { return m_casters; }

    // Renders this frame's maps; first in a drawn frame, with the camera's view on the
    // modelview matrix.
    void setupShadowMap();
    // The combined map on `unit` and the lights' projections, for the road pass.
    virtual void bindMap3rd(clShader* shader, int unit);
    // Darkens the picture by the road's shadow term (the shadow colour target of the
    // light-map `target`), then lays the blobs.
    void flipScreen(clFrameBufferObject* target);
    // The four maps in the lower-left corner of the screen.
    void drawLightDebug(float, float, float);

    // What the last `setupShadowMap` drew: casters counted, each map's combine weight,
    // and the target (primary texture the combined map, extra textures 0..2 the lights').
    int getDrawnCount() const { return m_drawn_count; }
    float getWeight(int map) const { return m_weights[map]; }
    const clFrameBufferObject* getTarget() const { return m_target.get(); }
    const nsSystem::nsMath::clMatrix44f& getLightProjection(int light) const { return m_projection[light]; }
    clShadowPolyManager* getPolyManager() const { return m_poly.get(); }

protected:
    // A stand-in that builds nothing, for tests of the manager's users.
    clShadowManager();

private:
    stVector3 lightVector_(int light, float* strength, const float* cameraInverse) const;
    // The light's view on the matrix stacks: false for a light left dark this frame.
    bool setupLightView_(int light, const stVector3& vector);
    bool setupPerspectiveShadowMap_(int light, const stVector3& vector);
    void setupNormalShadowMap_(const stVector3& vector);
    void drawCasters_(int light, float strength, const float* cameraPosition, const float* viewDirection);
    void combine_();
    void setupSoftShadow_();
    void blurPass_(clShader* shader, unsigned int source);

    int m_size = 0;
    nsShadow::SHADOW_ID m_variant = nsShadow::SHADOW_PERSPECTIVE;
    bool m_soft = false;
    std::unique_ptr<clMMVIEW> m_light_view;
    std::unique_ptr<clShader> m_combine_shader;
    std::unique_ptr<clShader> m_blur_h_shader;
    std::unique_ptr<clShader> m_blur_v_shader;
    std::unique_ptr<clShader> m_composite_shader;
    std::unique_ptr<clFrameBufferObject> m_target;
    // The soft shadow's horizontal pass goes here, the vertical one back.
    std::unique_ptr<clFrameBufferObject> m_blur_target;
    std::vector<clShadow*> m_casters;
    std::unique_ptr<clShadowPolyManager> m_poly;
    int m_light_num = LIGHT_MAX;
    nsSystem::nsMath::clMatrix44f m_view[LIGHT_MAX];
    nsSystem::nsMath::clMatrix44f m_projection[LIGHT_MAX];
    stVector3 m_light_vec[LIGHT_MAX];
    float m_weights[MAP_NUM] = {1.0f, 1.0f, 1.0f};
    int m_drawn_count = 0;
};
