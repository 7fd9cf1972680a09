// The brake trails' slots and the flow of their feedback, without a drawing.
#include "effect/clCarBrakeTailManager.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawObject.h"
#include "effect/clCarBrakeTail.h"
#include "tests/support/common/TempFolder.h"

namespace {

using nsSystem::nsMath::clMatrix44f;
using stFeedback = clCarBrakeTailManager::stFeedback;

// The first row of the parameter table, used for the whole case table; the row for the motard is
// tried separately at the end.
const clCarBrakeTailManager::stTailParam& Naked() { return clCarBrakeTailManager::TailParam[0]; }

TEST(CarBrakeTailSlots, ASixthTailIsRefusedAndARemovedOneFreesItsSlot)
{
    TempWorkDir work;
    // Whatever the constructor prints about the missing model stays out of the test's output. The
    // slots need only a lamp object, not its model.
    testing::internal::CaptureStdout();
    clDrawObject lamp("missing.bin", false, false, false);
    testing::internal::GetCapturedStdout();
    clCarBrakeTailManager tails(nullptr);
    clMatrix44f followed = clMatrix44f::identity();
    clCarBrakeTail* made[clCarBrakeTailManager::TAIL_MAX] = {};
    for (int i = 0; i < clCarBrakeTailManager::TAIL_MAX; ++i) {
        // Even slots follow the matrix by its address and odd ones take a pose by value, which
        // shows that both overloads draw on the same slots.
        made[i] = i % 2 == 0 ? tails.createTail(lamp, &followed) : tails.createTail(lamp, followed);
        // An assertion rather than an expectation, because made[0] and made[2] are used further
        // down.
        ASSERT_NE(made[i], nullptr) << i;
    }
    // With the slots full, both overloads have to return null, so a caller must check the result.
    EXPECT_EQ(tails.createTail(lamp, &followed), nullptr);
    EXPECT_EQ(tails.createTail(lamp, followed), nullptr);
    tails.removeTail(made[2]);
    EXPECT_EQ(tails.getTail(2), nullptr);
    EXPECT_NE(tails.createTail(lamp, &followed), nullptr);
    EXPECT_NE(tails.getTail(2), nullptr) << "the freed slot is taken again";
    // A disabled tail draws nothing and does not count its frames.
    made[0]->setEnable(false);
    made[0]->draw(false);
    EXPECT_EQ(made[0]->getLastDraws(), 0);
    EXPECT_EQ(made[0]->getFrameCount(), 0);
}

TEST(CarBrakeTailFeedback, TheStreaksFadeScrollAndDriftByTheBikesRow)
{
    struct stCase {
        const char* what;
        float speed;
        float roll;
        float steer;
        bool boost;
        stFeedback expected;
    };
    // The rate is a speed factor times a lean factor, and neither falls below 0.73. At rest and
    // upright both are at that floor, which gives about 0.533.
    const float standstill = 0.73f * 0.73f;
    // The speed factor is speed / 150, held between 0.73 and 0.95: 29 gives 0.19 and is raised to
    // 0.73, 120 gives 0.8, and 150 is cut to 0.95. The lean factor goes from 0.73 to 1: a roll of
    // 0.5 makes it 0.73 + 0.27 × 0.25 = 0.7975, and a roll of 4 makes it 1. Upright and without a
    // boost, v is speed × 0.008 × rate / 150, so at 120 it is 0.96 × 0.584 / 150 ≈ 0.0037.
    const stCase cases[] = {
        {"at a standstill upright", 0.0f, 0.0f, 1.0f, false, {standstill, 0.0f, 0.0f, -0.015f, 1.015f}},
        {"below 30 km/h no drift",
         29.0f,
         0.0f,
         1.0f,
         false,
         {standstill, 0.0f, 29.0f * 0.008f * standstill / 150.0f, -0.015f, 1.015f}},
        {"from 30 km/h the drift runs against the steering",
         120.0f,
         0.0f,
         0.5f,
         false,
         {0.8f * 0.73f, -0.0045f, 120.0f * 0.008f * 0.8f * 0.73f / 150.0f, -0.015f, 1.015f}},
        {"leaning from 0.5 the scroll nearly stops",
         150.0f,
         0.5f,
         0.0f,
         false,
         {0.95f * (0.73f + 0.27f * 0.25f), 0.0f, 0.0005f, -0.015f, 1.015f}},
        {"a full lean fades least", 200.0f, 4.0f, 0.0f, false, {0.95f, 0.0f, 0.0005f, -0.015f, 1.015f}},
        {"boosting scrolls fast without drift on the wider quad",
         150.0f,
         0.5f,
         1.0f,
         true,
         {0.95f * (0.73f + 0.27f * 0.25f), 0.0f, 0.013f, -0.03f, 1.03f}},
    };
    for (const stCase& c : cases) {
        // Feedback() is called without a manager object: the result is checked from the table row
        // and the four arguments alone.
        const stFeedback f = clCarBrakeTailManager::Feedback(Naked(), c.speed, c.roll, c.steer, c.boost);
        EXPECT_NEAR(f.rate, c.expected.rate, 1e-6f) << c.what;
        EXPECT_NEAR(f.u, c.expected.u, 1e-6f) << c.what;
        EXPECT_NEAR(f.v, c.expected.v, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(f.left, c.expected.left) << c.what;
        EXPECT_FLOAT_EQ(f.right, c.expected.right) << c.what;
    }
    // The motard leans its full span at 1 degree and drifts least.
    const stFeedback motard =
        clCarBrakeTailManager::Feedback(clCarBrakeTailManager::TailParam[4], 150.0f, 0.25f, 1.0f, false);
    // A roll of 0.25 already gives the lean share of 0.25 that the first row reaches at 0.5, and
    // the speed factor is cut at 0.97 instead of 0.95, so the rate is 0.97 × 0.7975 ≈ 0.774.
    EXPECT_NEAR(motard.rate, 0.97f * (0.73f + 0.27f * 0.25f), 1e-6f);
    EXPECT_NEAR(motard.u, -0.002f, 1e-6f);
}

}  // namespace
