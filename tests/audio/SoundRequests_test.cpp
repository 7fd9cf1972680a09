// The music and listener requests the screens make reach the registered sound service,
// and are silent while none is registered; one-shot calls go to the sound library's
// recorder and never to the service.
#include <gtest/gtest.h>

#include "audio/SndInterface.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeSoundService.h"

using namespace nsAudio;

TEST(SoundRequests, MusicAndTheListenerGoThroughTheRegisteredSoundServiceInOrder)
{
    FakeSoundService sound;
    SndCallRecorder calls;
    SNDStreamSetLoop(true);
    SNDStreamPlay(static_cast<emBgmType>(11), SND_CTL_FROM_SILENCE);
    EXPECT_TRUE(SNDStreamIsPlaying());
    SNDOneshotPlay(static_cast<emOneshotType>(125));
    SNDListenerResetParam();
    SNDStreamStop();
    EXPECT_FALSE(SNDStreamIsPlaying());
    SNDStreamPlay(static_cast<emBgmType>(7), SND_CTL_KEEP_PLAYING);
    EXPECT_EQ(sound.log,
              (std::vector<std::string>{"loop on", "music 11 0", "listener reset", "music stop", "music 7 1"}));
    EXPECT_EQ(calls.played(), std::vector<int>{125});
}

TEST(SoundRequests, ATuneOutsideTheTableIsNotRequested)
{
    FakeSoundService sound;
    SNDStreamPlay(static_cast<emBgmType>(BGM_TYPE_MAX), SND_CTL_FROM_SILENCE);
    SNDStreamPlay(static_cast<emBgmType>(-2), SND_CTL_FROM_SILENCE);
    EXPECT_TRUE(sound.log.empty());
}

TEST(SoundRequests, AreSilentWithoutASoundService)
{
    SNDStreamPlay(static_cast<emBgmType>(11), SND_CTL_FROM_SILENCE);
    SNDStreamSetLoop(true);
    SNDListenerResetParam();
    SNDStreamStop();
    EXPECT_FALSE(SNDStreamIsPlaying());
}
