#pragma once

#include <filesystem>
#include <vector>

// Points OpenAL Soft at its wave back-end for this process: everything played is
// written, 16-bit stereo at 44,100 Hz, to a WAV file that is complete once the device
// is closed. Must be made before the first OpenAL call of the process: a test that uses
// it runs in a fresh one (ExpectAtProcessStart).
class OpenALWaveOutput {
public:
    explicit OpenALWaveOutput(const std::filesystem::path& folder);
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

// Points OpenAL Soft at a back-end that does not exist, so that no device opens; like
// OpenALWaveOutput, before the first OpenAL call of the process.
void SelectNoOpenALDevice();

// The two channels of a 16-bit stereo WAV file, as samples of -1..1.
struct stStereoSamples {
    int sampleRate = 0;
    std::vector<float> left;
    std::vector<float> right;
};
stStereoSamples ReadStereoWav(const std::filesystem::path& file);

// The amplitude of the sine of `frequency` in the samples (Goertzel), 0..1.
double ToneAmplitude(const std::vector<float>& samples, int sampleRate, double frequency);
