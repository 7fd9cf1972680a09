/*
 * Plays a one-shot and a streamed tune through a started clAudioService, then measures how
 * strongly chosen frequencies appear in the recorded output. Each test writes its input files
 * before startUp, sends requests, calls update about 60 times a second and shuts down before
 * reading the recording. Levels are checked against a low floor and against each other, so the
 * exact loudness is not fixed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioService.h"
#include "audio/nsBgmData.h"
#include "audio/nsOneshotTable.h"
#include "tests/support/audio/OpenALWaveOutput.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/TempFolder.h"

// What was actually played, read back from OpenAL Soft's wave back-end.
using namespace nsAudio;

namespace {

// Really sleeps, because the device renders sound as time passes and not once per update call.
void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

TEST(WaveBackend, OneshotToneIsFoundAtItsFrequency)
{
    // OpenAL Soft takes its back-end once per process: a fresh one, with its own choice.
    ExpectAtProcessStart([] {
        TempWorkDir root;
        // Has to exist before startUp opens the device, which is when the back-end choice takes
        // effect.
        OpenALWaveOutput output(root.path());
        stToneWav tone;
        tone.frames = 22050;  // one second of 440 Hz
        WriteSoundFile(root.path(), oneshot_se_table[121].fileId, tone);
        clAudioService sound;
        sound.startUp(15, 15);
        // Without a context nothing would be played, and the measurements below would have no
        // meaning.
        ASSERT_NE(clAudioManage::context, nullptr);
        SNDSetMasterVolume(0.5f);
        SNDOneshotPlay(static_cast<emOneshotType>(121));
        // 30 steps of 1/60 s are half a second, so the one-second tone is still sounding at
        // shut-down.
        for (int i = 0; i < 30; ++i) {
            clAudio::getInstance()->update();
            Wait(1.0 / 60.0);
        }
        // Closes the device, so that the recording is complete before it is read.
        sound.shutDown();

        const stStereoSamples played = ReadStereoWav(output.file());
        ASSERT_EQ(played.sampleRate, 44100);
        // Asks for a quarter of a second, half of the time waited, which leaves room for a slow
        // start.
        ASSERT_GT(played.left.size(), 44100u / 4);
        const double tone440 = ToneAmplitude(played.left, played.sampleRate, 440.0);
        EXPECT_GT(tone440, 0.02);
        // A frequency that was not played serves as the control for noise and distortion.
        EXPECT_LT(ToneAmplitude(played.left, played.sampleRate, 1000.0), tone440 / 20.0);
        EXPECT_GT(ToneAmplitude(played.right, played.sampleRate, 440.0), 0.02);
    });
}

TEST(WaveBackend, StreamedTuneIsFoundOnItsSides)
{
    // OpenAL Soft takes its back-end once per process: a fresh one, with its own choice.
    ExpectAtProcessStart([] {
        TempWorkDir root;
        OpenALWaveOutput output(root.path());
        stToneWav left;
        left.sampleRate = 44100;
        left.frames = 44100 * 2;
        left.frequency[0] = 440.0;
        stToneWav right = left;
        right.frequency[0] = 660.0;
        WriteBgmTune(root.path(), 11, left, right);
        // Ahead of the format, the left file carries a chunk whose bytes would sound as a
        // 1000 Hz tone if they were taken for samples.
        stToneWav decoy = left;
        // One second of decoy outlasts the 0.75 s played below, so a stream started at a fixed
        // 44-byte offset would give 1000 Hz throughout.
        decoy.frames = 44100;
        decoy.frequency[0] = 1000.0;
        std::vector<uint8_t> chunks;
        AppendChunk(chunks, "LIST", ToneSamples(decoy));
        AppendChunk(chunks, "fmt ", FormatChunkPayload(left));
        AppendChunk(chunks, "data", ToneSamples(left));
        // Replaces the plain left file that WriteBgmTune has just written; the right one stays.
        WriteBytes(root.path() / gs_BgmData[11].leftFile, RiffFile(chunks));
        clAudioService sound;
        sound.startUp(15, 15);
        ASSERT_NE(clAudioManage::context, nullptr);
        // Facing along negative z with y up puts the listener's left and right on the x axis.
        SNDListenerSetOri(0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
        SNDSetMasterVolume(1.0f);
        SNDStreamSetVolPer(1.0f);
        SNDStreamPlay(static_cast<emBgmType>(11), SND_CTL_FROM_SILENCE);
        for (int i = 0; i < 45; ++i) {
            clAudio::getInstance()->update();
            Wait(1.0 / 60.0);
        }
        sound.shutDown();

        const stStereoSamples played = ReadStereoWav(output.file());
        ASSERT_EQ(played.sampleRate, 44100);
        const double leftOn440 = ToneAmplitude(played.left, played.sampleRate, 440.0);
        const double rightOn660 = ToneAmplitude(played.right, played.sampleRate, 660.0);
        EXPECT_GT(leftOn440, 0.02);
        EXPECT_GT(rightOn660, 0.02);
        // Some leakage between the sides is accepted, up to a quarter of the tone that belongs
        // there.
        EXPECT_LT(ToneAmplitude(played.right, played.sampleRate, 440.0), leftOn440 / 4.0);
        EXPECT_LT(ToneAmplitude(played.left, played.sampleRate, 660.0), rightOn660 / 4.0);
        EXPECT_LT(ToneAmplitude(played.left, played.sampleRate, 1000.0), leftOn440 / 20.0);
    });
}
