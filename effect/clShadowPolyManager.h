#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "race/clBikeModel.h"

class clMeshVBO;
class clShadow;

// The soft dark blobs laid on the road under rival bikes and traffic cars in place of a
// projected shadow: one textured quad a kind (14 units wide, 46 long in its x-z plane),
// built once, drawn once a caster with one matrix each. The shadow manager owns it and
// draws the two passes after compositing the road's shadow term. Main thread.
class clShadowPolyManager {
public:
    static constexpr const char* TEXTURE_DIR = "data/texture/";
    static constexpr const char* BikeTexture = "shadow_bike00.dds";
    static constexpr const char* CarTexture = "shadow_car00.dds";
    static constexpr int BIKE_TYPES = 5;
    static constexpr int MODEL_TYPES = 9;
    // The bike blob's side shift as the bike lies over, by bike model type.
    static const float RollSide[BIKE_TYPES];
    // The blob's placement by model type: x and z offset, x and z scale.
    struct stOffset {
        float x;
        float z;
        float scaleX;
        float scaleZ;
    };
    static const stOffset OffsetList[MODEL_TYPES];
    // How far the blob floats above the ground, and a car's above its matrix.
    static constexpr float BIKE_LIFT = 0.3f;
    static constexpr float CAR_LIFT = 0.6f;

    // Needs the GL context: the two textures (shared where loaded) and quads.
    clShadowPolyManager();
    ~clShadowPolyManager();
    clShadowPolyManager(const clShadowPolyManager&) = delete;
    clShadowPolyManager& operator=(const clShadowPolyManager&) = delete;

    // Where a bike blob lies under a bike at `matrix`: shifted to the side it leans to
    // and laid along the ground between two probes ahead and behind (flat at the bike's
    // height where there is no ground).
    static nsSystem::nsMath::clMatrix44f BikeBlobMatrix(const nsSystem::nsMath::clMatrix44f& matrix, int type,
                                                        float scale);
    // A car blob: the car's own orientation, a little above it.
    static nsSystem::nsMath::clMatrix44f CarBlobMatrix(const nsSystem::nsMath::clMatrix44f& matrix, int type);

    // The open pass's quad with `matrix` placed by the type's offset and scale; nothing
    // without an open pass.
    void draw(const nsSystem::nsMath::clMatrix44f& matrix, enBikeModelType type, float scale);
    // The bike pass and then the car pass over every enabled caster of each kind. They
    // leave blending on and depth writes off.
    void drawPasses(const std::vector<clShadow*>& casters);
    int getOpenPass() const { return m_open_pass; }

private:
    enum { PASS_BIKE = 0, PASS_CAR = 1, PASS_NUM = 2 };
    static nsSystem::nsMath::clMatrix44f placed_(const nsSystem::nsMath::clMatrix44f& blob, int type, float scale);
    void openPass_(int pass);
    void closePass_();
    void drawQuad_(const nsSystem::nsMath::clMatrix44f& model);

    int m_open_pass = -1;
    int m_textures[PASS_NUM] = {-1, -1};
    std::unique_ptr<clMeshVBO> m_quads[PASS_NUM];
};
