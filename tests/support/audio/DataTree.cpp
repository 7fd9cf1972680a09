/*
 * Fills a folder with the common test data and then with generated tones, numbered by sound file
 * and by tune.
 */
#include "tests/support/audio/DataTree.h"

#include "audio/nsAudioFileTable.h"
#include "audio/nsBgmData.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/DataTree.h"

namespace {

stToneWav QuietTone(int number)
{
    stToneWav tone;
    // A quarter of a second, whatever the sample rate is.
    tone.frames = tone.sampleRate / 4;
    tone.amplitude = 0.05;
    // Both channels get the same pitch; number 3 gives 250 Hz.
    tone.frequency[0] = tone.frequency[1] = 220.0 + 10.0 * number;
    return tone;
}

}  // namespace

void WriteAudioDataTree(const std::filesystem::path& root)
{
    WriteCommonDataTree(root);
    for (int file = 0; file < nsAudio::FILE_TABLE_SIZE; ++file) {
        WriteSoundFile(root, file, QuietTone(file));
    }
    for (int tune = 0; tune < nsAudio::BGM_TYPE_MAX; ++tune) {
        WriteBgmTune(root, tune, QuietTone(tune), QuietTone(tune));
    }
}
