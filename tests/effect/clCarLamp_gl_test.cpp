// The head-light flares of a bike's lamps seen by a real camera.
#include "effect/clCarLamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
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
    stCarEffectorParam param(int owner) const
    {
        stCarEffectorParam p;
        p.model = const_cast<clBikeModel*>(&m_model);
        p.owner = owner;
        p.bikeType = 0;
        return p;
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

}  // namespace
