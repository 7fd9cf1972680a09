// The player's bike keeps the audio listener on itself, on the null OpenAL back-end.
#include <AL/al.h>
#include <gtest/gtest.h>

#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

namespace {

// Needs a started sound service, a work space and flat ground at height 0 under the bike. TearDown
// runs before the members are destroyed, so the sound stops while they still exist.
class PlayerBikeListener : public testing::Test {
protected:
    void SetUp() override
    {
        m_sound.startUp(15, 15);
        // `control` dereferences the instance unchecked, so a failed start has to end the test
        // here.
        ASSERT_NE(nsAudio::clAudio::getInstance(), nullptr);
    }
    void TearDown() override { m_sound.shutDown(); }

    static nsAudio::clAudioControl& control() { return nsAudio::clAudio::getInstance()->control(); }

    TempWorkDir m_root;
    clWorkSpace m_work;
    ScopedGround m_ground{FlatGrid(-3000.0f, -3000.0f, 3000.0f, 3000.0f, 0.0f)};
    nsAudio::clAudioService m_sound;
};

}  // namespace

TEST_F(PlayerBikeListener, TheListenerFollowsTheBikesPostureAndHearsItsVelocityReversed)
{
    clPlayerBike bike(100.0f, 200.0f, 90.0f, 0);
    // Thirty frames at full throttle get the bike moving; at rest the velocity checks below would
    // compare zeros and prove nothing.
    for (int i = 0; i < 30; ++i) {
        bike.update(0.1f, 1.0f, 0.0f, true, false, false, false, 0.0f, 0, false, false);
    }
    const clMatrix& p = bike.getPostureMatrix();
    const stVector3& v = bike.getForce();
    ASSERT_GT(bike.getSpeed(), 1.0f);
    const float* position = control().getListenerPosition();
    const float* at = control().getListenerAt();
    const float* up = control().getListenerUp();
    for (int i = 0; i < 3; ++i) {
        // Elements 12 to 14 of the matrix are the position and 8 to 10 the forward axis. The up
        // vector is the world's, however the bike leans.
        EXPECT_EQ(position[i], p.m[12 + i]) << i;
        EXPECT_EQ(at[i], p.m[8 + i]) << i;
        EXPECT_EQ(up[i], i == 1 ? 1.0f : 0.0f) << i;
    }
    float velocity[3] = {};
    alGetListener3f(AL_VELOCITY, &velocity[0], &velocity[1], &velocity[2]);
    EXPECT_EQ(velocity[0], v.x * -3.6f);
    EXPECT_EQ(velocity[1], v.y * -3.6f);
    EXPECT_EQ(velocity[2], v.z * -3.6f);
}

TEST_F(PlayerBikeListener, ABikeThatIsNotTheListenerLeavesItAlone)
{
    // A position far from the bike at (100, 200), so an unwanted update would show.
    control().setListenerPosition(1.0f, 2.0f, 3.0f);
    clPlayerBike bike(100.0f, 200.0f, 90.0f, 0);
    bike.setListenerFlg(false);
    bike.update(0.0f, 1.0f, 0.0f, true, false, false, false, 0.0f, 0, false, false);
    EXPECT_EQ(control().getListenerPosition()[0], 1.0f);
    EXPECT_EQ(control().getListenerPosition()[2], 3.0f);
}
