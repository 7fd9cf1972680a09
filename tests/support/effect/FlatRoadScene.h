#pragma once

#include <array>
#include <memory>

#include "common/gl/clMMVIEW.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"

class clBikeModel;
class clCarHeadLight;
class clCarHeadLightManager;
class clFrameBufferObject;
struct stCarEffectorParam;

// A drawing scene for the road's light passes: the graphic frame, the shader and
// render-target tables and the developers' console, and one flat square of road on the
// ground around (ROAD_X, ROAD_Z) under the highway's whole-road model name, far outside
// every sector, so that a light pass draws the whole road model (or, written in a
// sector, around (SECTOR_ROAD_X, SECTOR_ROAD_Z) as that sector's model).
class FlatRoadScene : public DrawTestScene {
protected:
    static constexpr int HIGHWAY = 0;
    static constexpr float ROAD_X = 20000.0f;
    static constexpr float ROAD_Z = 20000.0f;
    static constexpr float ROAD_HALF = 1000.0f;

    void SetUp() override;
    void TearDown() override;

    // How the road's material covers what it is drawn over: no texture, or a grey
    // texture drawn plain, cut out by the alpha test where the texture is opaque, or
    // blended at half cover.
    enum enRoadMaterial { ROAD_UNTEXTURED, ROAD_PLAIN, ROAD_CUT_OUT, ROAD_TRANSLUCENT };
    // Where HIGHWAY's first road sector holds the camera: a road written `inSector`
    // lies around here, under that sector's model name.
    static constexpr float SECTOR_ROAD_X = -2000.0f;
    static constexpr float SECTOR_ROAD_Z = 3000.0f;

    static void writeFlatRoad(enRoadMaterial material = ROAD_UNTEXTURED, bool inSector = false);
    // The race camera at (x, height, z) looking along −z, tilted down by `pitch`.
    void lookFrom(float x, float height, float z, float pitch);
    // Where a world point lands in a target of `width` × `height`, from its top-left.
    static std::array<int, 2> onScreen(float x, float y, float z, int width, int height);
    // The mean brightness and alpha of a 9 × 9 patch around a point on the road.
    static std::array<double, 2> patch(const clFrameBufferObject& target, float x, float z);
    // The sequence buffer's both pictures cleared to grey `level` (0..1) and depth 1.
    static void clearPicture(float level);
    // A player's head light without side offset, one unit up at (x, z), facing −z: along
    // the road the camera of `lookFrom` sees.
    static std::unique_ptr<clCarHeadLight> headLightAt(clCarHeadLightManager& manager, float x, float z);
    // The player's big scooter `bike` in the colour whose neon takes projector slot 0.
    static stCarEffectorParam neonScooter(clBikeModel& bike);

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clMMVIEW> m_view;
};
