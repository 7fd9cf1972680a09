#include "effect/clTireLineDrawManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/clEffectManager.h"
#include "effect/clTireLine.h"
#include "effect/clTireLineObject.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/TireLineTreeWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int FACTORY = 4;

// A tyre whose right axis is world x, at height y: the ribbon laid while it climbs in y
// stands in the flat view's plane.
clMatrix44f TyreAt(float y)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[13] = y;
    return m;
}

int MarkPixels(const stPicture& picture)
{
    return CountPixels(
        picture, [](const stPicture::tRGBA& p) { return p[0] > 20 && p[0] == p[1] && p[1] == p[2] && p[0] < 60; });
}

// The effect manager of a scene with the graphic frame's tables, and bikes of the
// american type, whose mark needs no tyre node.
class TireLineDrawTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteTireLineTexture(m_work.path());
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(FACTORY, false);
        testing::internal::GetCapturedStdout();
        m_param.model = &m_bike;
        m_param.owner = stCarEffectorParam::OWNER_RIVAL;
        m_param.bikeType = clTireLine::AMERICAN;
    }
    void TearDown() override
    {
        m_lines.clear();
        m_effects.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    clTireLineDrawManager& manager() { return *m_effects->m_tire_lines; }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clEffectManager> m_effects;
    clBikeModel m_bike;
    stCarEffectorParam m_param;
    std::vector<std::unique_ptr<clTireLine>> m_lines;
};

TEST_F(TireLineDrawTest, ATenthRibbonIsUpdatedButNeverDrawnAndADeletedOneWithdraws)
{
    for (int i = 0; i < clTireLineDrawManager::TIRE_LINE_MAX + 1; ++i) {
        m_lines.push_back(std::make_unique<clTireLine>(m_param));
    }
    EXPECT_EQ(manager().getCount(), clTireLineDrawManager::TIRE_LINE_MAX);
    clTireLine& tenth = *m_lines.back();
    tenth.setStrength(0.8f);
    tenth.update(1.0f);
    EXPECT_EQ(tenth.getLine()->getVertexCount(), 2);
    m_lines.front().reset();
    EXPECT_EQ(manager().getCount(), clTireLineDrawManager::TIRE_LINE_MAX - 1);
    // Tyre lines that outlive the manager delete without it.
    m_effects.reset();
    m_lines.clear();
}

TEST_F(TireLineDrawTest, ARibbonDrawsAsAStripOfItsTextureAndTheSameFrameTwiceReadsTheSame)
{
    // Laid downwards in the flat view, the strip shows its back face: front faces are
    // culled, as the road's marks are seen from above.
    clTireLineObject line(1.0f, 50);
    manager().addTireLine(&line);
    for (int i = 0; i < 20; ++i) {
        line.update(clMatrix44f::identity(), TyreAt(2.0f - 0.2f * static_cast<float>(i)), 1.0f, 0, true, 1.0f);
    }
    setUpFlatView();
    manager().draw();
    const stPicture first = ReadDrawnRegion(480, 184, 400, 400);
    EXPECT_GT(MarkPixels(first), 10000);
    EXPECT_EQ(MarkPixels(ReadDrawnRegion(0, 0, 200, 150)), 0);
    setUpFlatView();
    manager().draw();
    EXPECT_EQ(ReadDrawnRegion(480, 184, 400, 400).rgba, first.rgba);
    manager().removeTireLine(&line);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
