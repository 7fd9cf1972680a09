// The light-tail manager without a drawing: its sources, their limits and its rates.
#include "effect/clLightTailManager.h"

#include <gtest/gtest.h>

#include <string>

#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitives.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailPrimitives.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int FACTORY = 4;

// An identity matrix moved along x, so that matrices can be told apart by one number.
clMatrix44f Moved(float x)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    return m;
}

class LightTailManagerTest : public testing::Test {
protected:
    TempWorkDir m_work;
    // Disabled models: the sources only borrow them.
    clDrawPrimitives m_primitives{nullptr};
};

// Fills the manager to its limit with both kinds of source, checks that each kind is then refused,
// and frees one place to show that it can be used again.
TEST_F(LightTailManagerTest, The1101stSourceOfAnyKindIsRefusedWithItsMessage)
{
    testing::internal::CaptureStdout();
    clLightTailManager tails;
    clDrawObject object("missing.bin", false, false, false);
    testing::internal::GetCapturedStdout();
    // Leaves one place free. It is filled by the other kind of source below, which shows that both
    // kinds count against the same limit.
    for (int i = 0; i < clLightTailManager::TAIL_MAX - 1; ++i) {
        ASSERT_NE(tails.createPrimitives(m_primitives), nullptr) << i;
    }
    clLightTail* last = tails.createTail(object);
    ASSERT_NE(last, nullptr);
    // The state of a new source before its owner sets anything: enabled, drawn in between as well,
    // on layer 0 and at the origin.
    EXPECT_TRUE(last->isEnable());
    EXPECT_TRUE(last->isInBetween());
    EXPECT_EQ(last->getLayer(), 0);
    EXPECT_EQ(last->getMatrix(), clMatrix44f::identity());
    testing::internal::CaptureStdout();
    EXPECT_EQ(tails.createTail(object), nullptr);
    EXPECT_EQ(tails.createPrimitives(m_primitives), nullptr);
    // One message for each refused call, and the refusals leave the count as it was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clLightTailManager space Error!!\nclLightTailManager space Error!!\n");
    EXPECT_EQ(tails.getTailCount(), clLightTailManager::TAIL_MAX);
    // A source whose owner goes first makes room again.
    tails.removeTail(last);
    EXPECT_EQ(tails.getTailCount(), clLightTailManager::TAIL_MAX - 1);
    // Removing the same source a second time finds nothing and must not lower the count again.
    tails.removeTail(last);
    EXPECT_EQ(tails.getTailCount(), clLightTailManager::TAIL_MAX - 1);
    EXPECT_NE(tails.createPrimitives(m_primitives), nullptr);
}

TEST_F(LightTailManagerTest, AFramesMatricesBeyondTheRoomAreDroppedAndADrawEmptiesThem)
{
    testing::internal::CaptureStdout();
    clLightTailManager tails;
    testing::internal::GetCapturedStdout();
    clLightTailPrimitives* glow = tails.createPrimitives(m_primitives);
    // The loop runs up to and including MATRIX_MAX, so it pushes one matrix more than there is
    // room for, and the last is dropped without an error.
    for (int i = 0; i <= clLightTailPrimitives::MATRIX_MAX; ++i) {
        glow->pushMatrix(Moved(static_cast<float>(i)));
    }
    EXPECT_EQ(glow->getCount(), clLightTailPrimitives::MATRIX_MAX);
    // The ordinary draw empties the list even though the model is disabled, so matrices do not
    // pile up from frame to frame.
    glow->draw(false);
    EXPECT_EQ(glow->getCount(), 0);
    glow->pushMatrix(Moved(1.0f));
    glow->setInBetween(false);
    // A skipped in-between draw must leave the matrix in place, because the frame's ordinary draw
    // has yet to use it.
    glow->draw(true);
    EXPECT_EQ(glow->getCount(), 1) << "without the in-between flag the in-between draw is skipped";
    glow->clear();
    EXPECT_EQ(glow->getCount(), 0);
}

TEST_F(LightTailManagerTest, TheRatesComeFromTheScriptAndAFailedOneLeavesBothAtZero)
{
    struct stCase {
        std::string script;
        float normal;
        float longer;
        bool failed;
    };
    // A missing function costs only its own rate: the second script still gives 0.9 for the long
    // layer. A script that does not parse runs nothing at all, so in the third even the valid
    // function before the bad line is lost and both rates stay 0.
    const stCase cases[] = {
        {"function GetLightTailNormal() return 0.8 end\nfunction GetLightTailLong() return 0.9 end\n", 0.8f, 0.9f,
         false},
        {"function GetLightTailLong() return 0.9 end\n", 0.0f, 0.9f, false},
        {"function GetLightTailNormal() return 0.8 end\nthis is not lua", 0.0f, 0.0f, true},
    };
    for (const stCase& c : cases) {
        // The file is replaced before each manager is made, because the rates are read in the
        // constructor.
        WriteDataFile(".", clLightTailManager::SCRIPT, c.script);
        testing::internal::CaptureStdout();
        const clLightTailManager tails;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(tails.getRate(0), c.normal) << c.script;
        EXPECT_FLOAT_EQ(tails.getRate(1), c.longer) << c.script;
        // The load message must appear for the broken script only; a function that is merely
        // missing does not raise it.
        EXPECT_EQ(out.find("clLuaObject::load is failed - ") != std::string::npos, c.failed) << out;
    }
}

TEST_F(LightTailManagerTest, ClearingSkipsTheNextFeedbackAndTheLeanIsKept)
{
    testing::internal::CaptureStdout();
    clLightTailManager tails;
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(tails.isSkipFeedback());
    // The clear only sets a request here. It stays set because no pass runs in this test to use it
    // up.
    tails.clearBuffer();
    EXPECT_TRUE(tails.isSkipFeedback());
    tails.setPlayerRoll(12.5f);
    EXPECT_FLOAT_EQ(tails.getPlayerRoll(), 12.5f);
}

// The course asks through the service interface, and the sources must come from the effect
// manager's own light-tail manager.
TEST_F(LightTailManagerTest, TheEffectManagerHandsOutItsManagersSourcesToTheCourse)
{
    testing::internal::CaptureStdout();
    clEffectManager effects(FACTORY, false);
    clDrawObject object("missing.bin", false, false, false);
    testing::internal::GetCapturedStdout();
    clEffectService* service = clEffectService::getInstance();
    // Constructing the effect manager is enough to make it the service.
    ASSERT_EQ(service, &effects);
    clEffectService::clTail* tail = service->createTail(object);
    clEffectService::clTailPrimitives* glow = service->createPrimitives(m_primitives);
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(glow, nullptr);
    // One trail and one primitives source, both counted by the same manager.
    EXPECT_EQ(effects.m_light_tails->getTailCount(), 2);
    // The service hands out base types, so the casts reach the concrete sources to check that
    // calls on the interface arrive there.
    auto* made = static_cast<clLightTail*>(tail);
    tail->setVisible(false);
    EXPECT_FALSE(made->isEnable());
    glow->pushMatrix(Moved(2.0f));
    EXPECT_EQ(static_cast<clLightTailPrimitives*>(glow)->getCount(), 1);
    // The earlier sources are not touched after this point; only the service's answer without a
    // manager is checked.
    effects.m_light_tails.reset();
    EXPECT_EQ(service->createTail(object), nullptr) << "no manager, no trail";
}

}  // namespace
