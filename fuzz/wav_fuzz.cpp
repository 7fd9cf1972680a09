// RIFF WAVE files: read chunk by chunk from a stream, with and without the samples, and
// from a file as the sound loader opens it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "audio/clWaveFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

volatile unsigned l_sink = 0;

void Inspect(const clWaveFile& wave)
{
    l_sink = l_sink + wave.getFormat().channels + wave.getChunkHeader().size + wave.getFormatExtension()[3];
    for (const std::uint8_t sample : wave.getSamples()) {
        l_sink = l_sink + sample;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool withData : {false, true}) {
        std::istringstream stream(bytes);
        clWaveFile wave;
        wave.loadFile(stream, withData);
        Inspect(wave);
        wave.release();
    }
    nsFuzz::WriteFile("data/sound/fuzz.wav", bytes);
    clWaveFile wave;
    wave.loadFile("data/sound/fuzz.wav", true);
    Inspect(wave);
    return 0;
}
