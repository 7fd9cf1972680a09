/*
 * Checks the two ways clObstacleModel draws: a model of a single mesh goes through primitives held
 * between bind and unbind, and one of several meshes or none goes through a draw object. The
 * caller uses the same sequence of bind, draw and unbind for both. A third path hands the matrix
 * of a lit cone to the effect service, which has to exist when the model is constructed.
 */
#include "race/obs/clObstacleModel.h"

#include <gtest/gtest.h>

#include "common/math/clMatrix44f.h"
#include "tests/race/map/MapTestScene.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/race/FakeEffectService.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

class ObstacleModelTest : public MapTestScene {};

}  // namespace

TEST_F(ObstacleModelTest, ASingleMeshModelDrawsThroughItsBoundPrimitives)
{
    WriteModelFile(root(), "Cone_org.bin", BoxModel());
    clObstacleModel model(0);
    EXPECT_FALSE(model.isDrawObject());
    EXPECT_FALSE(model.hasLightTail());
    model.bind();
    EXPECT_TRUE(model.isBound());
    model.draw(clMatrix44f::identity());
    model.unbind();
    EXPECT_FALSE(model.isBound());
    // GL keeps an error flag until it is read, so one check at the end covers the calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObstacleModelTest, AModelOfSeveralMeshesOrNoneDrawsThroughItsDrawObject)
{
    WriteModelFile(root(), "Paul_org.bin", TwoNodeModel());
    for (int type : {1, 3}) {
        clObstacleModel model(type);
        EXPECT_TRUE(model.isDrawObject()) << type;
        model.bind();
        // bind may be called on a draw-object model but leaves it unbound, so isBound can't be
        // used to tell whether drawing works.
        EXPECT_FALSE(model.isBound()) << type;
        model.update();
        model.draw(clMatrix44f::identity());
        model.unbind();
    }
    // Outside the models: nothing to draw, nothing done.
    for (int type : {26, -1}) {
        // Types outside the table must accept the full call sequence, sparing callers a check of
        // their own.
        clObstacleModel model(type);
        model.bind();
        model.draw(clMatrix44f::identity());
        model.update();
        model.setMatrix(clMatrix44f::identity());
        model.unbind();
        EXPECT_FALSE(model.isBound());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ObstacleModelTest, TheLitConeOfTheRacesFormFeedsItsGlowToTheEffectsLightTrails)
{
    WriteModelFile(root(), "cone.bin", BoxModel());
    WriteModelFile(root(), "cone_glow.bin", BoxModel());
    {
        clObstacleModel alone(25);
        EXPECT_FALSE(alone.hasLightTail()) << "no effect manager";
    }
    FakeEffectService effects;
    // The service exists by now, so it is the form alone that switches the glow off.
    EXPECT_FALSE(clObstacleModel(25, clObstacleModel::FORM_TEST).hasLightTail()) << "the test scenes' form";
    clObstacleModel model(25);
    ASSERT_TRUE(model.hasLightTail());
    // The leading part of cone_glow.bin, up to and including the underscore.
    EXPECT_EQ(model.getLightName(), "cone_");
    clMatrix44f at = clMatrix44f::identity();
    at.m[12] = 5.0f;
    model.bind();
    model.draw(at);
    model.unbind();
    // One draw adds one matrix to one primitive, with the x translation of 5 carried over
    // unchanged.
    ASSERT_EQ(effects.primitives.size(), 1u);
    ASSERT_EQ(effects.primitives[0].matrices.size(), 1u);
    EXPECT_EQ(effects.primitives[0].matrices[0].m[12], 5.0f);
}
