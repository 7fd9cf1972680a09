/*
 * Runs the sound interface from start to shutdown with OpenAL given no output device. Ten frames
 * of play, position, engine and stream calls must pass in silence, then volume and frequency
 * settings are read back through their getters. The settings live apart from the device, so they
 * can be checked although nothing plays.
 */
#include <gtest/gtest.h>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "tests/support/audio/OpenALWaveOutput.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

// With no audio device at all the game runs on, silent; the settings are still kept.
TEST(NoDevice, SoundCallsRunSilentAndSettersStoreTheirValues)
{
    // OpenAL Soft takes its back-end once per process: a fresh one, with its own choice.
    ExpectAtProcessStart([] {
        // Has to come before startUp, because a choice made once OpenAL has picked its back-end
        // would come too late.
        SelectNoOpenALDevice();
        TempWorkDir root;
        stToneWav tone;
        WriteSoundFile(root.path(), 71, tone);
        WriteBgmTune(root.path(), 0, tone, tone);
        clAudioService sound;
        sound.startUp(8, 8);
        // There is no device, yet the clAudio instance must exist: the loop below calls update on
        // it.
        EXPECT_EQ(clAudioManage::device, nullptr);
        ASSERT_NE(clAudio::getInstance(), nullptr);

        for (int frame = 0; frame < 10; ++frame) {
            SNDOneshotPlay(static_cast<emOneshotType>(121));
            SNDOneshotSetPos(static_cast<emOneshotType>(13), 1.0f, 2.0f, 3.0f);
            SNDBikeEnginePlay(BIKE_ENGINE_TYPE_TRAFFIC, 0);
            SNDBikeEngineRev(BIKE_ENGINE_TYPE_TRAFFIC, 3000.0f, 0, 0, 0, 0, 0, false);
            SNDListenerSetPos(1.0f, 0.0f, 0.0f);
            SNDListenerSetOri(0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
            SNDStreamPlay(static_cast<emBgmType>(0), SND_CTL_KEEP_PLAYING);
            SNDStreamFadeOut(5);
            clAudio::getInstance()->update();
        }
        EXPECT_FALSE(SNDOneshotIsPlaying(static_cast<emOneshotType>(121)));

        SNDSetMasterVolume(0.4f);
        SNDSetAttractVolumeType(15);
        SNDOneshotSetVolPer(static_cast<emOneshotType>(3), 2.0f);
        SNDOneshotSetFrequency(static_cast<emOneshotType>(3), 30000);
        SNDStreamSetVolPer(0.5f);
        EXPECT_EQ(SNDGetMasterVolume(), 0.4f);
        EXPECT_EQ(SNDGetAttractVolume(), 1.0f);
        EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(3)), 2.0f);
        EXPECT_EQ(SNDOneshotGetFreq(emOtherType(3)), 30000);
        EXPECT_EQ(SNDStreamGetVolPer(), 0.5f);
        // Left by the SNDOneshotSetPos calls in the loop, with z stored as it was given.
        EXPECT_EQ(clAudioManage::getOneshotSetting(13).position[2], 3.0f);

        sound.shutDown();
        EXPECT_EQ(clAudio::getInstance(), nullptr);
        // The master volume outlives the service: shutDown removes the instance but not the
        // setting.
        EXPECT_EQ(SNDGetMasterVolume(), 0.4f);
    });
}
