/*
 * Checks how one bike's engine voice turns its type, variant, revolutions, throttle and gear into
 * calls on a main sound and, for some types, a sub sound. The recorder logs the calls, and the
 * tests read back counts and last values. An update here is setRev() followed by setPos() and
 * setVel(), as in the gear change test, where the sub layer must ignore all three for a while as
 * the main layer goes on following the revolutions.
 */
#include "race/sound/clBikeEngineSound.h"

#include <gtest/gtest.h>

#include "audio/SndInterface.h"
#include "tests/support/audio/SndCallRecorder.h"

using nsAudio::stSndCall;

namespace {

int Rate(int sound) { return nsAudio::SNDOneshotGetDefaultFreq(static_cast<nsAudio::emOneshotType>(sound)); }

// The frequency a sound was last given, as a share of its table rate.
float Pitch(const SndCallRecorder& recorder, int sound)
{
    // Dividing by the sound's own table rate makes sounds with different rates comparable: 1.0 is
    // the unchanged pitch, 2.0 an octave up.
    return static_cast<float>(recorder.last(stSndCall::FREQUENCY, sound).hz) / static_cast<float>(Rate(sound));
}

}  // namespace

TEST(BikeEngineSound, TheVoiceComesFromThePlayerOrTheRivalTableByBikeTypeAndVariant)
{
    struct Case {
        int bikeType;
        int variant;
        bool player;
        int main;
        int sub;
    };
    // The player's rows do not depend on the variant. A rival's variant moves on by two ids where
    // there is a sub layer, as in type 0, variant 6: 74 + 2 × 6 = 86, and by one id where there is
    // none. A sub of 271 marks such a voice. An invalid type falls back alone, so type 5 with
    // variant 2 is type 0's 78.
    const Case cases[] = {
        {0, 0, true, 38, 39},
        {1, 5, true, 40, 41},
        {2, 0, true, 42, 43},
        {3, 0, true, 44, 271},
        {4, 6, true, 45, 271},
        {0, 0, false, 74, 75},
        {0, 6, false, 86, 87},
        {1, 3, false, 94, 95},
        {2, 1, false, 55, 56},
        {3, 4, false, 50, 271},
        {4, 6, false, 73, 271},
        // Out of range counts as 0.
        {1, 7, false, 88, 89},
        {1, -1, false, 88, 89},
        {5, 2, false, 78, 79},
        {-1, 0, true, 38, 39},
    };
    for (const Case& c : cases) {
        const clBikeEngineSound voice(c.bikeType, c.variant, c.player);
        EXPECT_EQ(voice.getMainSound(), c.main) << c.bikeType << "/" << c.variant << "/" << c.player;
        EXPECT_EQ(voice.getSubSound(), c.sub) << c.bikeType << "/" << c.variant << "/" << c.player;
    }
}

TEST(BikeEngineSound, PlayLoopsBothLayersAndStopEndsThem)
{
    SndCallRecorder recorder;
    clBikeEngineSound voice(0, 0, true);
    voice.play();
    EXPECT_TRUE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(38)));
    EXPECT_TRUE(recorder.isLooping(38));
    EXPECT_TRUE(recorder.isLooping(39));
    EXPECT_TRUE(voice.isSubPlaying());
    voice.stop();
    EXPECT_FALSE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(38)));
    EXPECT_FALSE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(39)));
    EXPECT_FALSE(voice.isSubPlaying());
}

TEST(BikeEngineSound, AVoiceWithoutSubLayerTouchesOnlyItsMainSound)
{
    SndCallRecorder recorder;
    clBikeEngineSound voice(3, 2, false);
    voice.play();
    voice.setRev(5000.0f, 1.0f, 1.0f);
    // The gear differs from the call before, so the gear change path runs too and must not reach
    // for the absent sub sound.
    voice.setRev(5000.0f, 1.0f, 2.0f);
    voice.setPos(1.0f, 2.0f, 3.0f);
    voice.setVolPer(0.5f);
    voice.stop();
    for (const stSndCall& call : recorder.calls()) {
        EXPECT_EQ(call.id, 48) << call.kind;
    }
    EXPECT_FALSE(voice.isSubPlaying());
}

TEST(BikeEngineSound, ThePlayersPitchRunsFromAQuarterToTwiceTheRateUpToItsBikesTopRevolutions)
{
    struct Case {
        int bikeType;
        float rev;
        float pitch;
    };
    // The values fit twice the share of the way from 800 to the bike's top, held at 0.25 or more.
    // For type 0 with its top at 13000, 6900 gives 2 × 6100 / 12200 = 1.0 and 2325 gives 2 × 1525
    // / 12200 = 0.25. The 4900 of type 4 is halfway to 9000.
    const Case cases[] = {
        {0, 13000.0f, 2.0f}, {0, 20000.0f, 2.0f}, {0, 2325.0f, 0.25f}, {0, 0.0f, 0.25f},   {0, -50.0f, 0.25f},
        {0, 6900.0f, 1.0f},  {1, 14000.0f, 2.0f}, {2, 10000.0f, 2.0f}, {3, 6000.0f, 2.0f}, {4, 4900.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SndCallRecorder recorder;
        clBikeEngineSound voice(c.bikeType, 0, true);
        voice.setRev(c.rev, 1.0f, 0.0f);
        EXPECT_NEAR(Pitch(recorder, voice.getMainSound()), c.pitch, 0.001f) << c.bikeType << " at " << c.rev;
        if (voice.getSubSound() != nsAudio::ONESHOT_TYPE_MAX) {
            EXPECT_NEAR(Pitch(recorder, voice.getSubSound()), c.pitch, 0.001f) << c.bikeType << " at " << c.rev;
        }
    }
}

TEST(BikeEngineSound, ARivalsRevolutionsClampTo800To12000)
{
    struct Case {
        float rev;
        float pitch;
    };
    // With the range 800 to 12000, 6400 lies halfway and gives 2 × 5600 / 11200 = 1.0. The 500 is
    // raised to 800, where the lower pitch limit of 0.25 applies.
    for (const Case& c : {Case{20000.0f, 2.0f}, Case{12000.0f, 2.0f}, Case{500.0f, 0.25f}, Case{6400.0f, 1.0f}}) {
        SndCallRecorder recorder;
        clBikeEngineSound voice(1, 0, false);  // a rival naked at 14000 would be below its top at 12000
        voice.setRev(c.rev, 1.0f, 0.0f);
        EXPECT_NEAR(Pitch(recorder, 88), c.pitch, 0.001f) << c.rev;
    }
}

TEST(BikeEngineSound, TheSubLayerSoundsOnlyAboveATenthOfThrottle)
{
    SndCallRecorder recorder;
    clBikeEngineSound voice(2, 0, false);
    voice.play();
    voice.setRev(3000.0f, 0.0f, 0.0f);
    EXPECT_FALSE(voice.isSubPlaying());
    EXPECT_FALSE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(54)));
    EXPECT_TRUE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(53)));
    // Exactly 0.1 still counts as closed; the sub layer needs more than that. The main sound plays
    // on whatever the throttle.
    voice.setRev(3000.0f, 0.1f, 0.0f);
    EXPECT_FALSE(voice.isSubPlaying());
    voice.setRev(3000.0f, 0.11f, 0.0f);
    EXPECT_TRUE(voice.isSubPlaying());
    EXPECT_TRUE(recorder.isPlaying(static_cast<nsAudio::emOneshotType>(54)));
}

TEST(BikeEngineSound, AGearChangeHoldsTheSubLayerForTenUpdates)
{
    SndCallRecorder recorder;
    clBikeEngineSound voice(0, 0, false);
    voice.play();
    voice.setRev(3000.0f, 1.0f, 0.0f);  // the gear it starts in
    voice.setPos(1.0f, 0.0f, 0.0f);
    voice.setVel(1.0f, 0.0f, 0.0f);
    // Taken before the change, as this is the frequency the sub sound must still have when the
    // hold ends.
    const int heldHz = recorder.last(stSndCall::FREQUENCY, 75).hz;
    recorder.clear();

    voice.setRev(6000.0f, 1.0f, 2.0f);  // the change: the sub stops for this update
    EXPECT_FALSE(voice.isSubPlaying());
    EXPECT_EQ(recorder.stops(75), 1);
    for (int update = 1; update <= 10; ++update) {
        recorder.clear();
        // The revolutions rise on each update, so a sub layer that was not held would show up as a
        // new frequency call.
        voice.setRev(6000.0f + 100.0f * update, 1.0f, 2.0f);
        voice.setPos(2.0f, 0.0f, 0.0f);
        voice.setVel(2.0f, 0.0f, 0.0f);
        EXPECT_TRUE(voice.isSubPlaying()) << update;
        // Played again on the next update, then left at its old pitch, place and velocity.
        EXPECT_EQ(recorder.plays(75), update == 1 ? 1 : 0) << update;
        EXPECT_FALSE(recorder.has(stSndCall::FREQUENCY, 75)) << update;
        EXPECT_FALSE(recorder.has(stSndCall::POSITION, 75)) << update;
        EXPECT_FALSE(recorder.has(stSndCall::VELOCITY, 75)) << update;
        EXPECT_TRUE(recorder.has(stSndCall::FREQUENCY, 74)) << update;
    }
    EXPECT_EQ(nsAudio::SNDOneshotGetFreq(static_cast<nsAudio::emOtherType>(75)), heldHz);
    recorder.clear();
    voice.setRev(7100.0f, 1.0f, 2.0f);  // the 11th update after the change
    voice.setPos(3.0f, 0.0f, 0.0f);
    voice.setVel(3.0f, 0.0f, 0.0f);
    // The record was just cleared, so this is a second start, at the end of the hold. From here
    // pitch, place and velocity follow the main layer again.
    EXPECT_EQ(recorder.plays(75), 1);
    EXPECT_NEAR(Pitch(recorder, 75), Pitch(recorder, 74), 0.001f);
    EXPECT_EQ(recorder.last(stSndCall::POSITION, 75).x, 3.0f);
    EXPECT_EQ(recorder.last(stSndCall::VELOCITY, 75).x, 3.0f);
}
