// The sparks drawn through their hub in a real GL context, read back from the window: a
// burst behind a bike seen from above, and the hub's draw mask, draw flag and first view.
#include "effect/clCarEffector.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/draw/clMeshVBO.h"
#include "common/util/nsRand.h"
#include "effect/clCarSpark.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/effect/SparkModelWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

class CarEffectorDrawTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        nsRand::Init(3);
        WriteSparkModel(m_work.path());
        setUpFlatView();
        // Seen from above: world x to the right, world z up the screen.
        const GLfloat above[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        glpackLoadMatrixf(above);
        glDisable(GL_CULL_FACE);
    }
    void TearDown() override
    {
        m_hubs.clear();
        clMeshVBO::forcibly_cancel();
        glUseProgramObjectARB(0);
        DrawTestScene::TearDown();
    }

    // A hub of `owner` whose bike has just scraped a wall while moving along +z.
    clCarEffector& scraped(int owner)
    {
        stCarEffectorParam param;
        param.model = &m_model;
        param.owner = owner;
        m_hubs.push_back(std::make_unique<clCarEffector>(param));
        clCarEffector& hub = *m_hubs.back();
        hub.setSpark(clMatrix44f::identity(), {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, false, true);
        hub.update();
        return hub;
    }
    // The pixels the sparks lit in the region (x, y, width, height; y from the top).
    static int sparkPixels(int x = 0, int y = 0, int width = 1360, int height = 768)
    {
        return CountPixels(ReadScreenRegion(x, y, width, height),
                           [](const stPicture::tRGBA& p) { return p[0] != 0 || p[1] != 0 || p[2] != 0; });
    }
    int drawn(clCarEffector& hub, uint32_t mask)
    {
        clear();
        hub.draw(mask);
        return sparkPixels();
    }

    clBikeModel m_model;
    std::vector<std::unique_ptr<clCarEffector>> m_hubs;
};

TEST_F(CarEffectorDrawTest, LiveSparksAreDrawnBehindTheBikeAndFreeOnesNotAtAll)
{
    clCarEffector& hub = scraped(stCarEffectorParam::OWNER_PLAYER);
    ASSERT_GT(hub.getSpark()->countLive(), 0);
    EXPECT_GT(drawn(hub, clCarEffector::ID_SPARK), 0);
    // Five frames on, thrown backwards: nothing a unit or more ahead of the bike (up
    // the screen), some a unit or more behind it.
    for (int frame = 1; frame < 6; ++frame) {
        hub.update();
    }
    EXPECT_GT(drawn(hub, clCarEffector::ID_SPARK), 0);
    EXPECT_EQ(sparkPixels(0, 0, 1360, 284), 0);
    EXPECT_GT(sparkPixels(0, 484, 1360, 284), 0);
    // Live for 30 frames in all, then gone from the picture.
    for (int frame = 6; frame < clCarSpark::LIFE; ++frame) {
        hub.update();
    }
    EXPECT_GT(hub.getSpark()->countLive(), 0);
    hub.update();
    EXPECT_EQ(hub.getSpark()->countLive(), 0);
    EXPECT_EQ(drawn(hub, clCarEffector::ID_SPARK), 0);
}

TEST_F(CarEffectorDrawTest, TheMaskTheDrawFlagAndTheFirstViewChooseWhetherSparksAreDrawn)
{
    for (int owner : {stCarEffectorParam::OWNER_PLAYER, stCarEffectorParam::OWNER_GHOST}) {
        clCarEffector& hub = scraped(owner);
        EXPECT_GT(drawn(hub, clCarEffector::ID_FIRST_PASS), 0) << owner;
        EXPECT_EQ(drawn(hub, clCarEffector::ID_SECOND_PASS), 0) << owner;
        EXPECT_EQ(drawn(hub, 0x1ff & ~clCarEffector::ID_SPARK), 0) << owner;
        hub.m_first_view = true;
        EXPECT_EQ(drawn(hub, 0x1ff), 0) << owner;
        hub.m_first_view = false;
        hub.m_draw = false;
        EXPECT_EQ(drawn(hub, 0x1ff), 0) << owner;
        hub.m_draw = true;
        EXPECT_GT(drawn(hub, 0x1ff), 0) << owner;
    }
}

}  // namespace
