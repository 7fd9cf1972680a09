/*
 * Checks that SndCallRecorder sees the SND calls made while no clAudio instance exists. Each test
 * puts a recorder in place, makes calls through the free functions and reads them back, either as
 * the ordered list from calls() or through queries by id. The recorder also stands in for the
 * player: SNDOneshotIsPlaying gets its answer from the calls recorded so far. A recorder has to be
 * alive before the calls it is to see.
 */
#include <gtest/gtest.h>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "tests/support/audio/SndCallRecorder.h"

using namespace nsAudio;

namespace {

emOneshotType Id(int n) { return static_cast<emOneshotType>(n); }

}  // namespace

TEST(SndRecorder, SeesEveryOneshotCallWithItsValuesWhileNoFacadeExists)
{
    ASSERT_EQ(clAudio::getInstance(), nullptr);
    SndCallRecorder recorder;
    SNDOneshotPlay(Id(7));
    SNDOneshotSetLooping(Id(7), true);
    SNDOneshotSetFrequency(Id(7), 11025);
    SNDOneshotSetVolPer(Id(7), 0.5f);
    SNDOneshotSetPos(Id(7), 1.0f, 2.0f, 3.0f);
    SNDOneshotSetVelocity(Id(7), 4.0f, 5.0f, 6.0f);
    SNDOneshotStop(Id(7));
    using K = stSndCall;
    const std::vector<stSndCall>& calls = recorder.calls();
    // Asserted rather than expected, because the loop uses positions in calls to index the seven
    // entries of kinds.
    ASSERT_EQ(calls.size(), 7u);
    const K::emKind kinds[] = {K::PLAY, K::LOOPING, K::FREQUENCY, K::VOLUME, K::POSITION, K::VELOCITY, K::STOP};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
        EXPECT_EQ(calls[i].id, 7) << i;
    }
    EXPECT_TRUE(calls[1].on);
    EXPECT_EQ(calls[2].hz, 11025);
    EXPECT_EQ(calls[3].factor, 0.5f);
    EXPECT_EQ(calls[4].y, 2.0f);
    EXPECT_EQ(calls[5].z, 6.0f);
}

TEST(SndRecorder, AnswersWhetherASoundPlaysWhileNoFacadeExists)
{
    SndCallRecorder recorder;
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(11)));
    SNDOneshotPlay(Id(11));
    EXPECT_TRUE(SNDOneshotIsPlaying(Id(11)));
    // Ends the sound without a stop call, so the playing state has to change by this route too.
    recorder.finish(11);
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(11)));
    SNDOneshotPlay(Id(19));
    SNDOneshotSetLooping(Id(19), true);
    EXPECT_TRUE(recorder.isLooping(19));
    SNDOneshotStop(Id(19));
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(19)));
    // A stop clears the looping mark as well as the playing state.
    EXPECT_FALSE(recorder.isLooping(19));
}

TEST(SndRecorder, TheTrafficLoopsAreSeenAsTheirOneshots)
{
    SndCallRecorder recorder;
    SNDBikeEnginePlay(BIKE_ENGINE_TYPE_TRAFFIC, 2);
    SNDBikeEngineSetVolPer(BIKE_ENGINE_TYPE_TRAFFIC, 2, 0.25f);
    // Traffic one-shots start at 102, so channel 2 is heard as 102 + 2 = 104.
    EXPECT_EQ(recorder.plays(104), 1);
    EXPECT_TRUE(recorder.isLooping(104));
    EXPECT_EQ(recorder.last(stSndCall::VOLUME, 104).factor, 0.25f);
    SNDBikeEngineStop(BIKE_ENGINE_TYPE_TRAFFIC);
    EXPECT_EQ(recorder.stops(104), 1);
    EXPECT_EQ(recorder.stops(102), 0);  // only those playing are stopped
}

TEST(SndRecorder, NothingIsRecordedOnceTheRecorderIsGone)
{
    SndCallRecorder first;
    {
        SndCallRecorder second;
        SNDOneshotPlay(Id(3));
        EXPECT_EQ(second.plays(3), 1);
    }
    // The end of the inner recorder does not put the outer one back: these calls reach neither of
    // them.
    SNDOneshotPlay(Id(3));
    SNDOneshotSetVolPer(Id(3), 1.0f);
    EXPECT_TRUE(first.calls().empty());
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(3)));
}

TEST(SndRecorder, SeesTheMusicRequestsWhileNoFacadeExists)
{
    ASSERT_EQ(clAudio::getInstance(), nullptr);
    SndCallRecorder recorder;
    SNDStreamPlay(static_cast<emBgmType>(9), SND_CTL_FROM_SILENCE);
    SNDStreamSetLoop(false);
    SNDStreamAddSeamlessPlayList(static_cast<emBgmType>(5));
    SNDStreamFadeOut(180);
    SNDStreamStop();
    using K = stSndCall;
    const std::vector<stSndCall>& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 5u);
    const K::emKind kinds[] = {K::MUSIC_PLAY, K::MUSIC_LOOPING, K::MUSIC_NEXT, K::MUSIC_FADE_OUT, K::MUSIC_STOP};
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, kinds[i]) << i;
        // Music calls belong to no one-shot, so id holds the out-of-range value and the number is
        // in tune.
        EXPECT_EQ(calls[i].id, ONESHOT_TYPE_MAX) << i;
    }
    EXPECT_EQ(calls[0].tune, 9);
    EXPECT_FALSE(calls[1].on);
    EXPECT_EQ(calls[2].tune, 5);
    EXPECT_EQ(calls[3].updates, 180);
    EXPECT_TRUE(recorder.played().empty());
}
