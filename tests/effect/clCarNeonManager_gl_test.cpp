// A neon's light on the flat road, through the effect manager's shadow and neon pass and
// the neon manager's flip.
#include "effect/clCarNeonManager.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "effect/clCarNeon.h"
#include "effect/clEffectManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "tests/support/effect/FlatRoadScene.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/ShadowTreeWriter.h"

namespace {

// Renders a neon's light on a flat road and reads the picture back. Each frame sets the neon's
// visibility and updates it, clears the picture to grey, aims the camera, runs the effect
// manager's pass, and lets flipScreen bring m_map_target into the bound sequence buffer. Patches
// under and beside the bike are then compared with the grey.
class CarNeonManagerGLTest : public FlatRoadScene {
protected:
    void SetUp() override
    {
        FlatRoadScene::SetUp();
        WriteShadowTree(".");
        writeFlatRoad();
    }
};

TEST_F(CarNeonManagerGLTest, ALitSlotAddsItsColourUnderTheBikeOnlyAndAnUnlitOneNothing)
{
    clWorkSpace work;
    clEffectManager effects(HIGHWAY, true);
    clBikeModel bike;
    // Heading 0 faces +z, so the spot ahead of the bike is found below by adding AHEAD to its z.
    bike.m_matrix = GroundPose(ROAD_X, ROAD_Z - 40.0f, 0.0f);
    const stCarEffectorParam param = neonScooter(bike);
    clCarNeon neon(param);
    ASSERT_EQ(neon.getSlot(), 0);
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    struct stCase {
        bool visible;
        bool brighter;
    };
    std::vector<double> lit;
    // The state the flip leaves, which the scene draws on with, whether it drew or not.
    std::vector<std::array<GLint, 8>> states;
    // Two lit frames in a row show that light does not build up from frame to frame, and the last
    // unlit one that none is left behind.
    for (const stCase& c : {stCase{false, false}, stCase{true, true}, stCase{true, true}, stCase{false, false}}) {
        neon.setVisible(c.visible);
        neon.update();
        // A grey of 0.25 reads back as about 64 of 255 (63.75), the level expected wherever no
        // light falls.
        clearPicture(0.25f);
        lookFrom(ROAD_X, 30.0f, ROAD_Z + 40.0f, 25.0f);
        effects.drawMap2ndPass();
        // Bound only after the map pass, so that the flip draws into this buffer.
        sequence.bind();
        effects.m_neon->flipScreen(effects.m_map_target.get());
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        states.push_back({glIsEnabled(GL_BLEND), glIsEnabled(GL_ALPHA_TEST), glIsEnabled(GL_DEPTH_TEST),
                          glIsEnabled(GL_LIGHTING), glIsEnabled(GL_CULL_FACE), glIsEnabled(GL_COLOR_MATERIAL),
                          glIsEnabled(GL_SCISSOR_TEST), depthFunc});
        // The projector stands 7 units ahead of the bike's origin.
        const double under = patch(sequence, ROAD_X, ROAD_Z - 40.0f + clCarNeonManager::AHEAD)[0];
        const double aside = patch(sequence, ROAD_X + 40.0f, ROAD_Z - 40.0f)[0];
        sequence.unbind();
        EXPECT_NEAR(aside, 64.0, 2.0) << c.visible;
        if (c.brighter) {
            EXPECT_GT(under, 64.0 + 20.0);
            lit.push_back(under);
        } else {
            EXPECT_NEAR(under, 64.0, 2.0);
        }
    }
    ASSERT_EQ(lit.size(), 2U);
    EXPECT_EQ(lit[0], lit[1]) << "the same frame twice";
    for (const std::array<GLint, 8>& state : states) {
        // Entry 1 is a lit frame, so the unlit frames are held to the state that real drawing
        // leaves.
        EXPECT_EQ(state, states[1]);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
