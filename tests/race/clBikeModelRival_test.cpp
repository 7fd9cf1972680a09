/*
 * Poses a bike model from a rival instead of the player's bike and checks the resulting pitch.
 * Speed and slow count are written straight into the rival, then each frame passes it to setSus
 * and reads getPitch. The model carries its pitch from frame to frame, so the order and number of
 * frames decide the result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/RivalFixtures.h"

namespace {

// A rival of the oval world, its read-outs written directly, posing a motard model.
class BikeModelRivalTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBikeModelFiles(m_dir.path(), 1, 3);
        m_rival = std::make_unique<clEnemy>(1, m_world.playerStart(), &m_world.setUp());
        m_model = std::make_unique<clBikeModel>(1, 3, false, false, 1, false, false);
    }
    float frame(float speed)
    {
        // The stored speed is the test's figure divided by 21.421488, so 100 becomes about 4.668.
        m_rival->m_abs_spd = speed / 21.421488f;
        m_model->setSus(m_rival.get());
        return m_model->getPitch();
    }

    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
    std::unique_ptr<clEnemy> m_rival;
    std::unique_ptr<clBikeModel> m_model;
};

TEST_F(BikeModelRivalTest, ARivalNeverBrakesInThePoseWhileItDoesNotHoldBack)
{
    struct Case {
        int slow;
        bool brakes;
    };
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{5, true}}) {
        // A new model for each case, or the pitch left by the previous one would leak in.
        m_model = std::make_unique<clBikeModel>(1, 3, false, false, 1, false, false);
        m_rival->m_slow_cnt = c.slow;
        float speed = 100.0f;
        float lowest = 0.0f;
        for (int i = 0; i < 30; ++i) {
            // Falling speed: a player's pose would dip; a rival's only with its brake.
            speed -= 2.0f;
            lowest = std::min(lowest, frame(speed));
        }
        EXPECT_EQ(lowest < 0.0f, c.brakes) << c.slow;
    }
}

TEST_F(BikeModelRivalTest, TheThrottleLiftStopsAtTheFullThrottle)
{
    m_rival->m_slow_cnt = 0;
    for (int i = 0; i < 9; ++i) {
        frame(100.0f + static_cast<float>(i));
    }
    // Nine frames at 0.11 make 0.99; a tenth whole step would give 1.10, so 1.0 shows the limit.
    EXPECT_FLOAT_EQ(m_model->getPitch(), 0.99f);
    frame(110.0f);
    EXPECT_FLOAT_EQ(m_model->getPitch(), 1.0f);
}

}  // namespace
