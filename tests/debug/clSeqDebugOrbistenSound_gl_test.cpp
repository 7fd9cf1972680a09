/*
 * Plays the sound test scene through the scene control and checks how the throttle drives its
 * level and how one button restarts and stops the drift loop. The entry function keeps the scene's
 * pointer, and a hook run on each frame samples the level while the scene is alive. Sounds are
 * counted by a recorder.
 */
#include "debug/clSeqDebugOrbistenSound.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/debug/DebugSceneTest.h"
#include "tests/support/audio/SndCallRecorder.h"

namespace {

constexpr int LOOP = 0x1;
constexpr int DRIFT_LOOP = 4;

clSeqDebugOrbistenSound* l_test = nullptr;

// The table takes a plain function, so the pointer reaches the fixture through a file-level
// variable.
void SoundEntry(clFiberManager& manager)
{
    l_test = static_cast<clSeqDebugOrbistenSound*>(seqDebugOrbistenSound(manager));
}

class SoundTestScene : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        l_test = nullptr;
        m_creators.entry[SEQ_ID_DEBUG_ORBISTEN] = &SoundEntry;
        m_creators.entry[SEQ_ID_TOP] = &NotingEntry<SEQ_ID_TOP>;
        m_on_frame = [this](int) {
            // The pointer outlives the scene, so it is checked before each use.
            if (clSeqControl::getInstance()->isAlive(l_test)) {
                m_levels.push_back(l_test->getLevel());
            }
        };
    }
    void TearDown() override
    {
        m_input.setAccel(0.0f);
        l_test = nullptr;
        DebugSceneTest::TearDown();
    }

    SndCallRecorder m_sounds;
    std::vector<float> m_levels;
};

TEST_F(SoundTestScene, TheThrottleRaisesTheLevelAHundredthAFrameUpToFour)
{
    // Full throttle for 20 frames, then ten times as much, which the level takes as it
    // comes: 0.1 a frame until it stops at 4.
    std::vector<float> accel(20, 1.0f);
    accel.resize(80, 10.0f);
    // A copy of the sampling hook, because m_on_frame is replaced next and the levels must still
    // be recorded.
    auto watch = m_on_frame;
    m_on_frame = [&](int frame) {
        watch(frame);
        m_input.setAccel(frame < static_cast<int>(accel.size()) ? accel[static_cast<std::size_t>(frame)] : 0.0f);
    };
    run(SEQ_ID_DEBUG_ORBISTEN, {{0, 80}, {LEAVE}}, 90);
    ASSERT_GE(m_levels.size(), 78u);
    // Ten frames at full throttle, 0.01 each.
    EXPECT_NEAR(m_levels[15] - m_levels[5], 0.1f, 1e-4f);
    EXPECT_EQ(m_levels[77], clSeqDebugOrbistenSound::LEVEL_MAX);
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_TOP}) << "button 8 leaves for the top menu";
}

TEST_F(SoundTestScene, TheLoopButtonRestartsTheDriftLoopThenStopsItAtLevelOne)
{
    run(SEQ_ID_DEBUG_ORBISTEN, {{0, 2}, {LOOP}}, 8);
    EXPECT_EQ(m_sounds.plays(DRIFT_LOOP), 2) << "started with the scene and again";
    EXPECT_EQ(m_sounds.count(nsAudio::stSndCall::LOOPING, DRIFT_LOOP), 2);
    // Cleared so that the checks below see only the second run, where the first press restarts the
    // loop and the second stops it.
    m_sounds.clear();
    m_levels.clear();
    run(SEQ_ID_DEBUG_ORBISTEN, {{0, 2}, {LOOP}, {LOOP}, {0, 2}, {LEAVE}}, 12);
    EXPECT_EQ(m_sounds.plays(DRIFT_LOOP), 2);
    EXPECT_GE(m_sounds.stops(DRIFT_LOOP), 1);
    EXPECT_EQ(m_levels.back(), 1.0f);
}

}  // namespace
