#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/math/clVector.h"
#include "common/math/stVector3.h"
#include "common/system/teSingleton.h"
#include "race/clEffCourseType.h"
#include "race/clEffectService.h"

class clBarningTurnEffManager;
class clCarBrakeTailManager;
class clCarHeadLightManager;
class clCarNeonManager;
class clDrawObject;
class clDynamicLight;
class clFog;
class clFrameBufferObject;
class clGlowList;
class clLightTailManager;
class clShader;
class clSlipStreamEffManager;
class clTireLineDrawManager;

// The scene-wide owner of the race effects drawn for all vehicles at once, of the
// course's road cut into sectors and of the road's light-map passes and depth copies.
// One per scene, made on the main thread with the GL context current; it registers
// itself as the scene's effect service and singleton for as long as it exists.
// Drawing runs on the main thread; the sector look-ups and the lighting set-up run in
// the scene's step, which never overlaps the drawing.
class clEffectManager final : public clEffectService {
    // First, so that the effects built below already find the manager.
    teSingletonRegistration<clEffectManager> m_registration{this};
    teSingletonRegistration<clEffectService> m_service_registration{this};

public:
    // A road sector: its model and its rectangle on the ground plane (bounds included).
    struct stSector {
        const char* model;
        float minX;
        float minZ;
        float maxX;
        float maxZ;
    };
    // A course's sectors, in order; the one after the last is sector 0.
    struct stModelParam {
        const stSector* sectors;
        int count;
    };
    static const stModelParam ModelParam[clEffCourseType::NUM];

    static clEffectManager* getInstance() { return teSingleton<clEffectManager>::getInstance(); }

    // With `loadRoad` false the manager has no road models and its light-map pass draws
    // nothing.
    clEffectManager(const clEffCourseType& course, bool loadRoad);
    ~clEffectManager() override;
    clEffectManager(const clEffectManager&) = delete;
    clEffectManager& operator=(const clEffectManager&) = delete;

    void update() {}
    // The player's steering and lean, for the lamp and brake trails.
    void setPlayerSteer(float steer);
    void setPlayerRoll(float roll);
    // The lamp trails skip their feedback for one frame.
    void clearBuffer();
    // The sector holding (x, z), searched from `start`; -1 when none does.
    int getSector(float x, float y, float z, int start) const;
    int getSector(const stVector3& p, int start) const { return getSector(p.x, p.y, p.z, start); }
    // Whether a vehicle in `sector` is near the camera's sector; `withPrevious` also
    // counts the sector just before it.
    bool checkDispSector(int sector, bool withPrevious) const;
    // The light-map target's colour targets: the head lights', the neon's and the
    // shadows' light in the colour, the road material's coverage in the alpha of each.
    static constexpr int MAP_HEAD_LIGHT = 0;
    static constexpr int MAP_NEON = 1;
    static constexpr int MAP_SHADOW = 2;
    // The road drawn again into the light-map target: the head lights into MAP_HEAD_LIGHT,
    // the neon and the shadows at once into MAP_NEON and MAP_SHADOW. Expects the camera's
    // view in the modelview.
    void drawMap2ndPass();
    // The scene's depth so far into the map-depth or the half-depth target.
    void flipMapDepth();
    void flipDepth();
    // The lamp and brake trails over the bound target, through the fog when it is on.
    void draw();
    // The course light points around `position`, written into lights 0 to 3 of
    // `group` (groups above 2 only move the points).
    void setupLighting(enLightGroupID group, const clVector3f& position);

    GLuint getHalfDepthTexture() const override;
    GLuint getMapDepthTexture() const override;
    int getHeadLightNum() const { return HEAD_LIGHTS; }
    int getShadowNum() const { return SHADOWS; }
    int getNeonNum() const { return m_battle ? BATTLE_NEONS : NEONS; }

    // clEffectService
    int getSector() const override { return m_sector; }
    // Sources of the light-tail manager; null without one or when it is full.
    clTail* createTail(clDrawObject& model) override;
    clTailPrimitives* createPrimitives(clDrawPrimitives& model) override;
    void pushGlow(clDrawObject* model, const nsSystem::nsMath::clMatrix44f* matrix) override;

    const clEffCourseType& getCourse() const { return m_course; }

    bool m_battle = false;
    // Each null until it is built; every call to it is skipped until then.
    std::unique_ptr<clLightTailManager> m_light_tails;
    std::unique_ptr<clCarBrakeTailManager> m_brake_tails;
    std::unique_ptr<clCarHeadLightManager> m_head_lights;
    std::unique_ptr<clGlowList> m_glow_list;
    std::unique_ptr<clFog> m_fog;
    std::unique_ptr<clTireLineDrawManager> m_tire_lines;
    std::unique_ptr<clBarningTurnEffManager> m_burning_turn;
    std::unique_ptr<clSlipStreamEffManager> m_slip_stream;
    std::unique_ptr<clCarNeonManager> m_neon;
    std::unique_ptr<clDynamicLight> m_dynamic_light;
    int m_sector = -1;
    const stModelParam* m_model_param;
    std::vector<std::unique_ptr<clDrawObject>> m_sector_models;
    std::unique_ptr<clDrawObject> m_road_model;
    std::unique_ptr<clShader> m_post_shader;
    std::unique_ptr<clFrameBufferObject> m_map_target;
    std::unique_ptr<clShader> m_head_light_shader;
    std::unique_ptr<clShader> m_shadow_neon_shader;
    std::unique_ptr<clFrameBufferObject> m_half_depth;
    std::unique_ptr<clFrameBufferObject> m_map_depth;
    std::unique_ptr<clShader> m_depth_copy_shader;

private:
    static constexpr int HEAD_LIGHTS = 4;
    static constexpr int SHADOWS = 3;
    static constexpr int NEONS = 2;
    static constexpr int BATTLE_NEONS = 4;

    void createPasses_(const clEffCourseType& course, bool loadRoad);
    // The sector and the next one to draw; false when there is nothing to draw.
    bool chooseRoad_(clDrawObject** first, clDrawObject** second);
    void drawRoad_(clDrawObject* first, clDrawObject* second);
    void copyScreenShotDepth_();
    void copyDepth_(clFrameBufferObject* target, GLuint depth);
    // The trail textures, a transparent stand-in for those not drawn yet.
    GLuint lightTailTexture_(int index) const;
    GLuint brakeTailTexture_() const;
    void drawPostWithFog_();
    void drawPostWithoutFog_();

    clEffCourseType m_course;
    GLuint m_empty_trail = 0;
};
