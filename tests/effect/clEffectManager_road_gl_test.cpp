// The road's light maps on each kind of road material: a head light, a neon and a
// shadow laid over a grey picture through the effect manager's passes and the flips.
#include "effect/clEffectManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clCarNeon.h"
#include "effect/clCarNeonManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/effect/FlatRoadScene.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/HeadLightTreeWriter.h"
#include "tests/support/effect/ShadowTreeWriter.h"

namespace {

constexpr int SHADOW_MAP_SIZE = 256;
constexpr float GREY = 0.5f;
constexpr double GREY_LEVEL = 128.0;

class RoadLightMapsTest : public FlatRoadScene {
protected:
    void SetUp() override
    {
        FlatRoadScene::SetUp();
        WriteHeadLightTree(".");
        WriteShadowTree(".");
        WriteDataFile(".", clCarHeadLightManager::SCRIPT, "function GetHeadLightRate(c) return 0.8 end\n");
    }

    // How much each light changes the grey picture at the road point it falls on: the
    // head light, the neon and the shadow, each alone in a frame of its own.
    struct stLifts {
        double headLight;
        double neon;
        double shadow;
    };
    stLifts lifts(enRoadMaterial material, bool inSector)
    {
        writeFlatRoad(material, inSector);
        const float x = inSector ? SECTOR_ROAD_X : ROAD_X;
        const float z = inSector ? SECTOR_ROAD_Z : ROAD_Z;
        // Where each light falls: 40 ahead of the camera's foot.
        const float spotZ = z - 40.0f;
        clWorkSpace work;
        clEffectManager effects(HIGHWAY, true);
        clShadowManager shadows(SHADOW_MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, true);
        const std::unique_ptr<clCarHeadLight> light = headLightAt(*effects.m_head_lights, x, z);
        clBikeModel bike;
        bike.m_matrix = GroundPose(x, spotZ - clCarNeonManager::AHEAD, 0.0f);
        const stCarEffectorParam param = neonScooter(bike);
        clCarNeon neon(param);
        clShadow caster(clShadow::BikeShadowModel[0], false, true);
        caster.m_matrix = GroundPose(x, spotZ, 0.0f);
        caster.setModelType(-1);

        const auto frame = [&](bool headLight, bool neonShown, bool shadow) {
            light->m_draw = headLight;
            neon.setVisible(neonShown);
            neon.update();
            if (shadow) {
                shadows.add(&caster);
            }
            clearPicture(GREY);
            lookFrom(x, 30.0f, z + 40.0f, 25.0f);
            shadows.setupShadowMap();
            effects.drawMap2ndPass();
            clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
            sequence.bind();
            effects.m_head_lights->flipScreen(effects.m_map_target.get());
            effects.m_neon->flipScreen(effects.m_map_target.get());
            shadows.flipScreen(effects.m_map_target.get());
            const double level = patch(sequence, x, spotZ)[0];
            sequence.unbind();
            return level - GREY_LEVEL;
        };
        const stLifts result{frame(true, false, false), frame(false, true, false), frame(false, false, true)};
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << material;
        return result;
    }
};

// The light maps keep the road material's coverage apart from the lights' strength: a
// cut-out road takes the head light, the neon and the shadow as a plain one does, and a
// road blended at half cover takes the head light and the shadow at half their weight
// and the neon, which is added times itself, at less than that.
TEST_F(RoadLightMapsTest, EveryRoadMaterialTakesTheLightsAsItCoversThePicture)
{
    const stLifts plain = lifts(ROAD_PLAIN, false);
    EXPECT_GT(plain.headLight, 20.0);
    EXPECT_GT(plain.neon, 20.0);
    EXPECT_LT(plain.shadow, -20.0);

    const stLifts cutOut = lifts(ROAD_CUT_OUT, false);
    EXPECT_NEAR(cutOut.headLight, plain.headLight, 2.0);
    EXPECT_NEAR(cutOut.neon, plain.neon, 2.0);
    EXPECT_NEAR(cutOut.shadow, plain.shadow, 2.0);

    // The same road as a sector's, which the pass draws with its translucent meshes.
    const stLifts opaqueSector = lifts(ROAD_PLAIN, true);
    const stLifts half = lifts(ROAD_TRANSLUCENT, true);
    EXPECT_NEAR(half.headLight / opaqueSector.headLight, 0.5, 0.1);
    EXPECT_NEAR(half.shadow / opaqueSector.shadow, 0.5, 0.1);
    EXPECT_GT(half.neon, 5.0);
    EXPECT_LT(half.neon, opaqueSector.neon / 2.0);
}

}  // namespace
