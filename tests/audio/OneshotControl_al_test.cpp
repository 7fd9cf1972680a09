/*
 * Tests how one-shot sounds take slots, play and hand their settings to OpenAL. A test calls start
 * with the table rows it needs, drives the SND functions, and then reads the OpenAL source or the
 * slot table. A play request takes a slot at once, but slots of ended sounds are freed, and race
 * volume and listener tracking checked, only after control().update(). The mixer runs in real
 * time, so tests that depend on playback progress have to wait for it.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "audio/nsOneshotTable.h"
#include "tests/support/audio/MixerWait.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

namespace {

emOneshotType Id(int n) { return static_cast<emOneshotType>(n); }

class OneshotControl : public ::testing::Test {
protected:
    // Writes the files of the given rows, then starts the sound system as main does.
    void start(std::initializer_list<int> rows, int frames = 22050)
    {
        // The list holds table rows, not file numbers, so each row is mapped to its fileId. A row
        // left out of the list has no file written here.
        for (int row : rows) {
            stToneWav tone;
            tone.frames = frames;
            WriteSoundFile(m_root.path(), oneshot_se_table[row].fileId, tone);
        }
        m_sound.startUp(15, 15);
        ASSERT_NE(clAudioManage::context, nullptr);
    }
    void TearDown() override { m_sound.shutDown(); }

    static clAudioControl& control() { return clAudio::getInstance()->control(); }
    static ALuint source(int id)
    {
        return clAudioDataManage::GetOneshotDescPtr(id)->sound->getALBufferPtr()->getSource();
    }
    static float sourceFloat(int id, ALenum what)
    {
        // A rejected query leaves the value at -1, so it cannot pass for a real gain or pitch of
        // 0.
        float value = -1.0f;
        alGetSourcef(source(id), what, &value);
        return value;
    }
    static void sourceVector(int id, ALenum what, float out[3]) { alGetSource3f(source(id), what, &out[0], &out[1], &out[2]); }
    // Counts every match instead of stopping at the first, so a sound that wrongly took two slots
    // shows up as 2.
    static int slotsHolding(int id)
    {
        int count = 0;
        for (int slot = 0; slot < clAudioControl::SLOT_COUNT; ++slot) {
            count += control().getSlot(slot) == id ? 1 : 0;
        }
        return count;
    }
    static int freeSlots() { return slotsHolding(clAudioControl::NO_SOUND); }
    static void wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    TempWorkDir m_root;
    clAudioService m_sound;
};

}  // namespace

TEST_F(OneshotControl, ThirtyThirdRequestIsDroppedAndARepeatRestarts)
{
    // Each tone lasts three seconds, so that no sound ends and gives up its slot while the test
    // runs.
    start({142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
           159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174},
          22050 * 3);
    // Ids 142 to 173 are 32 requests, which fill the table; 174 is the thirty-third.
    for (int id = 142; id < 174; ++id) {
        SNDOneshotPlay(Id(id));
    }
    EXPECT_EQ(freeSlots(), 0);
    SNDOneshotPlay(Id(174));
    EXPECT_EQ(slotsHolding(174), 0);
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(174)));
    // Half a second in: the restart below reads its offset well before it has played as much.
    ALint before = 0;
    const auto played = [&] {
        alGetSourcei(source(150), AL_SAMPLE_OFFSET, &before);
        return before >= 11025;
    };
    ASSERT_EQ(WaitForTheMixer(played), 0) << "waited " << MIXER_WAIT.count() << " s for half a second of sound 150";
    // Two repeats in a row must rewind the same source and keep the one slot, so the offset drops
    // below the 11025 or more samples read before.
    SNDOneshotPlay(Id(150));
    SNDOneshotPlay(Id(150));
    ALint after = 0;
    alGetSourcei(source(150), AL_SAMPLE_OFFSET, &after);
    EXPECT_LT(after, before);
    EXPECT_EQ(slotsHolding(150), 1);
    // The update must neither free a slot, as nothing has ended, nor bring back the dropped
    // request.
    control().update();
    for (int id = 142; id < 174; ++id) {
        EXPECT_TRUE(SNDOneshotIsPlaying(Id(id))) << id;
    }
    EXPECT_EQ(freeSlots(), 0);
}

TEST_F(OneshotControl, PositionedSoundsReachOpenALAtOneTwoHundredth)
{
    start({13, 136});
    SNDListenerSetPos(0.0f, 0.0f, 0.0f);
    SNDOneshotSetPos(Id(13), -240.0f, 20.0f, 0.0f);
    SNDOneshotSetVelocity(Id(13), 30.0f, 0.0f, 0.0f);
    SNDOneshotPlay(Id(13));
    control().update();
    float position[3];
    sourceVector(13, AL_POSITION, position);
    // Positions are divided by 200 on their way to OpenAL: -240 / 200 = -1.2 and 20 / 200 = 0.1.
    // The velocity goes through unscaled, and the stored setting keeps -240.
    EXPECT_FLOAT_EQ(position[0], -1.2f);
    EXPECT_FLOAT_EQ(position[1], 0.1f);
    float velocity[3];
    sourceVector(13, AL_VELOCITY, velocity);
    EXPECT_EQ(velocity[0], 30.0f);
    EXPECT_EQ(clAudioManage::getOneshotSetting(13).position[0], -240.0f);

    // Relative to a listener elsewhere.
    SNDListenerSetPos(100.0f, 0.0f, 0.0f);
    SNDOneshotSetPos(Id(136), 300.0f, 0.0f, 0.0f);
    SNDOneshotPlay(Id(136));
    control().update();
    sourceVector(136, AL_POSITION, position);
    // Only the distance from the listener is scaled, then the listener's own position is added:
    // 100 + (300 - 100) / 200 = 101.
    EXPECT_FLOAT_EQ(position[0], 101.0f);
}

TEST_F(OneshotControl, ListenerSoundsFollowTheListener)
{
    start({20, 0});
    // This position must lose: for these two rows the update puts the listener's position in its
    // place, in the source and in the stored setting alike.
    SNDOneshotSetPos(Id(20), 50.0f, 50.0f, 50.0f);
    SNDListenerSetPos(3.0f, 4.0f, 5.0f);
    SNDListenerSetVel(1.0f, 0.0f, 0.0f);
    SNDListenerSetOri(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    SNDOneshotPlay(Id(20));
    SNDOneshotPlay(Id(0));
    control().update();
    for (int id : {20, 0}) {
        SCOPED_TRACE(id);
        float position[3];
        sourceVector(id, AL_POSITION, position);
        EXPECT_EQ(position[0], 3.0f);
        EXPECT_EQ(position[2], 5.0f);
        float direction[3];
        sourceVector(id, AL_DIRECTION, direction);
        // The direction comes from the first three values given to SNDListenerSetOri.
        EXPECT_EQ(direction[0], 1.0f);
        EXPECT_EQ(clAudioManage::getOneshotSetting(id).position[1], 4.0f);
    }
    float listener[3];
    alGetListener3f(AL_POSITION, &listener[0], &listener[1], &listener[2]);
    EXPECT_EQ(listener[1], 4.0f);
}

TEST_F(OneshotControl, CreditSoundPlaysAtTheMasterVolumeDuringAttract)
{
    start({121, 20});
    SNDSetMasterVolume(0.5f);
    SNDSetAttractVolume(0.1f);
    SNDSwitchVolumeType(VOLUME_TYPE_ATTRACT);
    SNDOneshotSetVolPer(Id(121), 0.25f);
    SNDOneshotPlay(Id(121));
    SNDOneshotPlay(Id(20));
    // The gain is the row's level in dB times the active volume. Sound 121 has 3 dB and takes the
    // master volume, 1.413 * 0.5 = 0.706, ignoring its own 0.25. Sound 20 has 0.8 dB and takes the
    // attract volume, 1.096 * 0.1 = 0.110.
    EXPECT_NEAR(sourceFloat(121, AL_GAIN), std::pow(10.0f, 3.0f / 20.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(sourceFloat(20, AL_GAIN), std::pow(10.0f, 0.8f / 20.0f) * 0.1f, 1e-6f);
    // The update works out gains again and must not put the credit sound back on the attract
    // volume.
    control().update();
    EXPECT_NEAR(sourceFloat(121, AL_GAIN), std::pow(10.0f, 3.0f / 20.0f) * 0.5f, 1e-6f);
}

TEST_F(OneshotControl, RaceVolumeScalesOnlyRaceKindsFromTheNextUpdate)
{
    start({13, 46, 0, 20});
    SNDRaceSetVolPer(0.0f);
    for (int id : {13, 46, 0, 20}) {
        SNDOneshotPlay(Id(id));
    }
    // Playing sets the gain without the race volume, so even at 0 the sound is audible until the
    // update.
    EXPECT_GT(sourceFloat(13, AL_GAIN), 0.0f);
    control().update();
    EXPECT_EQ(sourceFloat(13, AL_GAIN), 0.0f);  // kind 3
    EXPECT_EQ(sourceFloat(0, AL_GAIN), 0.0f);   // kind 1
    EXPECT_GT(sourceFloat(46, AL_GAIN), 0.0f);  // kind 2
    EXPECT_GT(sourceFloat(20, AL_GAIN), 0.0f);  // kind 0
    SNDRaceSetVolPer(-3.0f);
    EXPECT_EQ(control().getRaceSoundVolPer(), 0.0f);
}

TEST_F(OneshotControl, PitchIsFrequencyOverTheReferenceRate)
{
    start({53, 88, 40});
    SNDOneshotPlay(Id(53));
    // Row 53 plays at 22050 against a reference of 16537, a pitch of about 1.333. Setting the
    // frequency to 16537 brings the ratio to 1 at the update.
    EXPECT_NEAR(sourceFloat(53, AL_PITCH), 22050.0f / 16537.0f, 1e-5f);
    SNDOneshotSetFrequency(Id(53), 16537);
    control().update();
    EXPECT_FLOAT_EQ(sourceFloat(53, AL_PITCH), 1.0f);
    SNDOneshotPlay(Id(88));
    EXPECT_NEAR(sourceFloat(88, AL_PITCH), 0.8f, 1e-4f);
    SNDOneshotPlay(Id(40));
    EXPECT_NEAR(sourceFloat(40, AL_PITCH), 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(SNDOneshotGetDefaultFreq(Id(53)), 16537);
    // An id beyond the table gets the default 22050, whereas SNDOneshotGetFreq gives 0 for a bad
    // id.
    EXPECT_EQ(SNDOneshotGetDefaultFreq(Id(300)), 22050);
}

TEST_F(OneshotControl, PerSoundSettings)
{
    start({});
    SNDOneshotSetVolPer(Id(5), 2.0f);
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(5)), 2.0f);
    // A negative volume is refused and the old 2.0 stays, while values above 1 are accepted.
    SNDOneshotSetVolPer(Id(5), -0.5f);
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(5)), 2.0f);
    SNDOneshotAdjustVolDB(Id(5), -20.0f);
    // The change in dB multiplies the present volume: -20 dB is a factor of 0.1, so 2.0 becomes
    // 0.2.
    EXPECT_NEAR(SNDOneshotGetVolPer(emOtherType(5)), 0.2f, 1e-6f);
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(271)), 0.0f);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(5)), 22050);
    SNDOneshotSetFrequency(Id(5), 1000);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(5)), 1000);
    EXPECT_EQ(SNDOneshotGetFreq(emOtherType(-1)), 0);
    EXPECT_FALSE(clAudioManage::setOneshotPosition(271, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(clAudioManage::setOneshotVelocity(1000, 1.0f, 1.0f, 1.0f));
}

TEST_F(OneshotControl, StopFreesTheSlotAtTheNextUpdate)
{
    start({122});
    SNDOneshotPlay(Id(122));
    ASSERT_TRUE(SNDOneshotIsPlaying(Id(122)));
    SNDOneshotStop(Id(122));
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(122)));
    // The source stops at once, but the slot is still held until the update notices.
    EXPECT_EQ(slotsHolding(122), 1);
    control().update();
    EXPECT_EQ(slotsHolding(122), 0);
}

TEST_F(OneshotControl, LoopingHoldsTheSlotUntilItEnds)
{
    start({123}, 2205);  // a tenth of a second
    SNDOneshotPlay(Id(123));
    SNDOneshotSetLooping(Id(123), true);
    // Three times the length of the tone: without the loop it would have ended and the update
    // would have freed its slot.
    wait(0.3);
    control().update();
    EXPECT_EQ(slotsHolding(123), 1);
    EXPECT_TRUE(SNDOneshotIsPlaying(Id(123)));
    SNDOneshotSetLooping(Id(123), false);
    const auto freed = [] { return slotsHolding(123) == 0; };
    // The update has to run again and again while waiting, since the end of the tone alone does
    // not free the slot.
    EXPECT_GT(WaitForTheMixer(freed, [] { control().update(); }), 0)
        << "waited " << MIXER_WAIT.count() << " s for the slot of the sound played to its end";
    // Starts as AL_TRUE so that a failed query cannot satisfy the check below.
    ALint looping = AL_TRUE;
    alGetSourcei(source(123), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
}

TEST_F(OneshotControl, RowWithoutFileTakesASlotUntilTheNextUpdate)
{
    start({});
    SNDOneshotPlay(Id(124));
    EXPECT_EQ(slotsHolding(124), 1);
    EXPECT_FALSE(SNDOneshotIsPlaying(Id(124)));
    control().update();
    EXPECT_EQ(slotsHolding(124), 0);
    // Ids outside the table, on either side, must not take a slot even for a moment, unlike a
    // valid row with no file.
    SNDOneshotPlay(Id(-1));
    SNDOneshotPlay(Id(271));
    EXPECT_EQ(freeSlots(), clAudioControl::SLOT_COUNT);
    EXPECT_EQ(control().bind(271), -1);
}
