// The sparks and the smoke drawn through their hub in a real GL context, read back from
// the window: a burst behind a bike seen from above, and the hub's draw mask, draw flag
// and first view. With the shader table in place, the smoke the vehicle's state makes.
#include "effect/clCarEffector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/draw/clMeshVBO.h"
#include "common/gl/glpack.h"
#include "common/util/nsRand.h"
#include "effect/clCarSmoke.h"
#include "effect/clCarSpark.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/SmokeModelWriter.h"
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
        glpackUseProgram(0);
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

// The smoke needs the shader table and the graphic frame's depth.
class CarEffectorSmokeTest : public CarEffectorDrawTest {
protected:
    void SetUp() override
    {
        CarEffectorDrawTest::SetUp();
        WriteSmokeModels(m_work.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override
    {
        m_hubs.clear();
        m_stack.reset();
        CarEffectorDrawTest::TearDown();
    }

    clCarEffector& hub(int owner = stCarEffectorParam::OWNER_PLAYER, int bikeType = 0)
    {
        stCarEffectorParam param;
        param.model = &m_model;
        param.owner = owner;
        param.bikeType = bikeType;
        m_hubs.push_back(std::make_unique<clCarEffector>(param));
        return *m_hubs.back();
    }

    // The puffs one frame made, and the most opaque of them (lift and landing smoke is
    // faint, the other kinds are not).
    struct stFrameSmoke {
        int count = 0;
        float alpha = 0.0f;
    };
    static stFrameSmoke frame(clCarEffector& hub, const clCarEffector::stUpdateParam& p)
    {
        const std::vector<clCarSmokeObject>& pool = hub.getSmoke()->getSmoke();
        std::vector<bool> before;
        for (const clCarSmokeObject& puff : pool) {
            before.push_back(puff.m_live);
        }
        hub.setup(p);
        hub.update();
        stFrameSmoke made;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            if (pool[i].m_live && !before[i]) {
                ++made.count;
                made.alpha = std::max(made.alpha, pool[i].m_alpha);
            }
        }
        return made;
    }
    // How many of `frames` frames of `p` make `puffs` puffs each.
    static int framesWith(clCarEffector& hub, const clCarEffector::stUpdateParam& p, int frames, int puffs)
    {
        int matching = 0;
        for (int i = 0; i < frames; ++i) {
            matching += frame(hub, p).count == puffs ? 1 : 0;
        }
        return matching;
    }

    static clCarEffector::stUpdateParam moving(float speed)
    {
        clCarEffector::stUpdateParam p;
        p.gear = 3;
        p.speed = speed;
        p.force = {0.0f, 0.0f, 10.0f};
        return p;
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
};

TEST_F(CarEffectorSmokeTest, BikesOfEveryRacingKindGetSmokeAndOtherKindsNone)
{
    for (int owner : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const bool smoke = owner != 3 && owner != 5 && owner != 7;
        EXPECT_EQ(hub(owner).getSmoke() != nullptr, smoke) << owner;
    }
}

TEST_F(CarEffectorSmokeTest, ADownshiftUnderLoadMakesBrakeSmokeForEightFramesAtAnySpeed)
{
    const struct {
        int from;
        bool highLoad;
        int frames;
    } table[] = {{3, true, 8}, {1, true, 8}, {3, false, 0}};
    for (const auto& row : table) {
        clCarEffector& bike = hub();
        clCarEffector::stUpdateParam p = moving(30.0f);
        p.highLoad = row.highLoad;
        p.gear = row.from;
        EXPECT_EQ(frame(bike, p).count, 0);
        p.gear = row.from - 1;
        EXPECT_EQ(framesWith(bike, p, 12, 0), 12 - row.frames) << row.from;
    }
    clCarEffector& bike = hub();
    clCarEffector::stUpdateParam p = moving(30.0f);
    p.highLoad = true;
    frame(bike, p);
    p.gear = 2;
    const stFrameSmoke made = frame(bike, p);
    // Rear tyre only, of full strength.
    EXPECT_EQ(made.count, 3);
    EXPECT_GT(made.alpha, 0.35f);
}

TEST_F(CarEffectorSmokeTest, ALandingMakesLiftSmokeForEightFramesOrLeanSmokeOnLeaningAmericansAndMotards)
{
    const struct {
        int bikeType;
        bool roll;
        float speed;
        int frames;
        bool faint;
    } table[] = {{0, false, 120.0f, 8, true}, {1, true, 120.0f, 8, true},  {3, false, 120.0f, 8, true},
                 {3, true, 120.0f, 8, false}, {4, true, 120.0f, 8, false}, {0, false, 40.0f, 0, true}};
    for (const auto& row : table) {
        clCarEffector& bike = hub(stCarEffectorParam::OWNER_PLAYER, row.bikeType);
        clCarEffector::stUpdateParam landed = moving(row.speed);
        landed.rollEffect = row.roll;
        landed.jumpStatus = clCarEffector::JUMP_LANDED;
        const stFrameSmoke first = frame(bike, landed);
        clCarEffector::stUpdateParam after = landed;
        after.jumpStatus = clCarEffector::JUMP_NONE;
        const int smoky = (first.count > 0 ? 1 : 0) + 11 - framesWith(bike, after, 11, 0);
        EXPECT_EQ(smoky, row.frames) << row.bikeType;
        if (row.frames > 0) {
            EXPECT_EQ(first.count, 3) << row.bikeType;
            EXPECT_EQ(first.alpha < 0.3f, row.faint) << row.bikeType << " " << first.alpha;
        }
    }
}

TEST_F(CarEffectorSmokeTest, AWipeOutIsQuietForFiftyFramesThenLandsInSmokeAndSmokesOn)
{
    clCarEffector& bike = hub();
    clCarEffector::stUpdateParam wiping = moving(120.0f);
    wiping.wipe = true;
    std::vector<int> counts;
    for (int i = 0; i < 55; ++i) {
        counts.push_back(frame(bike, wiping).count);
        if (i == 2) {
            // The crash's sparks, counted with the same frames.
            EXPECT_EQ(bike.getSpark()->countLive(), 30);
        }
    }
    EXPECT_EQ(std::count(counts.begin(), counts.begin() + 49, 0), 49);
    EXPECT_EQ(counts[49], 12);
    EXPECT_EQ(std::count(counts.begin() + 50, counts.end(), 4), 5);
    // Leaving the wipe-out starts the count anew.
    frame(bike, moving(120.0f));
    EXPECT_EQ(frame(bike, wiping).count, 0);
}

TEST_F(CarEffectorSmokeTest, AnAirborneBikeMakesNoSmoke)
{
    clCarEffector& bike = hub();
    clCarEffector::stUpdateParam p = moving(160.0f);
    p.highLoad = true;
    p.jump = true;
    p.groundAttribute = 0x8;
    bike.setInput(0.0f, 1.0f);
    frame(bike, p);
    p.gear = 2;
    p.jumpStatus = clCarEffector::JUMP_LANDED;
    EXPECT_EQ(framesWith(bike, p, 10, 0), 10);
    p.jump = false;
    EXPECT_EQ(frame(bike, p).count, 3);
}

TEST_F(CarEffectorSmokeTest, SmokeIsDrawnInTheSecondPassButNeverInTheRidersView)
{
    clCarEffector& bike = hub();
    clCarEffector::stUpdateParam p = moving(30.0f);
    p.highLoad = true;
    frame(bike, p);
    p.gear = 2;
    for (int i = 0; i < 8; ++i) {
        frame(bike, p);
    }
    EXPECT_GT(drawn(bike, clCarEffector::ID_SECOND_PASS), 0);
    EXPECT_GT(drawn(bike, clCarEffector::ID_SMOKE), 0);
    EXPECT_EQ(drawn(bike, clCarEffector::ID_FIRST_PASS), 0);
    bike.m_first_view = true;
    EXPECT_EQ(drawn(bike, clCarEffector::ID_FIRST_PASS), 0);
    EXPECT_EQ(drawn(bike, 0x1ff), 0);
}

}  // namespace
