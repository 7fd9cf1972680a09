// The head-light flares of a bike's lamps seen by a real camera.
#include "effect/clCarLamp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/CourseLightTreeWriter.h"

namespace {

// A bike heading +z with its head light at (0, 5, 0), the tables and shaders, and a
// camera 50 units in front of it or behind it, looking at it.
class CarLampGLTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteModelFile(m_work.path(), "bike.bin", LampNodeModel({{"ef_ch_headlight", {0.0f, 5.0f, 0.0f}}}));
        m_model.m_bike_object = std::make_unique<clDrawObject>("bike.bin", false, false, false);
        clMMVIEW::active = nullptr;
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 1000.0);
    }
    void TearDown() override
    {
        m_model.m_bike_object.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    static void lookFrom(float z)
    {
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glupackLookAt(0.0, 5.0, z, 0.0, 5.0, 0.0, 0.0, 1.0, 0.0);
    }
    stCarEffectorParam param(int owner, int bikeType = 0) const
    {
        stCarEffectorParam p;
        p.model = const_cast<clBikeModel*>(&m_model);
        p.owner = owner;
        p.bikeType = bikeType;
        return p;
    }
    // A bike with the one lamp node `node` at (0, 5, 0) whose lamps have only the one
    // model `file`, a sprite painted `colour` and textured white (the flares' shader
    // draws the texel).
    void oneLamp(const char* node, const char* file, const std::array<float, 4>& colour)
    {
        WriteModelFile(m_work.path(), "one_lamp.bin", LampNodeModel({{node, {0.0f, 5.0f, 0.0f}}}));
        ModelDesc sprite = LampSpriteModel(colour, VEHICLE_LAMP_SIZE);
        sprite.textureNames = {"lamp_fixture.dds"};
        sprite.materials[0].textures[0] = 0;
        stDdsFixture white;
        white.layout = enDdsLayout::RGBA8888;
        white.green = 255;
        white.blue = 255;
        WriteDdsTexture(m_work.path().string(), "lamp_fixture.dds", white);
        WriteModelFile(m_work.path(), file, sprite);
        m_model.m_bike_object = std::make_unique<clDrawObject>("one_lamp.bin", false, false, false);
    }
    // The pixels of a frame of `lamps` seen from `eye` that `test` picks.
    template <class tTest>
    static int drawnPixels(clCarLamp& lamps, const float (&eye)[3], tTest test)
    {
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        clear();
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glupackLookAt(eye[0], eye[1], eye[2], 0.0, 5.0, 0.0, 0.0, 1.0, 0.0);
        lamps.draw();
        return CountPixels(ReadScreenRegion(0, 0, 1360, 768), test);
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    clBikeModel m_model;
};

TEST_F(CarLampGLTest, AFlareRisesAtOnceAndFadesOverTwentyFrames)
{
    const stCarEffectorParam p = param(stCarEffectorParam::OWNER_RIVAL);
    clCarLamp lamps(p);
    lamps.update();
    lookFrom(50.0f);
    lamps.draw();
    EXPECT_FLOAT_EQ(lamps.getFlareFade(), 1.0f) << "seen from the front, at once";
    lookFrom(-50.0f);
    for (int frame = 1; frame <= 20; ++frame) {
        lamps.draw();
        EXPECT_NEAR(lamps.getFlareFade(), 1.0f - 0.05f * static_cast<float>(frame), 1e-4f) << frame;
    }
    EXPECT_LE(lamps.getFlareFade(), 1e-4f);
    lookFrom(50.0f);
    lamps.draw();
    EXPECT_FLOAT_EQ(lamps.getFlareFade(), 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarLampGLTest, AFlareIsScaledByItsTableAndOnlyShowsFromInFront)
{
    nsSystem::nsMath::clMatrix44f lamp = nsSystem::nsMath::clMatrix44f::identity();
    lamp.m[13] = 5.0f;
    struct stCase {
        float eye;
        float scale;
        float fade;
    };
    for (const stCase& c : {stCase{50.0f, 0.6f, 1.0f}, stCase{50.0f, 1.0f, 1.0f}, stCase{-50.0f, 1.0f, 0.0f}}) {
        lookFrom(c.eye);
        float fade = -1.0f;
        const nsSystem::nsMath::clMatrix44f flare = GetHeadLightMatrix(lamp, c.scale, &fade);
        EXPECT_FLOAT_EQ(fade, c.fade) << c.eye;
        const float size = std::sqrt(flare.m[0] * flare.m[0] + flare.m[1] * flare.m[1] + flare.m[2] * flare.m[2]);
        EXPECT_NEAR(size, c.scale * c.fade, 1e-4f) << c.eye;
        if (c.fade > 0.0f) {
            // Moved by the lamp's window depth over 5 units, which is not linear.
            EXPECT_GT(flare.m[14], 3.0f) << "about 5 units nearer the camera";
            EXPECT_LT(flare.m[14], 6.0f) << "about 5 units nearer the camera";
            EXPECT_NEAR(flare.m[13], 5.0f, 0.01f) << "where the lamp is on the screen";
        }
    }
}

TEST_F(CarLampGLTest, ASceneBikesFlareIsDrawnAtSixTenthsOfTheSizeARivalsIs)
{
    // The super sport's flare at "ef_ch_headlight2", 0.6 in its table; its head lamp's
    // node is missing, so the flare is all that shows.
    oneLamp("ef_ch_headlight2", clCarLamp::CarLampModel[1][clCarLamp::MODEL_FLARE], {1.0f, 1.0f, 1.0f, 1.0f});
    const auto lit = [](const stPicture::tRGBA& p) { return p[0] > 40 || p[1] > 40 || p[2] > 40; };
    const float front[3] = {0.0f, 5.0f, 20.0f};
    int pixels[2] = {};
    const int owners[2] = {stCarEffectorParam::OWNER_RIVAL, stCarEffectorParam::OWNER_SCENE};
    for (int i = 0; i < 2; ++i) {
        const stCarEffectorParam p = param(owners[i], 1);
        clCarLamp lamps(p);
        lamps.update();
        pixels[i] = drawnPixels(lamps, front, lit);
    }
    ASSERT_GT(pixels[0], 500);
    // The area goes with the square of the size: 0.36.
    const float ratio = static_cast<float>(pixels[1]) / static_cast<float>(pixels[0]);
    EXPECT_GT(ratio, 0.27f) << pixels[1] << " of " << pixels[0];
    EXPECT_LT(ratio, 0.45f) << pixels[1] << " of " << pixels[0];
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarLampGLTest, TheFirstBrakeGlowShowsWholeFromBehindHalfSizedSidewaysAndNotFromTheFront)
{
    // The naked bike's first brake glow at "ef_ch_taillight", green; its other lamps
    // have no model.
    oneLamp("ef_ch_taillight", clCarLamp::CarLampModel[0][clCarLamp::MODEL_BRAKE_1], {0.1f, 1.0f, 0.1f, 1.0f});
    const auto green = [](const stPicture::tRGBA& p) { return p[1] > 100 && p[0] < p[1] / 2; };
    const stCarEffectorParam p = param(stCarEffectorParam::OWNER_RIVAL);
    clCarLamp lamps(p);
    lamps.setBrake(true);
    lamps.update();
    // The bike heads along +z.
    const float behind[3] = {0.0f, 5.0f, -50.0f};
    const float side[3] = {50.0f, 5.0f, 0.0f};
    const float front[3] = {0.0f, 5.0f, 50.0f};
    const int whole = drawnPixels(lamps, behind, green);
    ASSERT_GT(whole, 200);
    const float sideways = static_cast<float>(drawnPixels(lamps, side, green)) / static_cast<float>(whole);
    EXPECT_GT(sideways, 0.18f) << "half the size, a quarter of the area";
    EXPECT_LT(sideways, 0.33f) << "half the size, a quarter of the area";
    EXPECT_EQ(drawnPixels(lamps, front, green), 0);
    lamps.setBrake(false);
    lamps.update();
    EXPECT_EQ(drawnPixels(lamps, behind, green), 0) << "lit only while braking";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
