// The vehicles' lights of a race picture through the shared race steps, read back: a
// vehicle inside a head light's beam is drawn brighter than outside it, the other
// vehicles in their grey light above the player's bike, the player in its own.
#include "seq/race/RaceSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "common/draw/clDrawObject.h"
#include "common/gl/clLightControl.h"
#include "effect/clCarEffector.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clEffectManager.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/effect/GroundPose.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int HIGHWAY = 0;
constexpr float BIKE_GREY = 0.3f;
// Ten calls bring a vehicle's fade into or out of a beam all the way.
constexpr int FADE_CALLS = 10;

// A square of one unit facing the flat view, lit, white, with no ambient term: it shows
// light 0's diffuse colour where the light stands in front of it. A head light 100 units
// behind it on the ground points at it, or away from it.
class VehicleLightTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        ModelDesc square = QuadModel();
        square.materials[0].lighting = 1;
        square.materials[0].diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        WriteModelFile(m_work.path(), "lit_square.bin", square);
        m_square = std::make_unique<clDrawObject>("lit_square.bin", false, false, false);
        if (clLightControl::getInstance() == nullptr) {
            m_own_lights = std::make_unique<clLightControl>();
        }
        clLightControl& lights = *clLightControl::getInstance();
        lights.m_group_switch[LIGHT_GROUP_1] = true;
        lights.m_light_switch[LIGHT_GROUP_1][LIGHT_0] = true;
        lights.selectGroup(LIGHT_GROUP_1);
        clLight& bike = lights.m_light[LIGHT_GROUP_1][LIGHT_0];
        bike = clLight{};
        for (int c = 0; c < 3; ++c) {
            bike.diffuse[c] = BIKE_GREY;
        }
        const float inFront[4] = {0.0f, 0.0f, 20.0f, 1.0f};
        std::copy(inFront, inFront + 4, bike.position);
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(HIGHWAY, false);
        m_beam.reset(m_effects->m_head_lights->createLight(false, 0));
        m_hub = nsRaceSteps::MakeEffector(&m_vehicle, stCarEffectorParam::OWNER_RIVAL, 0, 0);
        testing::internal::GetCapturedStdout();
        // The player's bike 15 below the point in front of the square: the lights over it
        // stand there.
        m_player = GroundPose(0.0f, 20.0f, 0.0f);
        m_player.m[13] = -15.0f;
    }
    void TearDown() override
    {
        m_hub.reset();
        m_beam.reset();
        m_effects.reset();
        m_square.reset();
        m_own_lights.reset();
        m_stack.reset();
        glDisable(GL_LIGHTING);
        DrawTestScene::TearDown();
    }

    void aimBeam(bool atVehicle)
    {
        m_beam->m_pose = GroundPose(0.0f, -100.0f, atVehicle ? 0.0f : 180.0f);
        m_beam->update();
    }
    // The square drawn as the steps set the light up, FADE_CALLS frames in a row; the
    // mean level of its middle in the last.
    double drawn(const std::function<void(const std::function<void()>&)>& lit)
    {
        for (int call = 0; call < FADE_CALLS; ++call) {
            setUpFlatView();
            lit([this] { m_square->draw(false, false, 0.0f, 0.0f); });
        }
        return MeanLevel(ReadScreenRegion(670, 374, 20, 20));
    }
    static float glDiffuse()
    {
        float diffuse[4] = {};
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        return diffuse[0];
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clDrawObject> m_square;
    std::unique_ptr<clLightControl> m_own_lights;
    clWorkSpace m_work_space;
    std::unique_ptr<clEffectManager> m_effects;
    std::unique_ptr<clCarHeadLight> m_beam;
    clBikeModel m_vehicle;
    std::unique_ptr<clCarEffector> m_hub;
    clMatrix44f m_player;
};

// Another vehicle is lit by the grey light over the player's bike (0.5), inside a beam
// by twice that; afterwards light 0 holds the bike light again.
TEST_F(VehicleLightTest, AnotherVehicleIsBrighterInsideABeamThanOutsideIt)
{
    double level[2] = {};
    for (bool inBeam : {false, true}) {
        aimBeam(inBeam);
        level[inBeam ? 1 : 0] = drawn([this](const std::function<void()>& draw) {
            nsRaceSteps::DrawOtherVehicles(m_player, [&](const clLight& light) {
                nsRaceSteps::LightInBeam(*m_hub, light);
                draw();
            });
        });
        EXPECT_FLOAT_EQ(clLightControl::getInstance()->m_light[LIGHT_GROUP_1][LIGHT_0].diffuse[0], BIKE_GREY) << inBeam;
    }
    EXPECT_NEAR(level[0], 128.0, 3.0) << "outside every beam";
    EXPECT_NEAR(level[1], 255.0, 3.0) << "inside a beam";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The player's bike is lit by the bike light outside every beam, inside one by its own
// light over it (0.35 + 0.5 at the full fade); afterwards light 0 is the bike light in GL.
TEST_F(VehicleLightTest, ThePlayerTakesItsOwnLightInsideABeamAndTheBikeLightOutside)
{
    double level[2] = {};
    for (bool inBeam : {false, true}) {
        aimBeam(inBeam);
        level[inBeam ? 1 : 0] =
            drawn([this](const std::function<void()>& draw) { nsRaceSteps::InBeamLight(*m_hub, &m_player, draw); });
        EXPECT_FLOAT_EQ(glDiffuse(), BIKE_GREY) << inBeam;
    }
    EXPECT_NEAR(level[0], BIKE_GREY * 255.0, 3.0) << "outside every beam";
    EXPECT_NEAR(level[1], 0.85 * 255.0, 3.0) << "inside a beam";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
