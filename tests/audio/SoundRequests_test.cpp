// The sound functions the screens call reach the registered sound service, and are
// silent while none is registered.
#include <gtest/gtest.h>

#include "audio/SndInterface.h"
#include "tests/support/common/FakeSoundService.h"

using namespace nsAudio;

TEST(SoundRequests, GoThroughTheRegisteredSoundServiceInOrder)
{
    FakeSoundService sound;
    SNDStreamSetLoop(true);
    SNDStreamPlay(static_cast<emBgmType>(11), SND_CTL_FROM_SILENCE);
    EXPECT_TRUE(SNDStreamIsPlaying());
    SNDOneshotPlay(static_cast<emOneshotType>(125));
    SNDOneshotStop(static_cast<emOneshotType>(147));
    SNDListenerResetParam();
    SNDStreamStop();
    EXPECT_FALSE(SNDStreamIsPlaying());
    EXPECT_EQ(sound.log, (std::vector<std::string>{"loop on", "music 11 0", "play 125", "stop 147", "listener reset",
                                                   "music stop"}));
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
    SNDOneshotPlay(static_cast<emOneshotType>(125));
    SNDOneshotStop(static_cast<emOneshotType>(125));
    SNDStreamSetLoop(true);
    SNDListenerResetParam();
    SNDStreamStop();
    EXPECT_FALSE(SNDStreamIsPlaying());
}
