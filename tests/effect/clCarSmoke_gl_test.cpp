/*
 * Checks the smoke and snow that clCarSmoke throws up from a bike's tyres, first by reading its
 * records and then by reading drawn pixels. The scene template puts a two-tyre bike and one smoke
 * effect on top of either an undrawn or a drawn GL scene. A test sets the ground attribute, moves
 * the bike, calls createSmoke() or createLandingSmoke() and steps time with update(). The bike's
 * motion is the change of its position between two updates, so tests that need motion call
 * update() once before moving the bike. The records live in fixed pools inside the effect, and the
 * pointers the tests keep into them last only until the next smoke() call.
 */
#include "effect/clCarSmoke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/util/nsRand.h"
#include "race/clBikeModel.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/SmokeModelWriter.h"
#include "tests/support/race/ScopedGround.h"

namespace {

// The test bike's tyres in its own space: the front one ahead (+z), the rear one behind.
constexpr float FRONT_Z = 10.0f;
constexpr float REAR_Z = -10.0f;
constexpr float GROUND_Y = 5.0f;

// A body with the two tyre nodes the smoke looks up.
ModelDesc TyreModel()
{
    ModelDesc model = QuadModel();
    ModelNodeDesc front;
    front.id = "pg_ftire";
    // Both tyres sit 1 above the bike's origin, which is the first 1 in the heights expected where
    // there is no ground.
    front.transform.translate = {0.0f, 1.0f, FRONT_Z};
    ModelNodeDesc rear;
    rear.id = "pg_rtire";
    rear.transform.translate = {0.0f, 1.0f, REAR_Z};
    model.topNodes[0].children = {front, rear};
    model.namedNodes = {{"bike.pg_ftire", "pg_ftire"}, {"bike.pg_rtire", "pg_rtire"}};
    return model;
}

// The smoke of a bike whose model has only the two tyre nodes, on top of `tBase`, which
// provides a GL context, a working folder that sees the program's shaders and the
// shader table.
template <class tBase>
class teSmokeScene : public tBase {
protected:
    void SetUp() override
    {
        // The base comes first because loading the tyre model needs its GL context. The model
        // files must be in the working folder before the draw object and the smoke are created
        // from them.
        tBase::SetUp();
        WriteSmokeModels(this->m_work.path());
        WriteModelFile(this->m_work.path(), "tyres.bin", TyreModel());
        m_bike.m_bike_object = std::make_unique<clDrawObject>("tyres.bin", false, false, false);
        // A fixed seed gives the same random sizes, offsets and lifetimes on every run, so the
        // range checks can't fail now and then.
        nsRand::Init(7);
    }
    void TearDown() override
    {
        // The smoke points at the bike and both use the scene's GL objects, so they go in this
        // order and before the base takes the scene down.
        m_smoke.reset();
        m_bike.m_bike_object.reset();
        tBase::TearDown();
    }

    // Each call replaces the effect before it, so references and puff pointers taken from the
    // earlier one are no longer valid.
    clCarSmoke& smoke(int owner = 0)
    {
        stCarEffectorParam param;
        param.model = &m_bike;
        param.owner = owner;
        m_smoke = std::make_unique<clCarSmoke>(param);
        return *m_smoke;
    }
    // Only the translation changes, so the bike's axes stay as they were. A move from z = 0 to z =
    // 3 between two updates is measured as a velocity of 3 along z.
    void placeBike(float x, float y, float z)
    {
        m_bike.m_matrix.m[12] = x;
        m_bike.m_matrix.m[13] = y;
        m_bike.m_matrix.m[14] = z;
    }
    // The live smoke puffs, in pool order.
    std::vector<const clCarSmokeObject*> puffs() const
    {
        // The pointers lead into the pool itself, so a test can follow one puff through later
        // updates and still read it after it has died.
        std::vector<const clCarSmokeObject*> live;
        for (const clCarSmokeObject& puff : m_smoke->getSmoke()) {
            if (puff.m_live) {
                live.push_back(&puff);
            }
        }
        return live;
    }
    int snowCount() const
    {
        const auto& snow = m_smoke->getSnow();
        return static_cast<int>(std::count_if(snow.begin(), snow.end(), [](const auto& s) { return s.m_live; }));
    }

    clBikeModel m_bike;
    std::unique_ptr<clCarSmoke> m_smoke;
};

// What the smoke needs when nothing is drawn: the texture table and the shader table.
class UndrawnScene : public GLTestContext {
protected:
    // This runs before SetUp(), so the shaders are already in reach when the shader manager is
    // built there.
    UndrawnScene() { LinkProgramData(m_work.path()); }
    void SetUp() override
    {
        GLTestContext::SetUp();
        mmCreateTextureControler();
        m_shaders = std::make_unique<clShaderManager>();
    }
    void TearDown() override
    {
        m_shaders.reset();
        mmDestoryTextureControler();
    }

    TempWorkDir m_work;
    std::unique_ptr<clShaderManager> m_shaders;
};

// The flat view drawn over the graphic frame's objects, whose sequence buffer gives the
// puffs the scene depth (cleared: nothing is in front of them).
class DrawnScene : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        // The frame stack needs the context that the base has just made, and TearDown() lets it go
        // before that context for the same reason.
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override
    {
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
};

using CarSmokeTest = teSmokeScene<UndrawnScene>;

TEST_F(CarSmokeTest, TheKindAndTheGroundChooseTheTyresThePuffCountAndThePrimitive)
{
    struct Case {
        unsigned int ground;
        clCarSmoke::emID kind;
        bool front, rear;
        int frontPuffs, rearPuffs;
        int primitive;
    };
    using S = clCarSmoke;
    // A primitive of -1 marks the rows that emit nothing, where no puff is left to compare it
    // with. Asking for both tyres doesn't mean both smoke: braking and wiping out use the rear one
    // only. On ground 0x1 the kind also picks the primitive, 0 for dust but 3 for a wipe-out or a
    // lift.
    for (const Case& c : {Case{0x0, S::GROUND_DUST, true, true, 0, 0, -1}, Case{0x0, S::BRAKE, true, true, 0, 3, 0},
                          Case{0x1, S::GROUND_DUST, true, true, 3, 3, 0}, Case{0x1, S::WIPE_OUT, true, true, 0, 4, 3},
                          Case{0x1, S::LIFT, true, false, 3, 0, 3}, Case{0x2, S::GROUND_DUST, false, true, 0, 3, 1},
                          Case{0x8, S::LEAN, false, true, 0, 3, 2}, Case{0x10, S::BRAKE, true, true, 0, 3, 2},
                          Case{0x1, S::LEAN, false, false, 0, 0, -1}, Case{0x6, S::LEAN, true, true, 3, 3, 1}}) {
        // A new effect for each row starts with an empty pool and no cooldown, so the row before
        // can't hold back or add to the count.
        clCarSmoke& effect = smoke();
        effect.setGroundAttribute(c.ground);
        effect.createSmoke(100.0f, c.kind, c.front, c.rear);
        int front = 0;
        int rear = 0;
        for (const clCarSmokeObject* puff : puffs()) {
            // A bike at rest: each puff rises from its tyre itself.
            (puff->m_pos[2] > 0.0f ? front : rear) += 1;
            EXPECT_EQ(puff->m_primitive, c.primitive) << c.ground << " kind " << c.kind;
        }
        EXPECT_EQ(front, c.frontPuffs) << c.ground << " kind " << c.kind;
        EXPECT_EQ(rear, c.rearPuffs) << c.ground << " kind " << c.kind;
        // Nothing emitted, nothing to wait for.
        EXPECT_EQ(effect.getCooldown(), front + rear > 0 ? 1 : 0) << c.ground << " kind " << c.kind;
    }
}

TEST_F(CarSmokeTest, RivalsAndGhostsEmitEveryOtherFrameThePlayerAndSceneBikesEveryFrame)
{
    struct Case {
        int owner;
        int emissions;  // of six frames
    };
    // One emission makes three puffs, so owner 1 ends with 9 and the player with 18. Counting live
    // puffs works because none of them dies within the six frames.
    for (const Case& c : {Case{0, 6}, Case{1, 3}, Case{2, 3}, Case{4, 3}, Case{6, 6}}) {
        clCarSmoke& effect = smoke(c.owner);
        for (int frame = 0; frame < 6; ++frame) {
            effect.createSmoke(100.0f, clCarSmoke::BRAKE, false, true);
            effect.update();
        }
        EXPECT_EQ(static_cast<int>(puffs().size()), 3 * c.emissions) << "owner " << c.owner;
    }
}

TEST_F(CarSmokeTest, PuffsOfABikeAtRestStayAtTheTyreAboveTheGroundAndOnlyDriftSideways)
{
    const ScopedGround ground(FlatGrid(-100.0f, -100.0f, 100.0f, 100.0f, GROUND_Y));
    placeBike(20.0f, 30.0f, 40.0f);
    clCarSmoke& effect = smoke();
    // This first update records where the bike stands. The jump to (20, 30, 40) must not count as
    // motion, or the puffs would start away from the tyre.
    effect.update();
    EXPECT_EQ(effect.getBikeVelocity()[0], 0.0f) << "the first frame has no motion to measure";
    effect.createSmoke(100.0f, clCarSmoke::BRAKE, false, true);
    ASSERT_EQ(puffs().size(), 3u);
    // The age goes up by one with each update, which gives the 10 expected below.
    for (int frame = 0; frame < 10; ++frame) {
        effect.update();
    }
    for (const clCarSmokeObject* puff : puffs()) {
        EXPECT_FLOAT_EQ(puff->m_pos[0], 20.0f);
        // One above the ground found under the tyre, and the puffs' own lift.
        EXPECT_FLOAT_EQ(puff->m_pos[1], GROUND_Y + 1.0f + 1.5f);
        EXPECT_FLOAT_EQ(puff->m_pos[2], 40.0f + REAR_Z);
        EXPECT_EQ(puff->m_offset[1], 0.0f);
        EXPECT_EQ(puff->m_offset[2], 0.0f) << "the bike's x axis is the world's";
        EXPECT_EQ(puff->m_age, 10);
    }
}

TEST_F(CarSmokeTest, PuffsOfAMovingBikeStartBehindTheTyreAndFollowItLessAndLess)
{
    clCarSmoke& effect = smoke();
    // Gives the effect a position to measure from, so that the next update sees a motion of 3
    // along z.
    effect.update();
    placeBike(0.0f, 0.0f, 3.0f);
    effect.update();
    ASSERT_FLOAT_EQ(effect.getBikeVelocity()[2], 3.0f);
    effect.createSmoke(100.0f, clCarSmoke::BRAKE, true, true);
    const std::vector<const clCarSmokeObject*> burst = puffs();
    // Both tyres were asked for, but braking smokes at the rear only.
    ASSERT_EQ(burst.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // No ground: one above the tyre's own height, then the lift.
        EXPECT_FLOAT_EQ(burst[i]->m_pos[1], 1.0f + 1.0f + 1.5f) << i;
        // The rear offset behind the tyre along the motion, each later puff a third
        // of a frame's motion further back.
        EXPECT_NEAR(burst[i]->m_pos[2], 3.0f + REAR_Z - 7.0f - i * 1.0f, 1e-4f) << i;
        // A puff starts with nine tenths of the bike's motion, here 2.7 a frame.
        EXPECT_FLOAT_EQ(burst[i]->m_velocity[2], 0.9f * 3.0f) << i;
    }
    placeBike(0.0f, 0.0f, 6.0f);
    effect.update();
    // The puff moves by the velocity it already had and only then takes a new one: it starts at 3
    // - 10 - 7 = -14 and goes 2.7 on to -11.3.
    EXPECT_NEAR(burst[0]->m_pos[2], 3.0f + REAR_Z - 7.0f + 2.7f, 1e-4f);
    // The new velocity is the bike's present motion times the puff's damping, 0.98 * 3 = 2.94. The
    // damping shrinks with each update, so the puff falls further behind.
    EXPECT_FLOAT_EQ(burst[0]->m_velocity[2], 0.98f * 3.0f);
    // The bike wasn't moved before this update, so its motion is zero and the puff stops with it.
    effect.update();
    EXPECT_FLOAT_EQ(burst[0]->m_velocity[2], 0.0f) << "the bike stopped";
}

TEST_F(CarSmokeTest, AWipeOutPuffStartsCloserToTheTyreWiderAndFainterAtLowSpeed)
{
    clCarSmoke& effect = smoke();
    effect.update();
    placeBike(0.0f, 0.0f, 3.0f);
    effect.update();
    effect.setGroundAttribute(0x1);
    effect.createSmoke(50.0f, clCarSmoke::WIPE_OUT, false, true);
    const std::vector<const clCarSmokeObject*> burst = puffs();
    ASSERT_EQ(burst.size(), 4u);
    // Here 3 - 10 - 2.1 + 2.5 gives -6.6, while a brake puff at the same motion starts at -14.
    EXPECT_NEAR(burst[0]->m_pos[2], 3.0f + REAR_Z - 7.0f * 0.3f + 2.5f, 1e-4f);
    for (const clCarSmokeObject* puff : burst) {
        EXPECT_LE(std::fabs(puff->m_offset[0]), 4.0f);
        // The upper limit comes to 0.09 for the speed of 50 given above.
        EXPECT_LE(puff->m_alpha, 0.6f * 0.6f * 0.25f);
        EXPECT_GT(puff->m_alpha, 0.0f);
    }
}

TEST_F(CarSmokeTest, APuffGrowsUntilFullSizeThenStopsGrowingAndFadesFiveTimesFaster)
{
    clCarSmokeObject puff;
    puff.setupUser();
    puff.m_live = true;
    puff.m_scale[0] = 0.92f;
    puff.m_scale_speed[0] = 0.05f;
    puff.m_alpha = 0.5f;
    puff.m_alpha_speed = -0.01f;
    const float still[3] = {};
    // The first step takes the scale from 0.92 to 0.97, still short of full size. The second takes
    // it to 1.02, and from then on the puff counts as grown: its growth drops to a tenth and its
    // fading becomes five times as fast.
    puff.follow(still);
    EXPECT_EQ(puff.m_grown, 0);
    EXPECT_FLOAT_EQ(puff.m_alpha_speed, -0.01f);
    puff.follow(still);
    EXPECT_EQ(puff.m_grown, 1);
    EXPECT_FLOAT_EQ(puff.m_scale_speed[0], 0.005f);
    EXPECT_FLOAT_EQ(puff.m_alpha_speed, -0.05f);
    EXPECT_NEAR(puff.m_damping, 0.98f * 0.98f, 1e-6f);
    int frames = 0;
    // The limit of 100 keeps the test from hanging if a puff never dies. The alpha goes from 0.48
    // to 0.03 in nine steps, and the tenth takes it below zero.
    while (puff.m_live && frames < 100) {
        puff.follow(still);
        ++frames;
    }
    EXPECT_FALSE(puff.m_live);
    EXPECT_EQ(frames, 10) << "0.48 left at 0.05 a frame";
    const float before = puff.m_pos[0];
    puff.follow(still);
    // Two steps of growing and ten of fading make 12; the extra call on the dead puff adds
    // nothing.
    EXPECT_EQ(puff.m_age, 12) << "a dead puff stands still";
    EXPECT_EQ(puff.m_pos[0], before);
}

TEST_F(CarSmokeTest, OnSnowTheFirstEmittingTyreThrowsSnowThenEveryFourth)
{
    clCarSmoke& effect = smoke();
    effect.setGroundAttribute(clCarSmoke::GROUND_SNOW);
    std::vector<int> counts;
    for (int frame = 0; frame < 4; ++frame) {
        effect.createSmoke(100.0f, clCarSmoke::GROUND_DUST, true, true);
        // Each throw adds three lumps, and the frame is counted before update() ages them. The
        // sums hold because a lump lives at least eight frames, longer than this loop.
        counts.push_back(snowCount());
        effect.update();
    }
    // Tyres 1 (front), 5 (front) and 9 would throw; the frames emit two tyres each.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 6, 6}));
    // The three lumps of a throw use primitives 0, 1 and 2, one each, and unlike the puffs they
    // don't grow.
    for (int k = 0; k < 3; ++k) {
        const clCarSnowObject& lump = effect.getSnow()[k];
        EXPECT_EQ(lump.m_primitive, k);
        EXPECT_EQ(lump.m_scale_speed[0], 0.0f);
    }

    // From here snowCount() looks at the new effect's pool, and the reference to the snowy one
    // must not be used any more.
    clCarSmoke& dry = smoke();
    dry.setGroundAttribute(0x1);
    dry.createSmoke(100.0f, clCarSmoke::GROUND_DUST, true, true);
    EXPECT_EQ(snowCount(), 0);
}

TEST_F(CarSmokeTest, SnowFallsAndSpreadsAndLivesEightToTwentyFrames)
{
    clCarSmoke& effect = smoke();
    effect.setGroundAttribute(clCarSmoke::GROUND_SNOW);
    effect.createSmoke(100.0f, clCarSmoke::GROUND_DUST, false, true);
    // A reference into the pool, so the values read after update() belong to the same lump.
    const clCarSnowObject& lump = effect.getSnow()[0];
    const float rise = lump.m_velocity[1];
    EXPECT_GE(rise, 0.7f);
    EXPECT_LE(rise, 1.0f);
    const float spread = lump.m_offset_speed[0];
    effect.update();
    EXPECT_FLOAT_EQ(lump.m_velocity[1], rise - 0.1f);
    EXPECT_FLOAT_EQ(lump.m_offset_speed[0], spread * 1.05f);
    // Starts at one for the update already made above. The loop ends when the last of the three
    // lumps has died, so it measures the longest life among them.
    int frames = 1;
    while (snowCount() > 0 && frames < 40) {
        effect.update();
        ++frames;
    }
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 20);
}

TEST_F(CarSmokeTest, ALandingMakesTwelvePuffsBehindTheBikeEvenWhileTheSmokeWaits)
{
    const ScopedGround ground(FlatGrid(-100.0f, -100.0f, 100.0f, 100.0f, GROUND_Y));
    clCarSmoke& effect = smoke();
    effect.update();
    placeBike(4.0f, 6.0f, 0.0f);
    effect.update();
    // These three puffs fill the first records and start the wait. The landing smoke has to come
    // through in spite of it, so its twelve puffs are the records from index 3 on.
    effect.createSmoke(100.0f, clCarSmoke::BRAKE, false, true);
    effect.createLandingSmoke(110.0f);
    const std::vector<const clCarSmokeObject*> all = puffs();
    ASSERT_EQ(all.size(), 15u);
    float sideways = 0.0f;
    for (std::size_t i = 3; i < all.size(); ++i) {
        const clCarSmokeObject& puff = *all[i];
        // Nine behind the bike along its motion (a unit step in x and y).
        const float back = 9.0f * 4.0f / std::sqrt(52.0f);
        // The motion (4, 6, 0) has a length of about 7.21, so nine units back along it is about
        // 4.99 in x, and the puffs start near x = -0.99.
        EXPECT_NEAR(puff.m_pos[0], 4.0f - back, 1e-4f) << i;
        EXPECT_FLOAT_EQ(puff.m_pos[1], GROUND_Y + 1.0f + 0.5f) << i;
        EXPECT_FLOAT_EQ(puff.m_velocity[1], 0.25f) << i;
        EXPECT_GE(puff.m_scale[0], 0.9f) << i;
        EXPECT_LE(puff.m_scale[0], 1.3f) << i;
        sideways += puff.m_offset[2];
    }
    EXPECT_NEAR(sideways, 0.0f, 1e-4f) << "the ring spreads to both sides alike";
}

TEST_F(CarSmokeTest, WithEveryRecordLiveNewPuffsOverwriteRecordZero)
{
    clCarSmoke& effect = smoke();
    effect.setGroundAttribute(0x1);
    // There is no update in the loop, so no puff dies: 26 landings of 12 puffs leave 312 records
    // live and 8 free.
    for (int landing = 0; landing < 26; ++landing) {
        effect.createLandingSmoke(100.0f);
    }
    ASSERT_EQ(puffs().size(), 312u);
    // The other ground gives the next puffs primitive 2 in place of 0, which shows below which
    // records they took.
    effect.setGroundAttribute(0x8);
    effect.createLandingSmoke(100.0f);
    // The first eight puffs fill records 312 to 319. The last four find nothing free and each goes
    // into record 0, so record 1 still holds an old puff.
    EXPECT_EQ(puffs().size(), 320u);
    const auto& pool = effect.getSmoke();
    EXPECT_EQ(pool[0].m_primitive, 2);
    EXPECT_EQ(pool[1].m_primitive, 0);
    EXPECT_EQ(pool[311].m_primitive, 0);
    EXPECT_EQ(pool[312].m_primitive, 2);
    EXPECT_EQ(pool[319].m_primitive, 2);
}

// The smoke seen from the side in the flat view: the view turned a quarter about y, so
// a world point (x, y, z) shows at (z, y).
class CarSmokeDrawTest : public teSmokeScene<DrawnScene> {
protected:
    void SetUp() override
    {
        teSmokeScene<DrawnScene>::SetUp();
        setUpFlatView();
        // Must come after the flat view is set up, since it turns that view.
        glpackRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    }
    // The red level where the puff's middle shows.
    static int redAt(const clObjectBase& puff)
    {
        // A puff is drawn at its position plus its offset, so both are needed to find its middle.
        const float z = puff.m_pos[2] + puff.m_offset[2];
        const float y = puff.m_pos[1] + puff.m_offset[1];
        const int x = 680 + static_cast<int>(std::lround(z * PIXELS_PER_UNIT));
        const int up = 384 + static_cast<int>(std::lround(y * PIXELS_PER_UNIT));
        // The region is read with rows counted from the top of the 768-line screen, while `up`
        // counts from the bottom, so the row is turned over here.
        return ReadScreenRegion(x, 767 - up, 1, 1).at(0, 0)[0];
    }
    // Brake smoke of a bike rolling 6 a frame along z: three puffs 2 apart on screen.
    std::vector<const clCarSmokeObject*> rollingBurst()
    {
        // The rear tyre ends at z = 17 - 10 = 7, and the offset of 7 behind it puts the puffs at z
        // = 0, -2 and -4. Their height is -3 + 1 + 1 + 1.5 = 0.5, so they show near the middle of
        // the view.
        clCarSmoke& effect = smoke();
        effect.setGroundAttribute(0x1);
        placeBike(0.0f, -3.0f, 11.0f);
        effect.update();
        placeBike(0.0f, -3.0f, 17.0f);
        effect.update();
        effect.createSmoke(0.0f, clCarSmoke::BRAKE, false, true);
        return puffs();
    }
};

TEST_F(CarSmokeDrawTest, PuffsFaceTheCameraAndShowTheirAlpha)
{
    const std::vector<const clCarSmokeObject*> burst = rollingBurst();
    ASSERT_EQ(burst.size(), 3u);
    m_smoke->draw();
    for (const clCarSmokeObject* puff : burst) {
        // Seen edge-on a quad in the x-y plane would leave the screen black.
        const int expected = static_cast<int>(SMOKE_TEXTURE_COLOR[0] * puff->m_alpha);
        EXPECT_NEAR(redAt(*puff), expected, 4) << puff->m_alpha;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarSmokeDrawTest, PuffsBehindTheSceneDepthVanishAndFadeInJustInFrontOfIt)
{
    const std::vector<const clCarSmokeObject*> burst = rollingBurst();
    ASSERT_EQ(burst.size(), 3u);
    // Seen from the side, a puff's depth is 0.5 + x / 20 (x within 0.5 of 0).
    const auto depth = [](const clCarSmokeObject& puff) { return 0.5 + (puff.m_pos[0] + puff.m_offset[0]) / 20.0; };
    const clCarSmokeObject& first = *burst[0];
    struct Case {
        double sceneDepth;
        float share;  // of the puff's own alpha, for the first puff
    };
    // A scene depth of 0.45 lies in front of the puff and hides it, and 0.6 lies far enough behind
    // to leave its alpha whole. A gap of 0.002, which is 0.04 units in x, lets half of it through.
    for (const Case& c : {Case{0.45, 0.0f}, Case{depth(first) + 0.002, 0.5f}, Case{0.6, 1.0f}}) {
        clFrameBufferObject* buffer = clGraphicFrame::getInstance()->getBuffer();
        buffer->bind();
        // glClear() leaves the depth alone while depth writes are off, so they must be on here.
        glpackDepthMask(GL_TRUE);
        glClearDepth(c.sceneDepth);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clear depth is GL state that lasts, so it goes back to 1 before anything else clears
        // with it.
        glClearDepth(1.0);
        buffer->unbind();
        // Wipes the colours of the case before, which would otherwise still show under a hidden
        // puff.
        clear();
        m_smoke->draw();
        const float full = SMOKE_TEXTURE_COLOR[0] * first.m_alpha;
        EXPECT_NEAR(redAt(first), full * c.share, 6) << c.sceneDepth;
    }
}

TEST_F(CarSmokeDrawTest, PuffsOfAModelThatWritesDepthLeaveTheDepthTheyReadAsItWas)
{
    // The file is replaced before rollingBurst() creates the smoke, so the effect is made with the
    // model that writes depth.
    ModelDesc writing = SmokePuffModel("ef_ch_smoke03.dds");
    writing.materials[0].depthWrite = 1;
    WriteModelFile(m_work.path(), "ef_ch_smoke03.bin", writing);
    const clCarSmokeObject& puff = *rollingBurst().at(0);
    m_smoke->draw();
    // Shows that the puff really covered this pixel; otherwise an untouched depth would prove
    // nothing.
    ASSERT_GT(redAt(puff), 0);
    const float z = puff.m_pos[2] + puff.m_offset[2];
    const float y = puff.m_pos[1] + puff.m_offset[1];
    float depth = 0.0f;
    glReadPixels(680 + static_cast<int>(std::lround(z * PIXELS_PER_UNIT)),
                 384 + static_cast<int>(std::lround(y * PIXELS_PER_UNIT)), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // 1 is the cleared depth, so the puff has written none of its own.
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(CarSmokeDrawTest, PuffsFadeAsTheyAge)
{
    // The list is gone after this line, but the puff belongs to the effect's pool and stays valid.
    const clCarSmokeObject& puff = *rollingBurst().at(0);
    clCarSmoke& effect = *m_smoke;
    effect.draw();
    const int young = redAt(puff);
    for (int frame = 0; frame < 20; ++frame) {
        effect.update();
    }
    ASSERT_TRUE(puff.m_live);
    clear();
    effect.draw();
    const int old = redAt(puff);
    EXPECT_LT(old, young);
    EXPECT_NEAR(old, static_cast<int>(SMOKE_TEXTURE_COLOR[0] * puff.m_alpha), 4);
    // A dead puff keeps its last position, so redAt() still knows where to look for the empty
    // pixel.
    while (puff.m_live) {
        effect.update();
    }
    clear();
    effect.draw();
    EXPECT_EQ(redAt(puff), 0);
}

}  // namespace
