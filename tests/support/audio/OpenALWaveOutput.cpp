/*
 * Sends OpenAL Soft's output to a WAV file, then reads such a file back and measures tones in it.
 * The constructor writes a configuration naming the file and sets the environment that selects it.
 * After playback, ReadStereoWav walks the file's chunks into two float channels, and ToneAmplitude
 * is meant to be run on one of them with the returned sample rate.
 */
#include "tests/support/audio/OpenALWaveOutput.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

OpenALWaveOutput::OpenALWaveOutput(const std::filesystem::path& folder) : m_file(folder / "openal_output.wav")
{
    const std::filesystem::path config = folder / "alsoft.conf";
    std::ofstream out(config);
    out << "drivers = wave\n"
        << "sample-type = int16\n"
        << "channels = stereo\n"
        << "frequency = 44100\n"
        << "hrtf = false\n"
        << "[wave]\n"
        << "file = " << m_file.string() << "\n";
    // Closing flushes the text to disk, so the configuration is complete before the environment
    // points at it.
    out.close();
    setenv("ALSOFT_CONF", config.c_str(), 1);
    // The driver list in the environment would win over the configuration's.
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

void SelectNoOpenALDevice() { setenv("ALSOFT_DRIVERS", "no-such-backend", 1); }

namespace {

// The caller must make sure that four bytes exist from `at` on; nothing is checked here.
uint32_t Le32(const std::vector<uint8_t>& d, std::size_t at)
{
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

}  // namespace

stStereoSamples ReadStereoWav(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stStereoSamples result;
    // The chunks start after the 12-byte RIFF header: id, size and form type.
    std::size_t at = 12;
    while (at + 8 <= d.size()) {
        const uint32_t size = Le32(d, at + 4);
        const std::size_t body = at + 8;
        // The sample rate sits 4 bytes into the block, after the 16-bit format tag and channel
        // count.
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && body + 8 <= d.size()) {
            result.sampleRate = static_cast<int>(Le32(d, body + 4));
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            // The declared size is cut to the bytes present, so a shortened file still yields its
            // whole frames.
            const std::size_t end = std::min<std::size_t>(d.size(), body + size);
            for (std::size_t p = body; p + 4 <= end; p += 4) {
                // Bytes 00 40 make 0x4000 = 16384, which gives 0.5; the cast to int16_t restores
                // the sign.
                result.left.push_back(static_cast<int16_t>(d[p] | (d[p + 1] << 8)) / 32768.0f);
                result.right.push_back(static_cast<int16_t>(d[p + 2] | (d[p + 3] << 8)) / 32768.0f);
            }
            break;
        }
        // An odd-sized chunk is followed by a pad byte: size 5 at 12 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return result;
}

double ToneAmplitude(const std::vector<float>& samples, int sampleRate, double frequency)
{
    if (samples.empty() || sampleRate <= 0) {
        return 0.0;
    }
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can leave a tiny negative power for an absent tone, hence the clamp before the
    // root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N samples of whole cycles has magnitude A * N / 2, so 2 / N
    // recovers A.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}
