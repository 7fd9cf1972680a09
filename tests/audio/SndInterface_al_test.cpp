/*
 * Tests the sound interface the game calls: volumes, the traffic engine, the update during
 * loading, streams, shutdown and the credit sound. The fixture writes its sound files first and
 * then starts the service at full levels. Most checks read shared static state in clAudioManage,
 * while engine tests also ask OpenAL about the source. The traffic engine maps channels 0 to 4 to
 * one-shot ids 102 to 106, and SNDBikeEngineRev returns the band that the caller passes to the
 * next call.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstring>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "audio/nsOneshotTable.h"
#include "common/io/clCoin.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSoundService.h"
#include "common/system/clSimpleTimer.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

namespace {

constexpr emBikeEngineType TRAFFIC = BIKE_ENGINE_TYPE_TRAFFIC;

emOneshotType Id(int n) { return static_cast<emOneshotType>(n); }

class SndInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        stToneWav tone;
        // Two seconds at 22050 frames each leave room to move the play offset and see a restart.
        tone.frames = 22050 * 2;
        WriteSoundFile(m_root.path(), 56, tone);  // the traffic engine loop
        WriteSoundFile(m_root.path(), 19, tone);
        m_sound.startUp(15, 15);
    }
    void TearDown() override { m_sound.shutDown(); }

    static int slotsHolding(int id)
    {
        int count = 0;
        for (int slot = 0; slot < clAudioControl::SLOT_COUNT; ++slot) {
            count += clAudio::getInstance()->control().getSlot(slot) == id ? 1 : 0;
        }
        return count;
    }

    TempWorkDir m_root;
    clAudioService m_sound;
};

}  // namespace

TEST_F(SndInterface, StartUpRegistersTheServiceAndSetsTheLevels)
{
    EXPECT_EQ(clSoundService::getInstance(), &m_sound);
    EXPECT_NE(clAudio::getInstance(), nullptr);
    EXPECT_EQ(SNDGetMasterVolume(), 1.0f);
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, 1.0f);
    EXPECT_EQ(clAudio::getInstance()->stream().getVolumeType(), VOLUME_TYPE_MASTER);
}

TEST_F(SndInterface, OperatorLevelsSetTheVolumes)
{
    SNDSetMasterVolumeType(14);
    // Level 14 lies about 3 dB under full: 10^(-3/20) = 0.708. The stream has to follow the same
    // value.
    EXPECT_NEAR(SNDGetMasterVolume(), 0.708f, 0.001f);
    EXPECT_NEAR(clAudio::getInstance()->stream().getMasterVolumePer(), 0.708f, 0.001f);
    SNDSetAttractVolumeType(0);
    EXPECT_EQ(SNDGetAttractVolume(), 0.0f);
    // Setting the attract level also makes it the volume in use, here 0.
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, 0.0f);
    // A level above 15 gives full volume, not more.
    SNDSetMasterVolumeType(20);
    EXPECT_EQ(SNDGetMasterVolume(), 1.0f);
    SNDSetAttractVolume(-1.0f);
    EXPECT_EQ(SNDGetAttractVolume(), 0.0f);
}

TEST_F(SndInterface, TheVolumeSetLastIsActiveUntilTheNextSwitch)
{
    SNDSetMasterVolume(0.5f);
    SNDSetAttractVolume(0.25f);
    SNDSwitchVolumeType(VOLUME_TYPE_ATTRACT);
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, 0.25f);
    // Setting the master level takes over from attract for one-shots and stream alike. The attract
    // value of 0.25 is kept and returns at the next switch.
    SNDSetMasterVolumeType(10);
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, SNDGetMasterVolume());
    EXPECT_EQ(clAudio::getInstance()->stream().getVolumeType(), VOLUME_TYPE_MASTER);
    SNDSwitchVolumeType(VOLUME_TYPE_ATTRACT);
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, 0.25f);
    // A value that is neither master nor attract changes nothing, so attract stays active.
    SNDSwitchVolumeType(emVolumeType(2));
    EXPECT_EQ(clAudioManage::ms_fUseVolumePer, 0.25f);
    EXPECT_EQ(clAudio::getInstance()->stream().getVolumeType(), VOLUME_TYPE_ATTRACT);
}

TEST_F(SndInterface, TrafficEngineRevBands)
{
    SNDBikeEnginePlay(TRAFFIC, 0);
    EXPECT_TRUE(SNDOneshotIsPlaying(Id(102)));
    // In band 0 the frequency reaches 44100 at 6000 rpm and is 11025 at 500. The sixth argument is
    // the band the engine was in, the seventh the channel.
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 6000.0f, 0, 0, 0, 0, 0, false), 0);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(102)), 44100);
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 500.0f, 0, 0, 0, 0, 0, false), 0);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(102)), 11025);

    // Coming from band 0, 6001 rpm takes band 1 and restarts the loop.
    alSourcei(clAudioDataManage::GetOneshotDescPtr(102)->sound->getALBufferPtr()->getSource(), AL_SAMPLE_OFFSET,
              20000);
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 6001.0f, 0, 0, 0, 0, 0, false), 1);
    // Band 1 starts again from 11025 and rises with the rpm above 6000. One rpm above gives 1.0005
    // * 11025 = 11030.5, cut to 11030.
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(102)), static_cast<int>((1.0f + 3.0f * 1.0f / 6000.0f) * 11025.0f));
    ALint offset = -1;
    alGetSourcei(clAudioDataManage::GetOneshotDescPtr(102)->sound->getALBufferPtr()->getSource(), AL_SAMPLE_OFFSET,
                 &offset);
    EXPECT_LT(offset, 20000);
    ALint looping = AL_FALSE;
    alGetSourcei(clAudioDataManage::GetOneshotDescPtr(102)->sound->getALBufferPtr()->getSource(), AL_LOOPING,
                 &looping);
    EXPECT_EQ(looping, AL_TRUE);

    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 20000.0f, 0, 0, 0, 1, 0, false), 1);
    // By the band 1 formula 20000 rpm would give 8 * 11025 = 88200, so the frequency is capped at
    // 44100.
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(102)), 44100);
}

TEST_F(SndInterface, TrafficEngineRevRefusesOtherChannelsAndTypes)
{
    // An arbitrary marker: it must still be there after the refused calls, which return -1 for a
    // channel above 4, an unknown type, a negative rpm or a band above 1.
    SNDOneshotSetFrequency(Id(102), 1234);
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 3000.0f, 0, 0, 0, 0, 5, false), -1);
    EXPECT_EQ(SNDBikeEngineRev(emBikeEngineType(9), 3000.0f, 0, 0, 0, 0, 0, false), -1);
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, -1.0f, 0, 0, 0, 0, 0, false), -1);
    EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 3000.0f, 0, 0, 0, 2, 0, false), -1);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(102)), 1234);
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(102)));
}

TEST_F(SndInterface, TrafficEngineSwitchesWhenExactlyOneOfTheTwoIsAboveThreshold)
{
    struct stCase {
        float a;
        float b;
        bool force;
        bool restarts;
    };
    // One value above the threshold and one below restarts the loop; both on the same side do not,
    // unless the restart is forced.
    const stCase cases[] = {
        {0.0f, 0.0f, false, false}, {0.5f, 0.0f, false, true}, {0.0f, 0.4f, false, true},
        {0.5f, 0.5f, false, false}, {0.0f, 0.0f, true, true},
    };
    for (const stCase& c : cases) {
        // The stop makes the result visible: sound 103, channel 1, can only be playing afterwards
        // if the call restarted it. At 2000 rpm the band stays 0, so a band change cannot be the
        // cause.
        SNDBikeEngineStop(TRAFFIC);
        EXPECT_EQ(SNDBikeEngineRev(TRAFFIC, 2000.0f, c.a, c.b, 0, 0, 1, c.force), 0);
        EXPECT_EQ(SNDOneshotIsPlaying(Id(103)), c.restarts) << c.a << " " << c.b << " " << c.force;
    }
}

TEST_F(SndInterface, TrafficEngineVolumesStopsAndPositions)
{
    // Without a channel the level goes to all five, and a negative one ends up as 0.
    SNDBikeEngineSetVolPer(TRAFFIC, -1.0f);
    for (int id = 102; id <= 106; ++id) {
        EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(id)), 0.0f);
    }
    SNDBikeEngineSetVolPer(TRAFFIC, 3, 0.5f);
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(105)), 0.5f);
    SNDBikeEngineSetVolPer(TRAFFIC, 6, 0.7f);  // 5..7 do nothing
    // Another engine type must not reach the traffic sounds, which the loop below confirms.
    SNDBikeEngineSetVolPer(emBikeEngineType(1), 0.9f);
    for (int id : {102, 103, 104, 106}) {
        EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(id)), 0.0f);
    }
    // The last argument is the channel: 4 leads to id 106, and 2 in the velocity call to id 104.
    SNDBikeEngineSetPos(TRAFFIC, 1.0f, 2.0f, 3.0f, 0, 1, 0, 4);
    EXPECT_EQ(clAudioManage::getOneshotSetting(106).position[1], 2.0f);
    SNDBikeEngineSetVel(TRAFFIC, 4.0f, 5.0f, 6.0f, 0, 0, 0, 2);
    EXPECT_EQ(clAudioManage::getOneshotSetting(104).velocity[2], 6.0f);

    SNDBikeEnginePlay(TRAFFIC, 2);
    SNDBikeEnginePlay(TRAFFIC, 4);
    // Entries pair each channel with its two bands, so entry / 2 is the channel and the valid ones
    // are 0 to 9. Sound 104 has volume 0 but still counts as playing.
    SNDBikeEngineStop(TRAFFIC, 8);  // entry 8: channel 4, band 0
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(106)));
    EXPECT_TRUE(SNDOneshotIsPlaying(Id(104)));
    SNDBikeEngineStop(TRAFFIC, 10);
    SNDBikeEngineStop(TRAFFIC);
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(104)));
}

TEST_F(SndInterface, TrafficEngineVolumeRangeErrorReportsAndUsesChannelZero)
{
    testing::internal::CaptureStdout();
    // Channel 9 is reported on standard output and the level then goes to channel 0, id 102,
    // whereas 5 to 7 pass without effect.
    SNDBikeEngineSetVolPer(TRAFFIC, 9, 1.0f);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string rule(51, '!');
    EXPECT_EQ(printed, rule + "\n!!!! ERROR : bikeID error@SNDBikeEngineSetVolPer\n!!!! VALUE : 9\n" + rule + "\n");
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(102)), 1.0f);
}

TEST_F(SndInterface, LoadingUpdateRunsOnceTheSummedTimePasses)
{
    FakeClock clock(500.0);
    clSimpleTimer timer(clock);
    timer.restart();
    // A request without a loaded sound holds its slot until an audio update runs.
    SNDOneshotPlay(Id(125));
    // Times since the mark, not steps. The timer adds the whole time since the mark at each call,
    // so its total goes 0.05, 0.15, 0.30 and only the third call runs the update.
    const double calls[] = {0.05, 0.10, 0.15};
    for (int i = 0; i < 3; ++i) {
        clock.advance(calls[i] - (i == 0 ? 0.0 : calls[i - 1]));
        updateSound(timer);
        EXPECT_EQ(slotsHolding(125), i < 2 ? 1 : 0) << "call " << i;
    }
    // Running the update clears the total and moves the mark to the present.
    EXPECT_EQ(timer.total, 0.0);
    EXPECT_EQ(timer.start, clock.now());

    // A timer whose mark is 0 runs it at the first call.
    SNDOneshotPlay(Id(125));
    // The clock stands at about 500 s, so the time since a mark of 0 is far over the limit.
    clSimpleTimer unmarked(clock);
    updateSound(unmarked);
    EXPECT_EQ(slotsHolding(125), 0);

    // Not on a single call 0.16 s after the mark.
    FakeClock exact(0.0);
    clSimpleTimer marked(exact);
    marked.restart();
    SNDOneshotPlay(Id(125));
    exact.advance(0.16);
    updateSound(marked);
    EXPECT_EQ(slotsHolding(125), 1);
    EXPECT_EQ(marked.total, 0.16);
}

TEST_F(SndInterface, StreamPlayRefusesFifteenAndResetsTheLevelForNone)
{
    SNDStreamPlay(emBgmType(0), SND_CTL_FROM_SILENCE);
    // Tune 0 carries a level of 6 dB, a factor of about 1.995. It is set although the fixture
    // writes no tune file.
    EXPECT_NEAR(clAudio::getInstance()->stream().getRelativeVolume(), std::pow(10.0f, 6.0f / 20.0f), 1e-5f);
    // Refused ids must leave the level of the last accepted tune alone; only BGM_NONE puts it back
    // to 1.
    SNDStreamPlay(emBgmType(15), SND_CTL_FROM_SILENCE);
    SNDStreamPlay(emBgmType(-2), SND_CTL_FROM_SILENCE);
    EXPECT_NEAR(clAudio::getInstance()->stream().getRelativeVolume(), std::pow(10.0f, 6.0f / 20.0f), 1e-5f);
    SNDStreamPlay(BGM_NONE, SND_CTL_FROM_SILENCE);
    EXPECT_EQ(clAudio::getInstance()->stream().getRelativeVolume(), 1.0f);
    EXPECT_EQ(getStreamFileName(emBgmType(2)), "data/audio/bgm/bgm_city_L.wav");
    EXPECT_EQ(getStreamFileName(emBgmType(15)), "");
    EXPECT_EQ(getStreamFileName(emBgmType(16)), "");
    EXPECT_EQ(getStreamFileName(BGM_NONE), "");
}

TEST_F(SndInterface, ShutDownReleasesTheAudioAndTheBuffers)
{
    // TearDown calls shutDown once more, so a second call has to be harmless.
    m_sound.shutDown();
    EXPECT_EQ(clAudio::getInstance(), nullptr);
    EXPECT_EQ(clALBufferManager::getInstance(), nullptr);
    EXPECT_EQ(clAudioManage::context, nullptr);
}

// The coin layer plays its credit sound through the registered sound service.
TEST(CreditSound, ACoinInTheCabinetPlaysTheCreditSound)
{
    TempWorkDir root;
    stToneWav tone;
    WriteSoundFile(root.path(), oneshot_se_table[clCoin::CREDIT_SOUND].fileId, tone);
    clAudioService sound;
    sound.startUp(15, 15);
    ASSERT_EQ(clSoundService::getInstance(), &sound);
    // Clears the input record so that the coin counter starts from 0.
    std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
    clSystemJ8::sm_jamma_flag = true;
    clCoin* coin = clCoin::create();
    // With the counter still at 0 this update must stay silent; the sound comes only after the
    // counter goes from 0 to 1.
    coin->update();
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(clCoin::CREDIT_SOUND)));
    j8jvio[1].coin[0].coin = 1;
    coin->update();
    EXPECT_TRUE(SNDOneshotIsPlaying(Id(clCoin::CREDIT_SOUND)));
    // The coin object goes while the sound service is still registered, and the static flag is
    // reset so that it does not carry over into later tests.
    clCoin::destroy();
    clSystemJ8::sm_jamma_flag = false;
    sound.shutDown();
}
