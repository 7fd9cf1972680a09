/*
 * Builds figures from small model and motion files in a temporary folder, then checks how the
 * motion steps and which matrices the lit variant hands to an effect service. Order matters: the
 * files have to be written before a figure is made, and the service has to be registered before a
 * lit figure, because the trails are obtained during construction. From then on it is drawing that
 * feeds the trails.
 */
#include "race/scene/clFrameDrawObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/draw/clDrawMotion.h"
#include "race/scene/clFrameDrawObjectEf.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/FakeEffectService.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Children are placed relative to their parent, so the baton at (0, 2) under the arm at (1, 0)
// ends at (1, 2) in the figure.
ModelNodeDesc Node(const char* id, float x, float y, std::vector<ModelNodeDesc> children = {})
{
    ModelNodeDesc node;
    node.id = id;
    node.transform.translate = {x, y, 0.0f};
    node.children = std::move(children);
    return node;
}

clMatrix44f Translation(float x, float y, float z)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// The guard's models without meshes: the body with its lamp node 3 up, the arm with its
// baton node 2 up from the arm node 1 along x, and a wave motion over frames 0..2.
class FrameDrawObjectTest : public testing::Test {
protected:
    void writeModels()
    {
        ModelDesc body;
        body.topNodes = {Node("body", 0, 0, {Node("lamp", 0, 3)})};
        body.namedNodes = {{"anzen_body", "body"}, {"ef_ranp_null", "lamp"}};
        WriteModelFile(m_work.path(), "anzen_body.bin", body);
        ModelDesc arm;
        // The wave node stands beside the arm, not above it, so playing the motion does not shift
        // the baton and the drawn positions stay plain sums of translations.
        arm.topNodes = {Node("arm", 1, 0, {Node("baton", 0, 2)}), Node("wave", 0, 0)};
        arm.namedNodes = {{"anzen_arm", "arm"}, {"ef_keibou_null", "baton"}};
        arm.motionNodes = {{"wave", "wave"}};
        WriteModelFile(m_work.path(), "anzen_arm.bin", arm);
        MotionNodeDesc wave;
        wave.name = "wave";
        wave.channels[5] = MotionChannelDesc{{{0.0f, {0.0f}}, {2.0f, {1.0f}}}};
        MotionDesc motion;
        motion.endFrame = 2.0f;
        motion.nodes = {wave};
        WriteMotionFile(m_work.path(), "anzen_anim.bin", motion);
    }

    TempWorkDir m_work;
};

TEST_F(FrameDrawObjectTest, TheWaveStepsByHalfFramesAndRestartsInTheUpdateThatReachesItsEnd)
{
    writeModels();
    clFrameDrawObject figure;
    EXPECT_EQ(figure.getMotion()->m_frame, 1.0f);
    EXPECT_EQ(figure.getMotion()->m_interval, 0.5f);
    // From 1.0 a step gives 1.5. The next would give 2.0, the end frame, and becomes 0.0 in that
    // same update, so 2.0 is not seen. Multiples of 0.5 are exact in a float, hence no tolerance.
    const float frames[] = {1.5f, 0.0f, 0.5f, 1.0f, 1.5f, 0.0f};
    for (float frame : frames) {
        figure.update();
        EXPECT_EQ(figure.getMotion()->m_frame, frame);
    }
}

TEST_F(FrameDrawObjectTest, AFigureWithoutItsModelsDoesNothing)
{
    clFrameDrawObject figure;
    figure.setMatrix(Translation(1, 2, 3));
    figure.update();
    figure.draw();
    EXPECT_EQ(figure.getMotion()->m_frame, 0.0f);
    clFrameDrawObjectEf lit;
    lit.update();
    lit.draw();
}

TEST_F(FrameDrawObjectTest, WithoutAnEffectManagerTheLitFigureHasNoTrails)
{
    writeModels();
    clFrameDrawObjectEf figure;
    EXPECT_FALSE(figure.hasBatonTrail());
    EXPECT_FALSE(figure.hasLampTrail());
    FakeEffectService effects;  // registered after the figure was made
    figure.setMatrix(Translation(10, 0, 0));
    figure.draw();
    EXPECT_TRUE(effects.primitives.empty());
}

TEST_F(FrameDrawObjectTest, TheLitFigurePushesItsBatonAndLampIntoTheirTrailsWhenDrawn)
{
    writeModels();
    FakeEffectService effects;
    clFrameDrawObjectEf figure;
    ASSERT_TRUE(figure.hasBatonTrail());
    ASSERT_TRUE(figure.hasLampTrail());
    ASSERT_EQ(effects.primitives.size(), 2u);
    figure.setMatrix(Translation(10, 0, -4));
    figure.update();
    figure.draw();
    figure.draw();
    const std::vector<clMatrix44f>& baton = effects.primitives[0].matrices;
    const std::vector<clMatrix44f>& lamp = effects.primitives[1].matrices;
    ASSERT_EQ(baton.size(), 2u);
    ASSERT_EQ(lamp.size(), 2u);
    // The baton gets 10 + 1 along x and 0 + 2 along y; the lamp gets 10 and 3. Two draws left two
    // matrices in each trail and the update added none.
    EXPECT_EQ(baton[0], Translation(11, 2, -4));
    EXPECT_EQ(lamp[0], Translation(10, 3, -4));
}

TEST_F(FrameDrawObjectTest, TrailsOfAnEffectManagerThatIsGoneAreNotUsed)
{
    writeModels();
    std::optional<FakeEffectService> effects(std::in_place);
    clFrameDrawObjectEf figure;
    // The figure now outlives the service its trails came from. Drawing has to notice that, and
    // must not make new trails in the service that replaced it.
    effects.reset();
    FakeEffectService next;
    figure.draw();
    EXPECT_TRUE(next.primitives.empty());
}

}  // namespace
