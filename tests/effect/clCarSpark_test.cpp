// The spark pool without a drawing: bursts, the pause between them, the pool's reuse and
// a spark's flight. No model file is in reach, so nothing is drawn.
#include "effect/clCarSpark.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/util/nsRand.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// A burst behind an upright bike heading +z at 10 units a frame.
clCarSpark::stCreateParam Burst(int count, bool force)
{
    // The speed of 10 is above the 5 at which createSpark() still makes nothing, so a burst from
    // here is refused only because of the pause.
    clCarSpark::stCreateParam p;
    p.velocity = {0.0f, 0.0f, 10.0f};
    p.count = count;
    p.force = force;
    return p;
}

class CarSparkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a fixed seed the random spread of the sparks is the same on every run, and the
        // tolerances below can't fail by chance.
        nsRand::Init(7);
        m_param.model = &m_model;
        m_param.owner = stCarEffectorParam::OWNER_PLAYER;
        m_spark = std::make_unique<clCarSpark>(m_param);
    }

    clBikeModel m_model;
    stCarEffectorParam m_param;
    std::unique_ptr<clCarSpark> m_spark;
};

TEST_F(CarSparkTest, ABurstFillsTheFirstFreeRecordsAndStartsTheFiveFramePause)
{
    clCarSpark& sparks = *m_spark;
    EXPECT_EQ(sparks.countLive(), 0);
    sparks.createSpark(Burst(14, false));
    EXPECT_EQ(sparks.countLive(), 14);
    EXPECT_EQ(sparks.getPause(), clCarSpark::PAUSE);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(sparks.getSpark(i).life, clCarSpark::LIFE) << i;
    }
    // A negative life marks a free record. A life of zero still counts as live.
    EXPECT_LT(sparks.getSpark(14).life, 0);

    // The next frame an unforced burst is refused; a forced one is made and restarts
    // the pause.
    sparks.update(clMatrix44f::identity());
    sparks.createSpark(Burst(4, false));
    EXPECT_EQ(sparks.countLive(), 14);
    // The refused burst leaves the pause running: it only shows the one frame that update() took
    // off.
    EXPECT_EQ(sparks.getPause(), clCarSpark::PAUSE - 1);
    sparks.createSpark(Burst(4, true));
    EXPECT_EQ(sparks.countLive(), 18);
    EXPECT_EQ(sparks.getPause(), clCarSpark::PAUSE);

    // Five frames later the pause is over.
    for (int i = 0; i < clCarSpark::PAUSE; ++i) {
        sparks.update(clMatrix44f::identity());
    }
    EXPECT_EQ(sparks.getPause(), 0);
    sparks.createSpark(Burst(2, false));
    // 14, 4 and 2 sparks add up to 20, because none has reached the end of its life after these
    // six updates.
    EXPECT_EQ(sparks.countLive(), 20);
}

TEST_F(CarSparkTest, AReferenceMotionOfFiveOrLessMakesNothingAndStartsNoPause)
{
    for (float speed : {0.0f, 3.0f, 5.0f}) {
        // Forcing gets a burst past the pause but not past this speed limit.
        clCarSpark::stCreateParam p = Burst(10, true);
        // The factors 0.6 and 0.8 make a vector exactly as long as the speed, for example (0, 3,
        // 4) for 5. The limit therefore applies to the whole length and not to one axis.
        p.velocity = {0.0f, speed * 0.6f, speed * 0.8f};
        m_spark->createSpark(p);
        EXPECT_EQ(m_spark->countLive(), 0) << speed;
        EXPECT_EQ(m_spark->getPause(), 0) << speed;
    }
}

TEST_F(CarSparkTest, WithEveryRecordLiveEachSparkOfANewBurstOverwritesRecordZero)
{
    clCarSpark& sparks = *m_spark;
    sparks.createSpark(Burst(clCarSpark::POOL_SIZE, true));
    ASSERT_EQ(sparks.countLive(), clCarSpark::POOL_SIZE);
    // Ages the full pool by one frame, so a record that is written again stands out by its full
    // life.
    sparks.update(clMatrix44f::identity());
    // A copy and not a reference, since it has to keep the values from before the new burst.
    const clCarSpark::stSpark second = sparks.getSpark(1);
    ASSERT_EQ(sparks.getSpark(0).life, clCarSpark::LIFE - 1);

    clCarSpark::stCreateParam p = Burst(3, true);
    p.position = {40.0f, 0.0f, 0.0f};
    p.local = false;
    sparks.createSpark(p);
    // All three sparks of the burst went into record 0 one after the other, so it holds the last
    // of them while record 1 is unchanged.
    EXPECT_EQ(sparks.getSpark(0).life, clCarSpark::LIFE);
    EXPECT_FALSE(sparks.getSpark(0).local);
    EXPECT_NEAR(sparks.getSpark(0).position.x, 40.0f, 0.5f);
    EXPECT_EQ(sparks.getSpark(1).life, second.life);
    EXPECT_EQ(sparks.getSpark(1).position.x, second.position.x);
}

TEST_F(CarSparkTest, ASparkLivesThirtyUpdatesAndShrinksToPointNineEightToTheThirtieth)
{
    clCarSpark& sparks = *m_spark;
    sparks.createSpark(Burst(1, true));
    const clVector3f start = sparks.getSpark(0).scale;
    int live = 0;
    for (int frame = 0; frame < 40; ++frame) {
        sparks.update(clMatrix44f::identity());
        // With a single spark this adds one for each update after which it is still live. The life
        // falls from 30 to 0 over thirty updates and turns negative on the next, so the sum is 30.
        live += sparks.countLive();
        if (frame == clCarSpark::LIFE - 1) {
            const clVector3f now = sparks.getSpark(0).scale;
            // Each update multiplies the scale by 0.98, which leaves about 0.545 of it after
            // thirty.
            const float share = std::pow(0.98f, 30.0f);
            EXPECT_NEAR(now.x, start.x * share, 1e-5f);
            EXPECT_NEAR(now.y, start.y * share, 1e-5f);
            EXPECT_NEAR(now.z, start.z * share, 1e-5f);
        }
    }
    EXPECT_EQ(live, clCarSpark::LIFE);
}

TEST_F(CarSparkTest, SparksFlyBackwardsUnderGravityAndAreStretchedAlongTheirFlight)
{
    clCarSpark& sparks = *m_spark;
    sparks.createSpark(Burst(20, true));
    for (int i = 0; i < 20; ++i) {
        const clCarSpark::stSpark& s = sparks.getSpark(i);
        // Against the bike's heading and motion; never forwards.
        EXPECT_LE(s.velocity.z, 0.0f) << i;
        // The length along the flight is stored as a negative scale, so the limits below are
        // checked on its opposite.
        EXPECT_LT(s.scale.y, 0.0f) << i;
        const float flat = s.velocity.x * s.velocity.x + s.velocity.z * s.velocity.z;
        // The stretch is a random part between 0.095 and 0.19 plus a twentieth of the squared
        // horizontal speed. A horizontal speed of 1 gives a length between 0.145 and 0.24.
        EXPECT_LE(-s.scale.y, 0.19f + flat / 20.0f + 1e-5f) << i;
        EXPECT_GE(-s.scale.y, 0.095f + flat / 20.0f - 1e-5f) << i;
    }
    // Copied because update() changes the record in place.
    const clCarSpark::stSpark before = sparks.getSpark(0);
    sparks.update(clMatrix44f::identity());
    const clCarSpark::stSpark& after = sparks.getSpark(0);
    EXPECT_FLOAT_EQ(after.velocity.y, before.velocity.y - 0.01f);
    // Gravity is taken off before the spark moves, so the step already uses the new vertical
    // velocity.
    EXPECT_FLOAT_EQ(after.position.y, before.position.y + after.velocity.y);
    EXPECT_FLOAT_EQ(after.position.z, before.position.z + before.velocity.z);
    // Its second axis points along its flight reversed, the first lies flat.
    const float length = std::sqrt(after.velocity.x * after.velocity.x + after.velocity.y * after.velocity.y +
                                   after.velocity.z * after.velocity.z);
    EXPECT_NEAR(after.orientation.m[4], -after.velocity.x / length, 1e-5f);
    EXPECT_NEAR(after.orientation.m[6], -after.velocity.z / length, 1e-5f);
    // m[1] is the y part of the first axis, and zero means that it is level.
    EXPECT_EQ(after.orientation.m[1], 0.0f);
}

TEST_F(CarSparkTest, ALocalSparkFollowsTheBikeAndAThrownOneStaysWhereItWasThrown)
{
    clCarSpark& sparks = *m_spark;
    clCarSpark::stCreateParam local = Burst(1, true);
    local.position = {1.0f, 0.0f, 0.0f};
    sparks.createSpark(local);
    clCarSpark::stCreateParam thrown = Burst(1, true);
    // The spark is thrown from a matrix 100 along x with a spawn point 1 further on, which gives
    // the 101 expected at the end.
    thrown.matrix.m[12] = 100.0f;
    thrown.position = {1.0f, 0.0f, 0.0f};
    thrown.local = false;
    sparks.createSpark(thrown);
    ASSERT_EQ(sparks.countLive(), 2);

    const clMatrix44f localAtRest = sparks.instanceMatrix(sparks.getSpark(0));
    const clMatrix44f thrownAtRest = sparks.instanceMatrix(sparks.getSpark(1));
    m_model.m_matrix.m[12] = 500.0f;
    m_model.m_matrix.m[14] = -20.0f;
    // A local spark is placed through the bike's matrix at the time of the call, so moving the
    // bike is enough to move it, without an update. The thrown one has its place fixed at creation
    // and must come out exactly the same.
    EXPECT_FLOAT_EQ(sparks.instanceMatrix(sparks.getSpark(0)).m[12], localAtRest.m[12] + 500.0f);
    EXPECT_FLOAT_EQ(sparks.instanceMatrix(sparks.getSpark(0)).m[14], localAtRest.m[14] - 20.0f);
    EXPECT_EQ(sparks.instanceMatrix(sparks.getSpark(1)), thrownAtRest);
    EXPECT_NEAR(thrownAtRest.m[12], 101.0f, 0.5f);
}

TEST_F(CarSparkTest, ASideSplitBurstGoesOnlyToTheSideOfItsSpawnPoint)
{
    for (float side : {2.0f, -2.0f}) {
        // A separate pool for each side starts empty, so records 0 to 29 are the sparks of this
        // burst.
        clCarSpark sparks(m_param);
        clCarSpark::stCreateParam p = Burst(30, true);
        p.position = {side, 0.0f, 0.0f};
        p.side = true;
        p.spread = 4.0f;
        sparks.createSpark(p);
        // Heading +z with the spawn point on +x, every push goes to -x; only the
        // jitter (at most 0.15 of a unit vector) may carry a spark the other way.
        float sum = 0.0f;
        for (int i = 0; i < 30; ++i) {
            // The product is positive when a spark flies towards its spawn side and negative when
            // it crosses over, so one check serves both sides.
            const float across = sparks.getSpark(i).velocity.x * side;
            EXPECT_LE(across, 0.15f) << side << " " << i;
            sum += across;
        }
        // The limit on each spark would also hold if none of them moved sideways; the sum shows
        // that the burst as a whole does.
        EXPECT_LT(sum, -1.0f) << side;
    }
}

}  // namespace
