// The sparks' glow without a drawing: each live spark's matrix goes to the scene's glow
// list at twice its size, and nothing goes anywhere without one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/draw/clDrawPrimitives.h"
#include "common/util/nsRand.h"
#include "effect/clCarSpark.h"
#include "effect/clEffectManager.h"
#include "effect/clGlowList.h"
#include "race/clBikeModel.h"
#include "tests/support/common/TempFolder.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int FACTORY = 4;

clCarSpark::stCreateParam Burst(int count)
{
    clCarSpark::stCreateParam p;
    p.velocity = {0.0f, 0.0f, 10.0f};
    p.count = count;
    p.force = true;
    p.local = false;
    return p;
}

class CarSparkGlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nsRand::Init(7);
        m_param.model = &m_model;
        m_param.owner = stCarEffectorParam::OWNER_PLAYER;
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(FACTORY, false);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override { m_effects.reset(); }

    clGlowList& glow() { return *m_effects->m_glow_list; }

    TempWorkDir m_work;
    clBikeModel m_model;
    stCarEffectorParam m_param;
    std::unique_ptr<clEffectManager> m_effects;
};

TEST_F(CarSparkGlowTest, EachLiveSparkPushesItsMatrixTwiceItsSizeAboutTheSamePoint)
{
    clCarSpark sparks(m_param);
    clGlowPrimitiveList* list = sparks.getGlowList();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->m_model, nullptr);
    sparks.createSpark(Burst(12));
    sparks.update(clMatrix44f::identity());
    sparks.draw();
    EXPECT_EQ(list->getCount(), 12);
    EXPECT_EQ(sparks.countLive(), 12);
    // Free records push nothing: a second draw with fewer live sparks pushes fewer.
    list->clear();
    for (int i = 0; i < clCarSpark::LIFE; ++i) {
        sparks.update(clMatrix44f::identity());
    }
    sparks.draw();
    EXPECT_EQ(list->getCount(), 0);
}

TEST_F(CarSparkGlowTest, TheGlowMatrixDoublesTheAxesAndKeepsTheTranslation)
{
    clCarSpark sparks(m_param);
    sparks.createSpark(Burst(1));
    sparks.update(clMatrix44f::identity());
    sparks.draw();
    const clMatrix44f instance = sparks.instanceMatrix(sparks.getSpark(0));
    clGlowPrimitiveList& list = *sparks.getGlowList();
    ASSERT_EQ(list.getCount(), 1);
    const clMatrix44f glowMatrix = list.getMatrix(0);
    for (int k = 0; k < 12; ++k) {
        EXPECT_FLOAT_EQ(glowMatrix.m[k], 2.0f * instance.m[k]) << k;
    }
    for (int k = 12; k < 16; ++k) {
        EXPECT_FLOAT_EQ(glowMatrix.m[k], instance.m[k]) << k;
    }
}

TEST_F(CarSparkGlowTest, WithoutAListNothingIsPushedAndNothingFails)
{
    // The glow list hands out ten lists; the eleventh spark pool goes without.
    std::vector<std::unique_ptr<clCarSpark>> pools;
    for (int i = 0; i < clGlowList::PRIMITIVE_LIST_MAX; ++i) {
        pools.push_back(std::make_unique<clCarSpark>(m_param));
        EXPECT_NE(pools.back()->getGlowList(), nullptr) << i;
    }
    clCarSpark eleventh(m_param);
    EXPECT_EQ(eleventh.getGlowList(), nullptr);
    eleventh.createSpark(Burst(5));
    eleventh.update(clMatrix44f::identity());
    eleventh.draw();
    EXPECT_EQ(eleventh.countLive(), 5);

    // Without an effect manager at all.
    m_effects.reset();
    clCarSpark alone(m_param);
    EXPECT_EQ(alone.getGlowList(), nullptr);
    alone.createSpark(Burst(5));
    alone.update(clMatrix44f::identity());
    alone.draw();
}

TEST_F(CarSparkGlowTest, APoolDeletedBeforeTheManagerWithdrawsItsList)
{
    clGlowPrimitiveList* list = nullptr;
    {
        clCarSpark sparks(m_param);
        list = sparks.getGlowList();
        sparks.createSpark(Burst(3));
        sparks.update(clMatrix44f::identity());
        sparks.draw();
        ASSERT_EQ(list->getCount(), 3);
    }
    EXPECT_EQ(list->m_model, nullptr);
    EXPECT_EQ(list->getCount(), 0);
    // The glow pass after it draws nothing of the pool that is gone.
    glow().draw();

    // A pool that outlives its manager deletes without touching it.
    auto late = std::make_unique<clCarSpark>(m_param);
    m_effects.reset();
    late.reset();
}

}  // namespace
