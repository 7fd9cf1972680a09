#include "effect/clCarHeadLightManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/clCarHeadLight.h"
#include "effect/clEffectManager.h"
#include "race/clEffCourseType.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/effect/FlatRoadScene.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/HeadLightTreeWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

// A scene with the flat road, the program's shaders, the projector texture and the
// flip's script.
class CarHeadLightGLTest : public FlatRoadScene {
protected:
    void SetUp() override
    {
        FlatRoadScene::SetUp();
        WriteHeadLightTree(".");
    }

    static void writeRate(const std::string& rate)
    {
        WriteDataFile(".", clCarHeadLightManager::SCRIPT, "function GetHeadLightRate(c) return " + rate + " end\n");
    }

    // Eight upright bands of grey, darker to the left, over the bound picture.
    static void stripePicture(clFrameBufferObject& picture)
    {
        picture.bind();
        glEnable(GL_SCISSOR_TEST);
        for (int band = 0; band < 8; ++band) {
            const float level = 0.1f + 0.05f * static_cast<float>(band);
            glScissor(band * picture.getWidth() / 8, 0, picture.getWidth() / 8 + 1, picture.getHeight());
            glClearColor(level, level, level, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        picture.unbind();
    }

    static std::vector<float> readPicture(int width, int height)
    {
        std::vector<float> rgb(static_cast<std::size_t>(width * height) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_FLOAT, rgb.data());
        return rgb;
    }
};

// The road pass's choice, with the camera at the origin looking along −z.
class SelectionTest : public CarHeadLightGLTest {
protected:
    void select(clCarHeadLightManager& manager, bool expectShine)
    {
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        clShader shader(SHADER_MAP_2ND_PASS);
        shader.bind();
        manager.bindMap2nd(&shader, 1);
        EXPECT_EQ(manager.setDrawMatrix(clMatrix44f::identity(), true, &shader), expectShine);
        // While bound, slot 0's texture matrix is its light's projection.
        if (const clCarHeadLight* first = manager.getBound(0)) {
            glpackActiveTexture(GL_TEXTURE0);
            glpackMatrixMode(GL_TEXTURE);
            float loaded[16];
            glpackGetFloatv(GL_TEXTURE_MATRIX, loaded);
            EXPECT_EQ(clMatrix44f::from(loaded), first->m_projection);
            glpackMatrixMode(GL_MODELVIEW);
        }
        manager.unbindMap2nd(nullptr);
        shader.unbind();
        expectStateLeftAsFound();
    }

    static void expectStateLeftAsFound()
    {
        for (int unit = 0; unit < clCarHeadLightManager::SLOT_MAX; ++unit) {
            glpackActiveTexture(GL_TEXTURE0 + unit);
            glpackMatrixMode(GL_TEXTURE);
            float loaded[16];
            glpackGetFloatv(GL_TEXTURE_MATRIX, loaded);
            EXPECT_EQ(clMatrix44f::from(loaded), clMatrix44f::identity()) << "unit " << unit;
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE) << "unit " << unit;
        }
        glpackMatrixMode(GL_MODELVIEW);
        glpackActiveTexture(GL_TEXTURE0);
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // A light at (x, z) on the ground heading `degrees` from +z towards +x.
    clCarHeadLight* add(clCarHeadLightManager& manager, bool player, float x, float z, float degrees)
    {
        m_lights.emplace_back(manager.createLight(player, 0));
        m_lights.back()->m_pose = GroundPose(x, z, degrees);
        m_lights.back()->update();
        return m_lights.back().get();
    }

    std::vector<std::unique_ptr<clCarHeadLight>> m_lights;
};

TEST_F(SelectionTest, BehindTheCameraFacingItsWayTheFourNearestAreBoundAndTheUndrawnPlayerNever)
{
    clCarHeadLightManager manager;
    // Behind the camera (+z), heading its way (−z), given out of order.
    const float distances[] = {300.0f, 100.0f, 500.0f, 200.0f, 400.0f};
    std::vector<const clCarHeadLight*> byDistance(5);
    for (int i = 0; i < 5; ++i) {
        byDistance[static_cast<std::size_t>(distances[i] / 100.0f) - 1] =
            add(manager, false, 0.0f, distances[i], 180.0f);
    }
    clCarHeadLight* player = add(manager, true, 0.0f, 10.0f, 180.0f);
    player->m_draw = false;
    // In front of the camera and facing away from it.
    add(manager, false, 30.0f, -40.0f, 0.0f);
    select(manager, true);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(manager.getBound(slot), byDistance[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_EQ(manager.getLightPositions().m[slot * 4 + 2], 100.0f * static_cast<float>(slot + 1)) << slot;
    }
    EXPECT_EQ(manager.getKey(5), -1.0f) << "the undrawn player light";
    EXPECT_EQ(manager.getKey(6), 2500.0f + 11000000.0f) << "in front and facing away";
    EXPECT_EQ(manager.getKey(1), 100.0f * 100.0f);

    // Drawn, the player's light comes first whatever its distance.
    player->m_pose.m[14] = 900.0f;
    player->m_draw = true;
    select(manager, true);
    EXPECT_EQ(manager.getBound(0), player);
    EXPECT_EQ(manager.getKey(5), 0.0f);
}

TEST_F(SelectionTest, EmptySlotsLieFarAwayAndWithoutLightsToBindNothingIsBound)
{
    clCarHeadLightManager manager;
    const clCarHeadLight* near = add(manager, false, 5.0f, 50.0f, 180.0f);
    const clCarHeadLight* ahead = add(manager, false, 5.0f, -50.0f, 180.0f);
    select(manager, true);
    EXPECT_EQ(manager.getBound(0), near) << "behind the camera before in front of it";
    EXPECT_EQ(manager.getBound(1), ahead);
    for (int slot = 2; slot < 4; ++slot) {
        EXPECT_EQ(manager.getBound(slot), nullptr) << slot;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(manager.getLightPositions().m[slot * 4 + k], clCarHeadLightManager::FAR_AWAY) << slot;
        }
    }
    manager.setLightNum(0);
    select(manager, false);
    EXPECT_EQ(manager.getBound(0), nullptr);
    // More than the shader's four projectors still binds four.
    manager.setLightNum(9);
    select(manager, true);
    EXPECT_EQ(manager.getBound(1), ahead);
}

// A player's head light on the flat road, in the effect manager's pass, laid over a grey
// picture: the road ahead of the lamp is lit, beside and behind it is not.
TEST_F(CarHeadLightGLTest, AHeadLightLightsTheRoadAheadOnlyAndTheFlipFollowsTheScriptsRate)
{
    writeFlatRoad();
    struct stCase {
        const char* rate;
        bool brighter;
    };
    for (const stCase& c : {stCase{"0.8", true}, stCase{"0", false}}) {
        writeRate(c.rate);
        clEffectManager effects(HIGHWAY, true);
        clCarHeadLightManager& manager = *effects.m_head_lights;
        const std::unique_ptr<clCarHeadLight> light = headLightAt(manager, ROAD_X, ROAD_Z);
        clearPicture(0.25f);
        clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
        lookFrom(ROAD_X, 30.0f, ROAD_Z + 40.0f, 25.0f);
        const clFrameBufferObject& map = *effects.m_map_target;
        std::array<double, 2> frames[2][3];
        for (auto& frame : frames) {
            effects.drawMap2ndPass();
            frame[0] = patch(map, ROAD_X, ROAD_Z - 40.0f);
            frame[1] = patch(map, ROAD_X + 25.0f, ROAD_Z - 10.0f);
            frame[2] = patch(map, ROAD_X, ROAD_Z + 20.0f);
        }
        // The light in the colour, the road's coverage in the alpha.
        EXPECT_GT(frames[0][0][0], 20.0) << "ahead of the lamp " << c.rate;
        EXPECT_LT(frames[0][1][0], 2.0) << "beside it";
        EXPECT_LT(frames[0][2][0], 2.0) << "behind it";
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(frames[0][k][1], 255.0) << "patch " << k;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(frames[0][k], frames[1][k]) << "the same frame twice, patch " << k;
        }

        sequence.bind();
        const GLboolean blend = glIsEnabled(GL_BLEND);
        manager.flipScreen(effects.m_map_target.get());
        EXPECT_EQ(glIsEnabled(GL_BLEND), blend);
        const double lit = patch(sequence, ROAD_X, ROAD_Z - 40.0f)[0];
        const double beside = patch(sequence, ROAD_X + 25.0f, ROAD_Z - 10.0f)[0];
        sequence.unbind();
        EXPECT_NEAR(beside, 64.0, 2.0) << c.rate;
        if (c.brighter) {
            EXPECT_GT(lit, 64.0 + 30.0) << c.rate;
        } else {
            EXPECT_NEAR(lit, 64.0, 2.0) << c.rate;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.rate;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The picture is half-float: the flip adds the beam to the picture as it is, however
// bright, where an 8-bit copy would cut it down to 1 inside the beam.
TEST_F(CarHeadLightGLTest, InsideABeamTheFlipKeepsThePicturesBrightnessAboveOne)
{
    constexpr float BRIGHT = 3.0f;
    writeFlatRoad();
    writeRate("0.8");
    clEffectManager effects(HIGHWAY, true);
    clCarHeadLightManager& manager = *effects.m_head_lights;
    const std::unique_ptr<clCarHeadLight> light = headLightAt(manager, ROAD_X, ROAD_Z);
    clearPicture(BRIGHT);
    lookFrom(ROAD_X, 30.0f, ROAD_Z + 40.0f, 25.0f);
    effects.drawMap2ndPass();
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    sequence.bind();
    manager.flipScreen(effects.m_map_target.get());
    const auto red = [&](float x, float z) {
        const std::array<int, 2> at = onScreen(x, 0.0f, z, sequence.getWidth(), sequence.getHeight());
        float rgb[3] = {};
        glReadPixels(at[0], sequence.getHeight() - 1 - at[1], 1, 1, GL_RGB, GL_FLOAT, rgb);
        return rgb[0];
    };
    const float lit = red(ROAD_X, ROAD_Z - 40.0f);
    const float beside = red(ROAD_X + 25.0f, ROAD_Z - 10.0f);
    sequence.unbind();
    EXPECT_EQ(beside, BRIGHT);
    EXPECT_GT(lit, BRIGHT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The flip lays the beam over the picture exactly where the road pass lit the map, and
// leaves every other pixel alone, however the beam meets the screen: straight ahead,
// across the left edge, far down the road, or out of sight to the right, where the flip
// has nothing to do. The picture underneath is striped so that a copy taken at the wrong
// place shows.
TEST_F(CarHeadLightGLTest, TheFlipChangesJustThePixelsTheMapLightsByTheBeam)
{
    constexpr float RATE = 0.8f;
    writeFlatRoad();
    writeRate("0.8");
    struct stCase {
        const char* name;
        float x;
        float z;
        float degrees;
        bool seen;
        bool atLeftEdge;
    };
    const stCase cases[] = {
        {"ahead", ROAD_X, ROAD_Z, 180.0f, true, false},
        {"across the left edge", ROAD_X - 40.0f, ROAD_Z, 225.0f, true, true},
        {"far down the road", ROAD_X, ROAD_Z - 600.0f, 180.0f, true, false},
        {"out of sight", ROAD_X + 6000.0f, ROAD_Z - 3000.0f, 90.0f, false, false},
    };
    for (const stCase& c : cases) {
        clEffectManager effects(HIGHWAY, true);
        clCarHeadLightManager& manager = *effects.m_head_lights;
        std::unique_ptr<clCarHeadLight> light(manager.createLight(true, 1));
        light->m_pose = GroundPose(c.x, c.z, c.degrees);
        light->m_pose.m[13] = 1.0f;
        light->update();
        clearPicture(0.25f);
        clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
        const int width = sequence.getWidth();
        const int height = sequence.getHeight();
        stripePicture(sequence);
        lookFrom(ROAD_X, 30.0f, ROAD_Z + 40.0f, 25.0f);
        effects.drawMap2ndPass();
        const clFrameBufferObject& map = *effects.m_map_target;
        ASSERT_EQ(map.getWidth(), width);
        ASSERT_EQ(map.getHeight(), height);
        const stPicture lightMap = ReadTargetRegion(map, 0, 0, width, height);
        sequence.bind();
        const std::vector<float> before = readPicture(width, height);
        manager.flipScreen(effects.m_map_target.get());
        const std::vector<float> after = readPicture(width, height);
        sequence.unbind();

        int lit = 0;
        int litAtLeftEdge = 0;
        int wrong = 0;
        for (int i = 0; i < width * height; ++i) {
            const stPicture::tRGBA& texel = lightMap.at(i % width, height - 1 - i / width);
            const float beam[3] = {texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f};
            const bool lights = std::max({beam[0], beam[1], beam[2]}) * RATE > 0.004f;
            lit += lights ? 1 : 0;
            litAtLeftEdge += lights && i % width == 0 ? 1 : 0;
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = static_cast<std::size_t>(i) * 3 + static_cast<std::size_t>(k);
                const float expected = before[at] + (lights ? beam[k] * RATE : 0.0f);
                wrong += std::fabs(after[at] - expected) > 0.01f ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(lit > 0, c.seen) << c.name;
        EXPECT_TRUE(!c.atLeftEdge || litAtLeftEdge > 0) << c.name;
        EXPECT_EQ(manager.getLitArea().isEmpty(), !c.seen) << c.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
    }
}

}  // namespace

namespace {

// A rider in a beam: light 0 of the current group brightened by half the fade and the
// group loaded into GL; a light number beyond 7 only loads the group.
TEST_F(CarHeadLightGLTest, TheLightingSetUpRaisesTheDiffuseByHalfTheRateAndLoadsTheGroup)
{
    std::unique_ptr<clLightControl> own;
    if (clLightControl::getInstance() == nullptr) {
        own = std::make_unique<clLightControl>();
    }
    clLightControl& lights = *clLightControl::getInstance();
    const int group = lights.m_group;
    const bool groupSwitch = lights.m_group_switch[LIGHT_GROUP_1];
    const bool lightSwitch = lights.m_light_switch[LIGHT_GROUP_1][LIGHT_0];
    const clLight record = lights.m_light[LIGHT_GROUP_1][LIGHT_0];
    const clLight nextRow = lights.m_light[LIGHT_GROUP_2][LIGHT_0];
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    lights.selectGroup(LIGHT_GROUP_1);
    lights.m_group_switch[LIGHT_GROUP_1] = true;
    lights.m_light_switch[LIGHT_GROUP_1][LIGHT_0] = true;
    clLight base;
    base.diffuse[0] = 0.2f;
    base.diffuse[1] = 0.3f;
    base.diffuse[2] = 0.4f;
    base.diffuse[3] = 0.5f;
    {
        clCarHeadLightManager manager;
        manager.setupLighting(LIGHT_0, base, 0.6f);
        float diffuse[4] = {};
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        const float expected[4] = {0.5f, 0.6f, 0.7f, 0.5f};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(lights.m_light[LIGHT_GROUP_1][LIGHT_0].diffuse[c], expected[c], 1e-6f) << c;
            EXPECT_NEAR(diffuse[c], expected[c], 1e-6f) << c;
        }
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
        base.diffuse[0] = 0.9f;
        manager.setupLighting(LIGHT_MAX, base, 1.0f);
        EXPECT_NEAR(lights.m_light[LIGHT_GROUP_1][LIGHT_0].diffuse[0], 0.5f, 1e-6f) << "light 8 is no light";
        // Nor is it the light after the row: the next group's first light stays.
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(lights.m_light[LIGHT_GROUP_2][LIGHT_0].diffuse[c], nextRow.diffuse[c]) << c;
        }
    }
    lights.m_light[LIGHT_GROUP_1][LIGHT_0] = record;
    lights.m_light[LIGHT_GROUP_2][LIGHT_0] = nextRow;
    lights.m_light_switch[LIGHT_GROUP_1][LIGHT_0] = lightSwitch;
    lights.m_group_switch[LIGHT_GROUP_1] = groupSwitch;
    lights.selectGroup(group);
    glPopAttrib();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
