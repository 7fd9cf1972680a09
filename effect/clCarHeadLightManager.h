#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/math/clMatrix44f.h"
#include "effect/ScreenArea.h"
#include "effect/clPictureCopy.h"
#include "race/clEffBikeType.h"

class clCarHeadLight;
class clFrameBufferObject;
class clShader;

// The head lights of a scene's bikes, projected onto the road in the effect manager's
// light-map pass and laid over the picture. The effect manager owns it; the lights
// belong to the bikes' lamps. GL work on the main thread; `createLight`, `isArea` and
// the lights' updates in the scenes' steps, which never overlap the drawing.
class clCarHeadLightManager {
public:
    static constexpr int LIGHT_MAX = 9;
    static constexpr const char* SCRIPT = "data/lua/effect/car_effector.lua";
    static constexpr const char* TEXTURE_DIR = "./data/texture/";
    static constexpr const char* TEXTURE = "ef_nn_headlight_prj.dds";
    // Squared ground distance within which a light or a vehicle counts: 1000 units.
    static constexpr float NEAR_SQUARED = 1000000.0f;
    // What an empty projector slot hands the pass shader as its position.
    static constexpr float FAR_AWAY = 100000.0f;
    // How far from its lamp a beam lights the road: the road pass fades it out there.
    static constexpr float BEAM_REACH = 1000.0f;

    // Needs the shader table and the GL context: the two programs, the projector
    // texture and the flip strength from the course's "GetHeadLightRate".
    clCarHeadLightManager();
    virtual ~clCarHeadLightManager();
    clCarHeadLightManager(const clCarHeadLightManager&) = delete;
    clCarHeadLightManager& operator=(const clCarHeadLightManager&) = delete;

    // A new light on the list, owned by the caller; null when nine are listed.
    clCarHeadLight* createLight(bool player, const clEffBikeType& bike);
    // Takes a deleted light off the list.
    void removeLight(clCarHeadLight* light);
    int getLightCount() const { return static_cast<int>(m_lights.size()); }

    // How many lights are projected at once, 0..9.
    virtual void setLightNum(int count);
    int getLightNum() const { return m_light_num; }
    // The road pass: the projector texture on `unit`, then the lights chosen for
    // `model` (identity for the road) with their projections in texture matrices 0 and
    // up and their positions in the shader's light_pos; false when none shine.
    virtual void bindMap2nd(clShader* shader, int unit);
    virtual bool setDrawMatrix(const nsSystem::nsMath::clMatrix44f& model, bool roadPass, clShader* shader);
    virtual void unbindMap2nd(clFrameBufferObject* target);
    // Whether `model` stands in front of the camera within 1000 units of it.
    bool isDraw(const nsSystem::nsMath::clMatrix44f& model) const;
    // Whether a vehicle drawn at `model` stands in some light's beam: within 1000
    // units ahead of the light and at most 20° off its axis.
    virtual bool isArea(const nsSystem::nsMath::clMatrix44f& model) const;
    // Adds the head-light map (the head-light colour target of the light-map `target`)
    // over the bound picture at the flip strength, within the part of the screen the
    // beams of the last road pass can reach. Nothing when none of them reaches the screen.
    void flipScreen(clFrameBufferObject* target);
    // That part of the screen.
    const nsScreenArea::stArea& getLitArea() const { return m_lit_area; }
    // Light `id` (0..7) of the current group, its diffuse raised by half of `rate`, is
    // stored and the whole group loaded into GL lights 0 to 7.
    void setupLighting(enLightID id, const clLight& light, float rate);
    void drawDebug(float, float, float) {}

    float getFlipRate() const { return m_flip_rate; }
    // Which light each projector slot 0..3 took in the last `setDrawMatrix`; null for
    // an empty one. The pass shader holds four projectors, so a light count above four
    // still binds four.
    const clCarHeadLight* getBound(int slot) const { return m_bound[slot]; }
    static constexpr int SLOT_MAX = 4;
    // The selection key of listed light `index` in the last `setDrawMatrix`: smaller is
    // chosen first, negative never.
    float getKey(int index) const { return m_keys[index]; }
    // The light positions of the last `setDrawMatrix`, one column a slot.
    const nsSystem::nsMath::clMatrix44f& getLightPositions() const { return m_positions; }

protected:
    // A stand-in that loads and draws nothing, for tests of the manager's users.
    explicit clCarHeadLightManager(float flipRate);

private:
    struct stKey {
        float key;
        int index;
    };

    // Where the camera the modelview matrix holds stands on the ground (translation x
    // and z of the result) and its forward on the ground.
    static nsSystem::nsMath::clMatrix44f cameraOnGround_(float forward[2]);
    void chooseForRoad_(stKey* keys) const;
    void chooseForModel_(const nsSystem::nsMath::clMatrix44f& model, stKey* keys) const;
    void bindSlots_(const nsSystem::nsMath::clMatrix44f& model, const stKey* keys, clShader* shader);
    // Where on the screen the bound beams can light the road the camera shows.
    nsScreenArea::stArea litArea_() const;

    std::unique_ptr<clShader> m_selection_shader;
    std::unique_ptr<clShader> m_flip_shader;
    std::vector<clCarHeadLight*> m_lights;
    int m_texture = -1;
    bool m_pushed = false;
    int m_projector_unit = 0;
    float m_flip_rate = 0.0f;
    int m_light_num = SLOT_MAX;
    const clCarHeadLight* m_bound[SLOT_MAX] = {};
    int m_bound_count = 0;
    float m_keys[LIGHT_MAX] = {};
    nsSystem::nsMath::clMatrix44f m_positions{};
    nsScreenArea::stArea m_lit_area = nsScreenArea::None();
    // The picture as it was before the flip, which reads it while drawing over it.
    clPictureCopy m_picture;
};
