#include "effect/clDrift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/util/nsRand.h"
#include "effect/clBarningTurnEffManager.h"
#include "effect/clCarEffector.h"
#include "effect/clCarSmoke.h"
#include "effect/clCarSpark.h"
#include "effect/clDriftBackFire.h"
#include "effect/clDriftBackFireEnemy.h"
#include "effect/clDriftFireRoad.h"
#include "effect/clDriftShield.h"
#include "effect/clEffectManager.h"
#include "effect/clGlowList.h"
#include "effect/clTireLineDrawManager.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/DriftModelWriter.h"
#include "tests/support/effect/SmokeModelWriter.h"
#include "tests/support/effect/SparkModelWriter.h"

namespace {

constexpr int FACTORY = 4;

// A bike whose model has the rear tyre and two mufflers, in a scene with the graphic
// frame's tables and an effect manager.
class DriftTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteDriftModels(m_work.path());
        WriteModelFile(m_work.path(), "drift_bike.bin", DriftBikeModel());
        m_bike.m_bike_object = std::make_unique<clDrawObject>("drift_bike.bin", false, false, false);
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(FACTORY, false);
        testing::internal::GetCapturedStdout();
        nsRand::Init(11);
    }
    void TearDown() override
    {
        m_trail.reset();
        m_sparks.reset();
        m_drift.reset();
        m_effects.reset();
        m_bike.m_bike_object.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    clDrift& drift(int owner, int bikeType = 0)
    {
        m_param.model = &m_bike;
        m_param.owner = owner;
        m_param.bikeType = bikeType;
        m_drift = std::make_unique<clDrift>(m_param);
        return *m_drift;
    }
    // One frame of the hub's feed.
    void frame(int point, int chargeLevel, int count, int level)
    {
        m_drift->setParam(point, chargeLevel, count, level);
        m_drift->update();
    }
    const _st_car_status_& status(int bikeType) const
    {
        return *nsCarData::CarStatusCarDataList[bikeType];
    }
    // The player's fire trail laid over twenty frames of the bike moving up the screen,
    // and all the sparks thrown at once.
    void burn()
    {
        WriteSparkModel(m_work.path());
        m_param.model = &m_bike;
        m_param.owner = stCarEffectorParam::OWNER_PLAYER;
        m_trail = std::make_unique<clDrift::clFireRoad>(&m_param, m_bike.m_bike_object->getNamedNode2("pg_rtire"));
        m_sparks = std::make_unique<clCarSpark>(m_param);
        m_trail->start({1.0f, 0.5f, 0.0f});
        m_sparks->createSpark(m_bike.m_matrix, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 40.0f}, clCarSpark::POOL_SIZE, 0.0f,
                              true, false);
        m_sparks->update(m_bike.m_matrix);
        for (int i = 0; i < 20; ++i) {
            m_bike.m_matrix.m[14] = 0.1f * static_cast<float>(i);
            m_trail->update();
        }
    }
    // Where the trail and the sparks are drawn in the flat view.
    static stPicture FireRegion() { return ReadDrawnRegion(380, 184, 600, 400); }
    static int LitRed(const stPicture& picture)
    {
        return CountPixels(picture, [](const stPicture::tRGBA& p) { return p[0] > 40; });
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clEffectManager> m_effects;
    clBikeModel m_bike;
    stCarEffectorParam m_param;
    std::unique_ptr<clDrift> m_drift;
    std::unique_ptr<clDrift::clFireRoad> m_trail;
    std::unique_ptr<clCarSpark> m_sparks;
};

TEST(DriftColor, TheColourIsInterpolatedAlongTheListAndHeldAtItsEnds)
{
    struct stCase {
        float position;
        clVector3f colour;
    };
    const stCase cases[] = {{0.0f, clDrift::ColorList[0]},
                            {1.0f, clDrift::ColorList[1]},
                            {1.5f, {1.0f, (0.8392f + 0.4235f) / 2.0f, 0.0f}},
                            {4.0f, clDrift::ColorList[4]},
                            {3.5f, clDrift::ColorList[3]},
                            {-2.0f, clDrift::ColorList[0]},
                            {7.0f, clDrift::ColorList[4]}};
    for (const stCase& c : cases) {
        const clVector3f got = clDrift::GetColor(c.position);
        EXPECT_FLOAT_EQ(got.x, c.colour.x) << c.position;
        EXPECT_FLOAT_EQ(got.y, c.colour.y) << c.position;
        EXPECT_FLOAT_EQ(got.z, c.colour.z) << c.position;
    }
}

TEST_F(DriftTest, TheStepFollowsThePointUpToOneAboveTheHighestLevel)
{
    const _st_car_status_& s = status(0);
    clDrift& d = drift(stCarEffectorParam::OWNER_PLAYER);
    frame(0, 0, 0, 0);
    EXPECT_EQ(d.getStep(), 0);
    frame(s.tpoint_1, 0, 0, 0);
    EXPECT_EQ(d.getStep(), std::min(1, s.bt_level + 1));
    // Above every threshold (a level beyond the bike's highest holds 0).
    frame(std::max({s.tpoint_1, s.tpoint_2, s.tpoint_3}) + 1, 0, 0, 0);
    EXPECT_EQ(d.getStep(), std::min(4, s.bt_level + 1));
}

TEST_F(DriftTest, AtChargeZeroTheGlowFadesAndItsColourPositionStaysUntilTheIntensityIsGone)
{
    clDrift& d = drift(stCarEffectorParam::OWNER_PLAYER);
    const int point = status(0).tpoint_3 + 1;
    for (int i = 0; i < 30; ++i) {
        frame(point, 1, 0, 0);
    }
    EXPECT_FLOAT_EQ(d.getIntensity(), 1.0f);
    const float position = d.getColourPosition();
    EXPECT_GT(position, 0.0f);
    frame(point, 0, 0, 0);
    EXPECT_FLOAT_EQ(d.getIntensity(), 0.95f);
    EXPECT_FLOAT_EQ(d.getColourPosition(), position);
    int frames = 1;
    while (d.getColourPosition() > 0.0f && frames < 40) {
        frame(point, 0, 0, 0);
        ++frames;
    }
    EXPECT_EQ(d.getIntensity(), 0.0f);
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
}

TEST_F(DriftTest, ALevelThatStaysReFiresTheBurstAndANegativeOneUsesTheFirstFlameAndSparks)
{
    clDrift& d = drift(stCarEffectorParam::OWNER_PLAYER);
    for (int i = 0; i < 3; ++i) {
        frame(0, 0, 5, 2);
        EXPECT_EQ(d.getShield()->getFrame(), 1) << i;
        EXPECT_EQ(d.getShield()->getActiveSlot(), 1);
        EXPECT_EQ(d.getShield()->getSparkKind(), 1);
    }
    const clVector3f two = clDrift::GetColor(3.0f);
    EXPECT_FLOAT_EQ(d.getFireRoad()->getColour().y, two.y);
    for (int level : {-1, -3}) {
        frame(0, 0, 5, level);
        EXPECT_EQ(d.getShield()->getActiveSlot(), 0) << level;
        EXPECT_EQ(d.getShield()->getSparkKind(), 0) << level;
        const clVector3f c = clDrift::GetColor(static_cast<float>(level + 1));
        EXPECT_FLOAT_EQ(d.getFireRoad()->getColour().y, c.y) << level;
    }
    // A wipe-out fires nothing.
    drift(stCarEffectorParam::OWNER_PLAYER);
    m_drift->setWipe(true);
    frame(0, 0, 5, 2);
    EXPECT_EQ(m_drift->getShield()->getActiveSlot(), -1);
}

TEST_F(DriftTest, TheFlameShowsThirtyFramesAndTheTrailFadesOverFifteenOnceTheBoostEnds)
{
    clDrift& d = drift(stCarEffectorParam::OWNER_RIVAL);
    frame(0, 0, 5, 1);
    EXPECT_TRUE(d.getFireRoad()->isEmitting());
    int shown = 1;
    for (int i = 0; i < 40 && d.getShield()->getActiveSlot() >= 0; ++i) {
        frame(0, 0, 5, 0);
        ++shown;
    }
    EXPECT_EQ(shown, clDrift::clShield::BURST_FRAMES);
    EXPECT_TRUE(d.getFireRoad()->isEmitting());
    int fading = 0;
    frame(0, 0, 0, 0);
    while (d.getFireRoad()->getIntensity() >= 0.0f && fading < 40) {
        ++fading;
        frame(0, 0, 0, 0);
    }
    EXPECT_EQ(fading + 1, 15);
    EXPECT_GT(d.getFireRoad()->getLive(), 0);
}

// Each flame laid loses a share of its first alpha a frame: the player's trail burns
// out fastest, a rival's or a ghost's slowest, and faster again in light mode.
TEST_F(DriftTest, EachFlameFadesByTheShareOfItsOwnerAndTheLightMode)
{
    struct stCase {
        int owner;
        int lightMode;
        float share;
    };
    const stCase cases[] = {{stCarEffectorParam::OWNER_PLAYER, 0, 0.16f},
                            {stCarEffectorParam::OWNER_RIVAL, 0, 0.05f},
                            {stCarEffectorParam::OWNER_GHOST, 0, 0.05f},
                            {stCarEffectorParam::OWNER_RIVAL, 1, 0.1f}};
    for (const stCase& c : cases) {
        const ConfigSwitch lightMode("LIGHT_MODE", c.lightMode);
        m_param.model = &m_bike;
        m_param.owner = c.owner;
        clDrift::clFireRoad trail(&m_param, m_bike.m_bike_object->getNamedNode2("pg_rtire"));
        trail.start({1.0f, 0.5f, 0.0f});
        trail.update();
        ASSERT_GT(trail.getLive(), 0) << c.owner;
        for (const clDrift::stParticle& p : trail.getParticles()) {
            if (p.state >= 0) {
                // One frame on: alpha = first × (1 − share), speed = −first × share.
                EXPECT_NEAR(-p.alphaSpeed / (p.alpha - p.alphaSpeed), c.share, 1e-5f)
                    << c.owner << " light mode " << c.lightMode;
            }
        }
    }
}

TEST_F(DriftTest, TheBackFireCurvesLastTwelveEightAndSixFrames)
{
    struct stCase {
        int owner;
        int bikeType;
        bool shiftUp;
        int frames;
    };
    const stCase cases[] = {{stCarEffectorParam::OWNER_PLAYER, 2, true, 12},
                            {stCarEffectorParam::OWNER_PLAYER, 2, false, 8},
                            {stCarEffectorParam::OWNER_PLAYER, 0, false, 6},
                            {stCarEffectorParam::OWNER_RIVAL, 3, true, 12},
                            {stCarEffectorParam::OWNER_RIVAL, 4, false, 8},
                            {stCarEffectorParam::OWNER_GHOST, 1, false, 6}};
    for (const stCase& c : cases) {
        clDrift& d = drift(c.owner, c.bikeType);
        c.shiftUp ? d.setShiftUp() : d.setAfterFire();
        int burning = 0;
        for (int i = 0; i < 20; ++i) {
            frame(0, 0, 5, 0);
            const float rate = d.getBackFire() ? d.getBackFire()->getRate() : d.getBackFireEnemy()->getRate();
            burning += rate > 0.0f ? 1 : 0;
        }
        EXPECT_EQ(burning, c.frames) << c.owner << " " << c.bikeType << " " << c.shiftUp;
    }
}

TEST_F(DriftTest, AShiftUpWhileTheOwnFlareBurnsIsIgnoredAndARivalsRestarts)
{
    // Two frames into the curve a second shift up: the own flare runs on to its end,
    // a rival's starts its twelve frames again.
    struct stCase {
        int owner;
        int framesLeft;
    };
    for (const stCase& c : {stCase{stCarEffectorParam::OWNER_PLAYER, 10}, stCase{stCarEffectorParam::OWNER_RIVAL, 12}}) {
        clDrift& d = drift(c.owner, 2);
        d.setShiftUp();
        frame(0, 0, 5, 0);
        frame(0, 0, 5, 0);
        d.setShiftUp();
        int burning = 0;
        for (int i = 0; i < 20; ++i) {
            frame(0, 0, 5, 0);
            const float rate = d.getBackFire() ? d.getBackFire()->getRate() : d.getBackFireEnemy()->getRate();
            burning += rate > 0.0f ? 1 : 0;
        }
        EXPECT_EQ(burning, c.framesLeft) << c.owner;
    }
}

TEST_F(DriftTest, OnlyThePlayersBikeAndTheFirstSceneBikeChargeTheGlow)
{
    struct stCase {
        int owner;
        int bikeType;
        bool firstView;
        bool pushed;
    };
    const stCase cases[] = {{stCarEffectorParam::OWNER_PLAYER, 2, false, true},
                            {stCarEffectorParam::OWNER_PLAYER, 2, true, false},
                            {stCarEffectorParam::OWNER_SCENE, 0, false, true},
                            {stCarEffectorParam::OWNER_SCENE, 1, false, false},
                            {stCarEffectorParam::OWNER_SCENE, 4, false, false},
                            {stCarEffectorParam::OWNER_RIVAL, 0, false, false}};
    clBarningTurnEffManager& glow = *m_effects->m_burning_turn;
    for (const stCase& c : cases) {
        clDrift& d = drift(c.owner, c.bikeType);
        d.setFirstView(c.firstView);
        glow.clear();
        for (int i = 0; i < 3; ++i) {
            frame(status(0).tpoint_3 + 1, 1, 0, 0);
        }
        EXPECT_EQ(glow.getCount() > 0, c.pushed) << c.owner << " " << c.bikeType << " " << c.firstView;
        // The bike's entries go with its drift.
        m_drift.reset();
        EXPECT_EQ(glow.getCount(), 0);
    }
}

TEST_F(DriftTest, ThroughTheHubAReleaseAfterNinetyFullThrottleFramesPopsTheBackFireOneToFourTimes)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        nsRand::Init(seed);
        m_param.model = &m_bike;
        m_param.owner = stCarEffectorParam::OWNER_PLAYER;
        m_param.bikeType = 2;
        clCarEffector hub(m_param);
        const clDrift::clBackFire& fire = *hub.getDrift()->getBackFire();
        for (int i = 0; i < 95; ++i) {
            hub.setInput(1.0f, 0.0f);
            hub.update();
        }
        EXPECT_EQ(fire.getRate(), 0.0f);
        int pops = 0;
        float last = 0.0f;
        for (int i = 0; i < 80; ++i) {
            hub.setInput(0.0f, 0.0f);
            hub.update();
            pops += last <= 0.0f && fire.getRate() > 0.0f ? 1 : 0;
            last = fire.getRate();
        }
        EXPECT_GE(pops, 1) << seed;
        EXPECT_LE(pops, 4) << seed;
    }
}

TEST_F(DriftTest, InTheRidersViewTheHubDrawsTheDriftsTwoPassesAndNeitherSparksNorSmoke)
{
    WriteSparkModel(m_work.path());
    WriteSmokeModels(m_work.path());
    m_param.model = &m_bike;
    m_param.owner = stCarEffectorParam::OWNER_PLAYER;
    clCarEffector hub(m_param);
    ASSERT_NE(hub.getSmoke(), nullptr);
    // A downshift under load smokes, a wall scrape throws sparks and a boost fires the
    // burst, whose flame and sparks the second pass draws: every effect of both passes
    // is live.
    clCarEffector::stUpdateParam state;
    state.speed = 120.0f;
    state.gear = 3;
    state.highLoad = true;
    state.force = {0.0f, 0.0f, 10.0f};
    hub.setup(state);
    hub.update();
    state.gear = 2;
    state.level = 1;
    state.count = 5;
    hub.setSpark(m_bike.m_matrix, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, false, true);
    const auto frame = [&](bool firstView) {
        hub.m_first_view = firstView;
        hub.setup(state);
        hub.update();
    };
    // The draw calls made (each sets its material up once) and the picture, seen from
    // above: world x to the right, world z up the screen.
    struct stDrawn {
        int calls;
        stPicture picture;
    };
    const auto drawn = [&](const auto& draw) {
        setUpFlatView();
        const GLfloat above[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        glpackLoadMatrixf(above);
        const int before = clPerformanceMonitor::getInstance()->count[DRAW_COUNT_MATERIAL_SETUP].current;
        draw();
        const int calls = clPerformanceMonitor::getInstance()->count[DRAW_COUNT_MATERIAL_SETUP].current - before;
        return stDrawn{calls, ReadDrawnRegion(0, 0, 1360, 768)};
    };
    const auto bothPasses = [&] {
        hub.draw(clCarEffector::ID_FIRST_PASS);
        hub.draw(clCarEffector::ID_SECOND_PASS);
    };
    const auto driftPasses = [&] {
        hub.getDrift()->draw(true);
        hub.getDrift()->draw(false);
    };
    const auto lit = [](const stPicture& p) {
        return CountPixels(p, [](const stPicture::tRGBA& c) { return c[0] != 0 || c[1] != 0 || c[2] != 0; });
    };
    frame(false);
    ASSERT_GT(hub.getSpark()->countLive(), 0);
    const stDrawn sparks = drawn([&] { hub.getSpark()->draw(); });
    const stDrawn smoke = drawn([&] { hub.getSmoke()->draw(); });
    EXPECT_GT(sparks.calls, 0);
    EXPECT_GT(lit(sparks.picture), 0);
    EXPECT_GT(smoke.calls, 0);
    EXPECT_GT(lit(smoke.picture), 0);
    EXPECT_EQ(drawn(bothPasses).calls, drawn(driftPasses).calls + sparks.calls + smoke.calls);

    frame(true);
    ASSERT_GE(hub.getDrift()->getShield()->getActiveSlot(), 0) << "the burst burns";
    const stDrawn drift = drawn(driftPasses);
    EXPECT_GT(drift.calls, 0) << "the burst's flame and sparks";
    const stDrawn both = drawn(bothPasses);
    EXPECT_EQ(both.calls, drift.calls);
    EXPECT_EQ(both.picture.rgba, drift.picture.rgba);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DriftTest, TheTrailsPartsAndTheHundredSparksAreOneDrawEachAndTheSameFrameDrawsTheSame)
{
    burn();
    clDrift::clFireRoad& trail = *m_trail;
    clCarSpark& sparks = *m_sparks;
    // The player's trail keeps about six frames of twelve flames; all 294 parts go in
    // the one call, the free ones hidden.
    ASSERT_GT(trail.getLive(), 60);
    ASSERT_EQ(sparks.countLive(), clCarSpark::POOL_SIZE);
    // Each draw call sets its material up once.
    const auto setups = [] { return clPerformanceMonitor::getInstance()->count[DRAW_COUNT_MATERIAL_SETUP].current; };
    const auto drawn = [&](const auto& draw) {
        setUpFlatView();
        const int before = setups();
        draw();
        EXPECT_EQ(setups(), before + 1);
        return FireRegion();
    };
    EXPECT_GT(LitRed(drawn([&] { trail.draw(); })), 100) << "the trail alone";
    EXPECT_GT(LitRed(drawn([&] { sparks.draw(); })), 100) << "the sparks alone";
    const auto frame = [&] {
        setUpFlatView();
        trail.draw();
        sparks.draw();
        return FireRegion();
    };
    const stPicture first = frame();
    EXPECT_EQ(frame().rgba, first.rgba);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DriftTest, TheTrailDrawsWithItsOwnShaderWhicheverProgramTheModelsUsedBefore)
{
    burn();
    // The sparks drawn first, with the models' generated programs switched on or off:
    // switched on, the sparks leave one of them bound.
    clDrawManager* manager = clDrawManager::getInstance();
    const auto drawn = [&](bool generated) {
        manager->m_use_shader = generated;
        m_sparks->draw();
        setUpFlatView();
        m_trail->draw();
        manager->endShaders();
        return FireRegion();
    };
    const stPicture own = drawn(false);
    ASSERT_GT(LitRed(own), 100);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn(true).rgba, own.rgba) << i;
    }
    manager->cancelMaterial();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DriftTest, AHubDeletedBeforeOrAfterTheManagerLeavesNothingBehind)
{
    WriteSparkModel(m_work.path());
    m_param.model = &m_bike;
    m_param.owner = stCarEffectorParam::OWNER_PLAYER;
    clCarEffector::stUpdateParam state;
    state.speed = 160.0f;
    state.leanFactor = 0.8f;
    state.point = 100000;
    state.chargeLevel = 1;
    state.level = 1;
    state.count = 10;
    const auto ride = [&](clCarEffector& hub) {
        for (int i = 0; i < 40; ++i) {
            m_bike.m_matrix.m[14] = 0.5f * static_cast<float>(i);
            hub.getSpark()->createSpark(m_bike.m_matrix, {}, {0.0f, 0.0f, 40.0f}, clCarSpark::POOL_SIZE, 0.0f, true,
                                        false);
            hub.setup(state);
            hub.update();
        }
        setUpFlatView();
        hub.draw(clCarEffector::ID_FIRST_PASS);
        hub.draw(clCarEffector::ID_SECOND_PASS);
    };
    auto hub = std::make_unique<clCarEffector>(m_param);
    ride(*hub);
    EXPECT_EQ(m_effects->m_tire_lines->getCount(), 1);
    EXPECT_GT(m_effects->m_burning_turn->getCount(), 0);
    hub.reset();
    EXPECT_EQ(m_effects->m_tire_lines->getCount(), 0);
    EXPECT_EQ(m_effects->m_burning_turn->getCount(), 0);
    m_effects->m_tire_lines->draw();
    m_effects->m_burning_turn->draw();
    m_effects->m_glow_list->draw();

    hub = std::make_unique<clCarEffector>(m_param);
    ride(*hub);
    m_effects.reset();
    hub.reset();
}

TEST_F(DriftTest, ABikeWithoutARearTyreOnlyChargesTheGlow)
{
    m_bike.m_bike_object = std::make_unique<clDrawObject>("missing.bin", false, false, false);
    clDrift& d = drift(stCarEffectorParam::OWNER_PLAYER);
    EXPECT_TRUE(d.isDisabled());
    EXPECT_EQ(d.getShield(), nullptr);
    for (int i = 0; i < 3; ++i) {
        frame(status(0).tpoint_3 + 1, 1, 5, 1);
        d.draw(true);
        d.draw(false);
    }
}

}  // namespace
