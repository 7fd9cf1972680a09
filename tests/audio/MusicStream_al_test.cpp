/*
 * Drives the music streamer through the SND functions on a real OpenAL device. A tune is a left
 * and a right WAV file, each played by its own source from a queue of up to 25 blocks; clAudio's
 * update refills the queues, moves the fades on and hands over between the two streams. Tests
 * write the files first, then call start, then play, and read the outcome from the streams and
 * from OpenAL. Fades are counted in updates, so those tests run without waiting, while tests that
 * need blocks to be heard wait for the mixer.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "audio/nsBgmData.h"
#include "common/draw/clConsole.h"
#include "tests/support/audio/MixerWait.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

namespace {

constexpr uint32_t BLOCK = clAudioStream::BLOCK_BYTES;

// The cast also lets a test ask for a number past the table, such as 16, to see it refused.
emBgmType Tune(int n) { return static_cast<emBgmType>(n); }

// A mono 16-bit tone of `bytes` bytes of sample data.
stToneWav MonoTone(uint32_t bytes, double frequency = 440.0, int rate = 44100)
{
    stToneWav tone;
    tone.sampleRate = rate;
    // Two bytes a frame: 10000 bytes become 5000 frames, about 0.11 s at 44100 Hz.
    tone.frames = static_cast<int>(bytes / 2);
    tone.frequency[0] = frequency;
    return tone;
}

// A stereo 16-bit tone at a high rate, so that 25 blocks play in about half a second.
stToneWav FastTone(uint32_t bytes)
{
    stToneWav tone;
    tone.channels = 2;
    tone.sampleRate = 192000;
    // Four bytes a frame, so this rate uses up 768000 bytes a second.
    tone.frames = static_cast<int>(bytes / 4);
    return tone;
}

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class MusicStream : public ::testing::Test {
protected:
    // This also runs after the one test that never calls start(), so shutDown has to accept a
    // service that was not started up.
    void TearDown() override { m_sound.shutDown(); }

    // The music files have to exist before the streamer reads their headers.
    void writeTune(int tune, const stToneWav& left, const stToneWav& right)
    {
        WriteBgmTune(m_root.path(), tune, left, right);
    }
    void writeTune(int tune, const stToneWav& both) { writeTune(tune, both, both); }
    void start()
    {
        m_sound.startUp(15, 15);
        // Without a context the later OpenAL queries would fail for reasons that have nothing to
        // do with the test.
        ASSERT_NE(clAudioManage::context, nullptr);
    }

    static clAudioStreamManage& streamer() { return clAudio::getInstance()->stream(); }
    // Speaker 0 is the left side and 1 the right. Stream 0 plays first; stream 1 takes the tune
    // prepared to follow it.
    static clAudioStream& side(int stream, int speaker) { return streamer().getStream(stream).getSide(speaker); }
    static ALint sourceInt(const clAudioStream& s, ALenum what)
    {
        // -1 is no valid queue count, offset or state, so a failed query cannot pass for an
        // answer.
        ALint value = -1;
        alGetSourcei(s.getSource(), what, &value);
        return value;
    }
    static float gain(const clAudioStream& s)
    {
        float value = -1.0f;
        alGetSourcef(s.getSource(), AL_GAIN, &value);
        return value;
    }
    // Waits until `done` holds, updating the music between the looks when `updating`; the
    // updates made, or -1 with a failure naming `what`.
    static int waitUntil(const char* what, const std::function<bool()>& done, bool updating = true)
    {
        // With `updating` off the result is 0 on success, since no update was made. Callers ask
        // for more than 0 where only an update can bring the condition about, and for 0 or more
        // where it may hold already.
        const int updates =
            WaitForTheMixer(done, updating ? [] { clAudio::getInstance()->update(); } : std::function<void()>{});
        if (updates < 0) {
            ADD_FAILURE() << "waited " << MIXER_WAIT.count() << " s for " << what;
        }
        return updates;
    }
    // Updates every few milliseconds for `seconds`.
    static void updateFor(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            clAudio::getInstance()->update();
            Wait(0.004);
        }
    }
    // Both sides of the first stream played all they hold; the next update stops it.
    static bool bothSidesFinished() { return streamer().getStream(0).isFinished(); }

    // Declared before m_sound, so the folder is destroyed after the service that streams from it.
    TempWorkDir m_root;
    clAudioService m_sound;
};

}  // namespace

TEST_F(MusicStream, PreparesTwentyFiveBlocksASide)
{
    // More than the queue takes: 25 blocks are queued at once and 5 blocks and 100 bytes stay
    // unread.
    const uint32_t size = 30 * BLOCK + 100;
    writeTune(0, MonoTone(size));
    start();
    SNDStreamPlay(Tune(0), SND_CTL_FROM_SILENCE);
    for (int speaker = 0; speaker < 2; ++speaker) {
        const clAudioStream& s = side(0, speaker);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(s.getQueuedCount(), 25);
        EXPECT_EQ(sourceInt(s, AL_BUFFERS_QUEUED), 25);
        EXPECT_EQ(s.getBytesRemaining(), size - 25 * BLOCK);
        // Progress counts bytes queued, not bytes heard, so it already stands at about 83 percent
        // when the tune has only just started. The 25ull makes the product 64 bits wide before the
        // division.
        EXPECT_EQ(s.getProgress(), static_cast<int>(25ull * BLOCK * 100 / size));
        EXPECT_EQ(sourceInt(s, AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_FALSE(s.isEndOfData());
    }
    EXPECT_EQ(SNDStreamGetProgress(), static_cast<int>(25ull * BLOCK * 100 / size));
    EXPECT_TRUE(SNDStreamIsPlaying());
    EXPECT_EQ(streamer().getPlayingStreamType(), 0);
}

TEST_F(MusicStream, ProgressIsPrintedOnConsolePageEight)
{
    const uint32_t size = 30 * BLOCK + 100;
    writeTune(0, MonoTone(size));
    start();
    SNDStreamPlay(Tune(0), SND_CTL_FROM_SILENCE);
    clConsole::Init();
    clConsole::SetTarget(8);
    // Called for the line it prints, not for its result. What the line calls buffer size is the
    // count of bytes still unread.
    SNDStreamGetProgress();
    const char* row = clConsole::GetLine(11);
    const std::string expected = "[100*(size{" + std::to_string(size) + "} - buffer size{" +
                                 std::to_string(size - 25 * BLOCK) + "})/size{" + std::to_string(size) + "}]";
    EXPECT_EQ(row[0], '\0') << "from column 1";
    EXPECT_EQ(std::string(row + 1), expected);
    clConsole::Quit();
}

TEST_F(MusicStream, ShortTuneFitsInOnePaddedBlockAndEndsOnItsReturn)
{
    // Less than one block, so the preparation queues a single padded block and has nothing left to
    // read. The end of data is still noticed only in the update that gets that block back.
    writeTune(5, MonoTone(10000));
    start();
    SNDStreamSetLoop(false);
    SNDStreamPlay(Tune(5), SND_CTL_FROM_SILENCE);
    const clAudioStream& left = side(0, 0);
    EXPECT_EQ(left.getQueuedCount(), 1);
    EXPECT_EQ(left.getBytesRemaining(), 0u);
    EXPECT_FALSE(left.isEndOfData());
    EXPECT_GT(waitUntil("the left side's end of data", [&] { return left.isEndOfData(); }), 0);
    // With one block in the queue, the end of the data and the end of playing come together.
    EXPECT_TRUE(side(0, 0).isFinished());
    // The right side may finish in a later update than the left, or be finished already, hence 0
    // or more.
    ASSERT_GE(waitUntil("both sides finished", bothSidesFinished), 0);
    clAudio::getInstance()->update();
    EXPECT_FALSE(SNDStreamIsPlaying());
    EXPECT_EQ(side(0, 0).getState(), clAudioStream::STATE_IDLE);
}

TEST_F(MusicStream, NonLoopingTunePlaysItsFinalShortChunkThenFinishes)
{
    // The preparation takes 25 blocks; a whole block and a short one of 1000 bytes are left for
    // the updates to queue as played blocks come back.
    writeTune(1, FastTone(26 * BLOCK + 1000));
    start();
    SNDStreamSetLoop(false);
    SNDStreamPlay(Tune(1), SND_CTL_FROM_SILENCE);
    const clAudioStream& left = side(0, 0);
    ASSERT_GT(waitUntil("the left side's end of data", [&] { return left.isEndOfData(); }), 0);
    // The final chunk joined the ring: each of the 25 blocks is still queued, or, when the
    // update came late and found more blocks played, already drained after the last one.
    EXPECT_EQ(sourceInt(left, AL_BUFFERS_QUEUED) + left.getDrainedCount(), 25);
    EXPECT_FALSE(left.isFinished());
    ASSERT_GT(waitUntil("the left side finished", [&] { return left.isFinished(); }), 0);
    // A side is finished once all 25 blocks have come back after the end of the data, not when the
    // last chunk is queued.
    EXPECT_EQ(left.getDrainedCount(), 25);
    EXPECT_EQ(sourceInt(left, AL_BUFFERS_QUEUED), 0);
    ASSERT_GE(waitUntil("both sides finished", bothSidesFinished), 0);
    clAudio::getInstance()->update();
    EXPECT_FALSE(SNDStreamIsPlaying());
}

TEST_F(MusicStream, LoopingTuneWrapsWithoutStopping)
{
    // Four blocks in all, the last holding 1000 bytes. The preparation stops at the end of the
    // tune even when it loops, so the queue stays at 4 instead of filling up to 25.
    writeTune(2, MonoTone(3 * BLOCK + 1000));
    start();
    SNDStreamSetLoop(true);
    SNDStreamPlay(Tune(2), SND_CTL_FROM_SILENCE);
    const clAudioStream& left = side(0, 0);
    bool stopped = false;
    int wraps = 0;
    uint32_t remaining = left.getBytesRemaining();
    // Once after the padded last block of the preparation, once after the short chunk.
    const auto wrappedTwice = [&] {
        stopped = stopped || sourceInt(left, AL_SOURCE_STATE) != AL_PLAYING;
        // The unread count falls with each refill and can only rise when reading goes back to the
        // start. It is 0 after the preparation, so the first refill already counts as a wrap.
        wraps += left.getBytesRemaining() > remaining ? 1 : 0;
        remaining = left.getBytesRemaining();
        return wraps >= 2;
    };
    ASSERT_GT(waitUntil("two wraps of the tune", wrappedTwice), 0);
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(left.isPlaying());
    EXPECT_FALSE(left.isFinished());
    EXPECT_EQ(sourceInt(left, AL_BUFFERS_QUEUED), 4);
}

TEST_F(MusicStream, SourceThatRanDryIsRestarted)
{
    writeTune(3, FastTone(60 * BLOCK));
    start();
    SNDStreamPlay(Tune(3), SND_CTL_FROM_SILENCE);
    const clAudioStream& left = side(0, 0);
    const auto ranDry = [&] { return sourceInt(left, AL_SOURCE_STATE) == AL_STOPPED; };
    // No updates are made here: one would refill the queue and the source would never stop.
    ASSERT_EQ(waitUntil("the source to play its 25 blocks dry", ranDry, false), 0);
    clAudio::getInstance()->update();
    EXPECT_EQ(sourceInt(left, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(left, AL_BUFFERS_QUEUED), 25);
    // 25 blocks from the preparation and 25 from the one update that found them all played leave
    // 10 of the 60.
    EXPECT_EQ(left.getBytesRemaining(), 60 * BLOCK - 50 * BLOCK);
}

TEST_F(MusicStream, FadeOutStopsOnItsLastUpdate)
{
    writeTune(4, MonoTone(30 * BLOCK));
    start();
    SNDStreamPlay(Tune(4), SND_CTL_FROM_SILENCE);
    const float full = gain(side(0, 0));
    EXPECT_GT(full, 0.0f);
    SNDStreamFadeOut(180);
    int updates = 0;
    // The limit of 200 ends the loop if the fade never stops the music.
    while (SNDStreamIsPlaying() && updates < 200) {
        clAudio::getInstance()->update();
        ++updates;
        if (updates == 90) {
            EXPECT_NEAR(gain(side(0, 0)), full / 2.0f, full * 0.01f);
        }
    }
    // 180 float steps need not add up to exactly 1, so the fade may need one update more.
    EXPECT_TRUE(updates == 180 || updates == 181) << updates;
    EXPECT_EQ(streamer().getFadeOutLevel(), 0.0f);
    EXPECT_EQ(streamer().getFadeOutStep(), 0.0f);
    EXPECT_EQ(gain(side(0, 0)), 0.0f);
}

TEST_F(MusicStream, FadeInAdvancesWithoutAFadeOut)
{
    writeTune(4, MonoTone(30 * BLOCK));
    start();
    SNDStreamPlay(Tune(4), SND_CTL_FROM_SILENCE);
    const float full = gain(side(0, 0));
    // A fade-in on a tune already at full volume starts again from silence: five of ten updates
    // later the gain is half.
    SNDStreamFadeIn(10);
    for (int i = 0; i < 5; ++i) {
        clAudio::getInstance()->update();
    }
    EXPECT_NEAR(gain(side(0, 0)), full / 2.0f, full * 0.01f);
    for (int i = 0; i < 5; ++i) {
        clAudio::getInstance()->update();
    }
    // Ten float steps of a tenth leave a tiny rounding error, hence a tolerance here, while the
    // level itself is set to exactly 1 at the end.
    EXPECT_NEAR(gain(side(0, 0)), full, full * 1e-5f);
    EXPECT_EQ(streamer().getFadeInStep(), 0.0f);
    EXPECT_EQ(streamer().getFadeInLevel(), 1.0f);
}

TEST_F(MusicStream, FadesNeedAPlayingTuneAndAPositiveCount)
{
    writeTune(4, MonoTone(30 * BLOCK));
    start();
    // Nothing plays yet, so the request is dropped, not kept for the next tune.
    SNDStreamFadeOut(10);
    EXPECT_EQ(streamer().getFadeOutStep(), 0.0f);
    SNDStreamPlay(Tune(4), SND_CTL_FROM_SILENCE);
    SNDStreamFadeOut(0);
    SNDStreamFadeIn(-1);
    SNDStreamCrossFade(0, 10);
    EXPECT_EQ(streamer().getFadeOutStep(), 0.0f);
    EXPECT_EQ(streamer().getFadeInStep(), 0.0f);
    EXPECT_FALSE(streamer().isCrossFading());
}

TEST_F(MusicStream, CrossFadeHandsOverToTheNextTune)
{
    writeTune(6, MonoTone(30 * BLOCK, 440.0));
    writeTune(7, MonoTone(30 * BLOCK, 660.0));
    start();
    SNDStreamPlay(Tune(6), SND_CTL_FROM_SILENCE);
    const float full = gain(side(0, 0));
    // 0 is the answer when the tune asked for is already playing, and again below when it is
    // already the one prepared.
    EXPECT_EQ(streamer().setNextBgm(Tune(6)), 0);
    SNDStreamSetNextBgm(Tune(7));
    EXPECT_EQ(streamer().getNextStreamType(), 7);
    // The next tune is loaded into the other stream and held paused until the cross fade starts
    // it.
    EXPECT_EQ(side(1, 0).getState(), clAudioStream::STATE_PAUSED);
    EXPECT_EQ(streamer().setNextBgm(Tune(7)), 0);
    // Out over 10 updates, in over 20. The old stream falls idle after the tenth, but the current
    // index moves to the new one only when the fade-in ends, after the twentieth.
    SNDStreamCrossFade(10, 20);
    clAudio::getInstance()->update();
    EXPECT_TRUE(side(1, 0).isPlaying());
    // Starts at 1 because one update has been made above.
    for (int i = 1; i < 10; ++i) {
        clAudio::getInstance()->update();
    }
    EXPECT_EQ(side(0, 0).getState(), clAudioStream::STATE_IDLE);
    EXPECT_EQ(streamer().getCurrentIndex(), 0);
    for (int i = 10; i < 20; ++i) {
        clAudio::getInstance()->update();
    }
    EXPECT_EQ(streamer().getCurrentIndex(), 1);
    EXPECT_FALSE(streamer().isCrossFading());
    EXPECT_EQ(streamer().getPlayingStreamType(), 7);
    EXPECT_NEAR(gain(side(1, 1)), full, full * 1e-5f);
}

TEST_F(MusicStream, SeamlessPlayListStartsTheNextTuneInTheUpdateThatFindsTheEnd)
{
    writeTune(8, FastTone(2 * BLOCK));
    writeTune(9, MonoTone(30 * BLOCK));
    start();
    SNDStreamSetLoop(true);
    SNDStreamPlay(Tune(8), SND_CTL_FROM_SILENCE);
    // Adding the tune that is already playing queues nothing.
    SNDStreamAddSeamlessPlayList(Tune(8));
    EXPECT_FALSE(streamer().isSeamlessPending());
    SNDStreamAddSeamlessPlayList(Tune(9));
    EXPECT_TRUE(streamer().isSeamlessPending());
    // A looping tune would never reach its end, so queueing a successor turns the loop off on the
    // playing stream. The successor takes the loop setting over, as checked after the change.
    EXPECT_FALSE(side(0, 0).getLoop());
    EXPECT_EQ(side(1, 0).getState(), clAudioStream::STATE_PAUSED);

    clAudioStereoStream& first = streamer().getStream(0);
    ASSERT_GT(waitUntil("the first tune finished", [&] { return first.isFinished(); }), 0);
    // The update that finishes the tune does not switch yet; the next one finds it finished and
    // starts the prepared stream.
    EXPECT_EQ(streamer().getPlayingStreamType(), 8);
    clAudio::getInstance()->update();
    EXPECT_EQ(streamer().getCurrentIndex(), 1);
    EXPECT_EQ(streamer().getPlayingStreamType(), 9);
    EXPECT_TRUE(SNDStreamIsPlaying());
    EXPECT_EQ(sourceInt(side(1, 0), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_TRUE(side(1, 1).getLoop());
    EXPECT_EQ(side(0, 0).getState(), clAudioStream::STATE_IDLE);
}

TEST_F(MusicStream, PlayKeepsOrRestartsATuneByControl)
{
    writeTune(10, MonoTone(30 * BLOCK));
    start();
    SNDStreamPlay(Tune(10), SND_CTL_FROM_SILENCE);
    // Half a second in: the restart below reads its offset well before it has played as much.
    ALint before = 0;
    // 22050 frames are half a second at 44100 Hz. OpenAL counts this offset from the start of the
    // queue, so an update that removed played blocks would lower it; that is why the wait makes
    // none.
    const auto played = [&] { return (before = sourceInt(side(0, 0), AL_SAMPLE_OFFSET)) >= 22050; };
    ASSERT_EQ(waitUntil("half a second of the tune played", played, false), 0);
    SNDStreamPlay(Tune(10), SND_CTL_KEEP_PLAYING);
    ALint kept = 0;
    alGetSourcei(side(0, 0).getSource(), AL_SAMPLE_OFFSET, &kept);
    // The offset has not gone back, so the same tune was left running.
    EXPECT_GE(kept, before);
    SNDStreamPlay(Tune(10), SND_CTL_FROM_SILENCE);
    ALint restarted = 0;
    alGetSourcei(side(0, 0).getSource(), AL_SAMPLE_OFFSET, &restarted);
    EXPECT_LT(restarted, before);
    // A request for none leaves the music running.
    SNDStreamPlay(BGM_NONE, SND_CTL_FROM_SILENCE);
    EXPECT_TRUE(SNDStreamIsPlaying());
    // A number past the table stops the music and starts nothing.
    streamer().play(Tune(16), SND_CTL_FROM_SILENCE);
    EXPECT_FALSE(SNDStreamIsPlaying());
}

TEST_F(MusicStream, PauseAndResumeFromTheBeginning)
{
    writeTune(11, MonoTone(30 * BLOCK));
    start();
    SNDStreamPlay(Tune(11), SND_CTL_FROM_SILENCE);
    SNDStreamPause();
    EXPECT_EQ(side(0, 0).getState(), clAudioStream::STATE_PAUSED);
    EXPECT_FALSE(SNDStreamIsPlaying());
    // play() answers 1 when it starts a paused side and 0 when the side is already playing.
    // Resuming then has to start the left side although the right one runs.
    EXPECT_EQ(side(0, 1).play(), 1);
    EXPECT_EQ(side(0, 1).play(), 0);
    SNDStreamResume();
    EXPECT_TRUE(side(0, 0).isPlaying());
    // 30 blocks less the 25 queued.
    EXPECT_EQ(side(0, 0).getBytesRemaining(), 5 * BLOCK);
    // With this set, neither resuming nor playing starts any music.
    clAudio::getInstance()->setNoPlayStream(true);
    SNDStreamStop();
    SNDStreamResume();
    SNDStreamPlay(Tune(11), SND_CTL_FROM_SILENCE);
    EXPECT_FALSE(SNDStreamIsPlaying());
}

TEST_F(MusicStream, MissingSideLeavesOnlyTheOtherPlaying)
{
    // Only the right file exists. The left side stays idle, and the stream counts as playing as
    // long as one side does.
    WriteBytes(m_root.path() / gs_BgmData[12].rightFile, BuildToneWav(MonoTone(30 * BLOCK)));
    start();
    SNDStreamPlay(Tune(12), SND_CTL_FROM_SILENCE);
    EXPECT_EQ(side(0, 0).getState(), clAudioStream::STATE_IDLE);
    EXPECT_TRUE(side(0, 1).isPlaying());
    EXPECT_TRUE(SNDStreamIsPlaying());
    // The header table has two entries a tune, left before right: 12 * 2 + 0 = 24. A missing file
    // leaves rate and size at 0.
    const stBgmFormat& missing = l_bgm_format_data[24];
    EXPECT_EQ(missing.format, 0x1100);
    EXPECT_EQ(missing.rate, 0);
    EXPECT_EQ(missing.size, 0);
    EXPECT_EQ(missing.tag, 0xFFFE);
}

// A non-PCM file (left) and a PCM layout OpenAL cannot play (right, six channels of 24
// bits) are both refused: no blocks, and the side plays nothing until stopped.
TEST_F(MusicStream, UnplayableSidesGetNoBlocksAndNeverFinish)
{
    stToneWav floating = MonoTone(2 * BLOCK);
    floating.formatTag = 3;
    stToneWav surround = MonoTone(2 * BLOCK);
    surround.channels = 6;
    surround.bitsPerSample = 24;
    // A frame is six channels of three bytes, 18 in all.
    surround.frames = static_cast<int>(2 * BLOCK / 18);
    writeTune(13, floating, surround);
    start();
    SNDStreamSetLoop(false);
    SNDStreamPlay(Tune(13), SND_CTL_FROM_SILENCE);
    updateFor(0.1);
    for (int speaker = 0; speaker < 2; ++speaker) {
        SCOPED_TRACE(speaker);
        EXPECT_EQ(side(0, speaker).getQueuedCount(), 0);
        // Playing is the side's own state, not the source's. With no blocks queued none can come
        // back, so the end is never found even with looping off.
        EXPECT_TRUE(side(0, speaker).isPlaying());
        EXPECT_FALSE(side(0, speaker).isFinished());
    }
}

TEST_F(MusicStream, VolumeOfBothSides)
{
    writeTune(14, MonoTone(30 * BLOCK));
    start();
    SNDSetMasterVolume(0.5f);
    SNDStreamSetVolPer(0.8f);
    SNDStreamPlay(Tune(14), SND_CTL_FROM_SILENCE);
    // 10^(5/20) is a gain of 5 dB, about 1.778, which makes the product about 0.610.
    const float expected = 1.3f * 0.8f * 0.5f * std::pow(10.0f, 5.0f / 20.0f) * 0.66f;
    EXPECT_NEAR(gain(side(0, 0)), expected, 1e-5f);
    EXPECT_NEAR(gain(side(0, 1)), expected, 1e-5f);
    EXPECT_FLOAT_EQ(SNDStreamGetVolPer(), 0.8f);
    SNDStreamSetVolumeTypeFromCard(emBgmVolumeType(3));
    // Type 3 drops the factor 0.66, giving about 0.925, and type 7 then changes nothing. No update
    // lies between the calls and the readings: the setters reach the sources at once.
    EXPECT_NEAR(gain(side(0, 0)), expected / 0.66f, 1e-5f);
    SNDStreamSetVolumeTypeFromCard(emBgmVolumeType(7));
    EXPECT_NEAR(gain(side(0, 0)), expected / 0.66f, 1e-5f);
    SNDSetAttractVolume(0.0f);
    EXPECT_EQ(gain(side(0, 0)), 0.0f);
    SNDStreamSetVolPer(3.0f);
    // Clamped to 1. The stream stays silent all the same, as the attract volume of 0 multiplies
    // everything.
    EXPECT_EQ(SNDStreamGetVolPer(), 1.0f);
    EXPECT_NEAR(streamer().getStream(0).getVolume(), 0.0f, 1e-6f);
}

TEST_F(MusicStream, SilentWhileTheOperatorVolumesAreStillZero)
{
    writeTune(0, MonoTone(30 * BLOCK));
    // Built without the service, so nobody has set any volume: the stream plays, but at gain 0.
    clAudioManage openAL;
    ASSERT_TRUE(openAL.initialize());
    {
        clAudioStreamManage music;
        music.initialize();
        music.play(Tune(0), SND_CTL_FROM_SILENCE);
        EXPECT_TRUE(music.isPlaying());
        EXPECT_EQ(gain(music.getStream(0).getSide(0)), 0.0f);
        // The streams go before the OpenAL context they play in.
        music.release();
    }
    openAL.release();
}

TEST_F(MusicStream, SpeakersSitBesideTheListener)
{
    writeTune(0, MonoTone(30 * BLOCK));
    start();
    SNDStreamPlay(Tune(0), SND_CTL_FROM_SILENCE);
    struct stCase {
        float facing[3];
        float leftX;
        float rightX;
        float leftZ;
    };
    // Each speaker sits 1.75 to its side of the listener, along facing cross up scaled to length
    // 1. Facing -z gives 10 - 1.75 = 8.25 and 11.75 in x; facing +x with length 2 moves the left
    // one only 1.75 in z, to 0.25. A facing that is zero or parallel to up has no sideways
    // direction, so both speakers stay at the listener.
    const stCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, 10.0f, 10.0f, 2.0f},
        {{0.0f, 1.0f, 0.0f}, 10.0f, 10.0f, 2.0f},
        {{0.0f, -1.0f, 0.0f}, 10.0f, 10.0f, 2.0f},
        {{0.0f, 0.0f, -1.0f}, 8.25f, 11.75f, 2.0f},
        {{2.0f, 0.0f, 0.0f}, 10.0f, 10.0f, 0.25f},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.leftX);
        SNDListenerSetPos(10.0f, 1.0f, 2.0f);
        SNDListenerSetOri(c.facing[0], c.facing[1], c.facing[2], 0.0f, 1.0f, 0.0f);
        clAudio::getInstance()->update();
        float left[3];
        float right[3];
        alGetSource3f(side(0, 0).getSource(), AL_POSITION, &left[0], &left[1], &left[2]);
        alGetSource3f(side(0, 1).getSource(), AL_POSITION, &right[0], &right[1], &right[2]);
        EXPECT_FLOAT_EQ(left[0], c.leftX);
        EXPECT_FLOAT_EQ(right[0], c.rightX);
        EXPECT_FLOAT_EQ(left[1], 1.0f);
        EXPECT_FLOAT_EQ(left[2], c.leftZ);
    }
    SNDListenerResetParam();
    clAudio::getInstance()->update();
    float left[3];
    alGetSource3f(side(0, 0).getSource(), AL_POSITION, &left[0], &left[1], &left[2]);
    // After the reset the listener is at the origin facing -z, so the left speaker is at 0 - 1.75.
    EXPECT_FLOAT_EQ(left[0], -1.75f);
}

TEST_F(MusicStream, CacheHoldsTheDataChunkAndIsFreedOnceUnused)
{
    stToneWav tone = MonoTone(3 * BLOCK);
    // A chunk before the format makes sure the cached copy holds only the samples, not a fixed
    // stretch of the file.
    tone.listBeforeFmt = true;
    writeTune(2, tone);
    writeTune(3, MonoTone(3 * BLOCK));
    start();
    clAudio* audio = clAudio::getInstance();
    audio->addCache(Tune(2));
    const std::vector<uint8_t> samples = ToneSamples(tone);
    // Two slots a tune, left before right: tune 2 has 4 and 5, tune 3 has 6 and 7.
    EXPECT_EQ(l_cache[4].block, samples);
    EXPECT_EQ(l_cache[5].block, samples);
    // Tune 15 has no files here, 16 lies past the table and the last is no tune; these calls only
    // have to return.
    audio->addCache(Tune(15));
    audio->addCache(Tune(16));
    audio->addCache(BGM_NONE);

    SNDStreamPlay(Tune(2), SND_CTL_FROM_SILENCE);
    EXPECT_EQ(side(0, 0).getCacheSlot(), 4);
    EXPECT_EQ(l_cache[4].count, 1);
    // The left side still reads slot 4, so the request is only marked as pending and the samples
    // stay.
    audio->freeCache(Tune(2));
    clAudio::getInstance()->update();
    EXPECT_TRUE(l_cache[4].freePending);
    EXPECT_FALSE(l_cache[4].block.empty());
    SNDStreamStop();
    clAudio::getInstance()->update();
    EXPECT_FALSE(l_cache[4].block.empty());  // a stopped side keeps its slot
    SNDStreamPlay(Tune(3), SND_CTL_FROM_SILENCE);
    // Playing another tune lets go of the slot; the samples themselves are freed by the next
    // update.
    EXPECT_EQ(l_cache[4].count, 0);
    clAudio::getInstance()->update();
    EXPECT_TRUE(l_cache[4].block.empty());
    EXPECT_TRUE(l_cache[5].block.empty());
    EXPECT_FALSE(l_cache[4].freePending);

    // A copy nobody reads goes at once; tunes outside the table are refused.
    audio->addCache(Tune(3));  // tune 3 already plays from its files
    EXPECT_FALSE(l_cache[6].block.empty());
    audio->freeCache(Tune(16));
    // Nothing reads slot 6, so it is emptied within the call, with no pending mark and no update.
    audio->freeAllCache();
    EXPECT_TRUE(l_cache[6].block.empty());
    EXPECT_FALSE(l_cache[6].freePending);
}
