/*
 * Builds RIFF sound files in memory and writes them to disk. A tone description becomes a format
 * payload and interleaved sine samples, AppendChunk wraps both, and RiffFile puts the header in
 * front. The last two functions look up the target paths in the program's own tables, so a test
 * can place a tone where the program expects that sound.
 */
#include "tests/support/audio/WavWriter.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "audio/nsAudioFileTable.h"
#include "audio/nsBgmData.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// `id` must point at no fewer than four characters; exactly four are copied, without a terminator.
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

void PutSample(std::vector<uint8_t>& out, int bits, double value)
{
    if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128: 0.25 gives 159.75, stored as 160, and -1..1
        // maps to 1..255.
        out.push_back(static_cast<uint8_t>(std::lround(128.0 + 127.0 * value)));
        return;
    }
    const int bytes = bits / 8;
    // The largest positive sample is the scale, so +1 cannot overflow: at 16 bits it is 32767, and
    // 0.25 becomes 8192, stored as 00 20.
    const double scale = std::ldexp(1.0, bits - 1) - 1.0;
    const int64_t sample = std::llround(value * scale);
    for (int i = 0; i < bytes; ++i) {
        // Going through an unsigned type gives the two's complement bytes of a negative sample,
        // low byte first: -2 at 16 bits is FE FF.
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(sample) >> (8 * i)));
    }
}

}  // namespace

void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& payload)
{
    PutId(out, id);
    // The size leaves out the pad byte added below; a reader has to skip that byte by itself.
    Put32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) {
        out.push_back(0);
    }
}

std::vector<uint8_t> RiffFile(const std::vector<uint8_t>& chunks, const char* riffId, const char* formType)
{
    std::vector<uint8_t> out;
    PutId(out, riffId);
    // The 4 counts the form type. A default tone has a 24-byte "fmt " chunk and a 22058-byte
    // "data" chunk, so 22086 is written.
    Put32(out, static_cast<uint32_t>(4 + chunks.size()));
    PutId(out, formType);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

std::vector<uint8_t> FormatChunkPayload(const stToneWav& tone)
{
    // Bytes per frame over all channels: stereo at 24 bits gives 2 * 24 / 8 = 6.
    const uint32_t blockAlign = static_cast<uint32_t>(tone.channels * tone.bitsPerSample / 8);
    std::vector<uint8_t> out;
    Put16(out, tone.formatTag);
    Put16(out, static_cast<uint32_t>(tone.channels));
    Put32(out, static_cast<uint32_t>(tone.sampleRate));
    Put32(out, static_cast<uint32_t>(tone.sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<uint32_t>(tone.bitsPerSample));
    // Tag 1 is plain PCM and ends here at 16 bytes; other tags get an empty extension, 18 bytes in
    // all.
    if (tone.formatTag != 1) {
        Put16(out, 0);
    }
    return out;
}

std::vector<uint8_t> ToneSamples(const stToneWav& tone)
{
    std::vector<uint8_t> out;
    for (int frame = 0; frame < tone.frames; ++frame) {
        for (int channel = 0; channel < tone.channels; ++channel) {
            // There are two frequencies, so channels past the second repeat the second one.
            const double f = tone.frequency[channel < 2 ? channel : 1];
            const double value = tone.amplitude * std::sin(2.0 * M_PI * f * frame / tone.sampleRate);
            PutSample(out, tone.bitsPerSample, value);
        }
    }
    return out;
}

std::vector<uint8_t> BuildToneWav(const stToneWav& tone)
{
    std::vector<uint8_t> chunks;
    if (tone.listBeforeFmt) {
        // An INFO list with one ISFT entry: its size 4, little-endian, then the text "tool".
        const uint8_t info[] = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 't', 'o', 'o', 'l'};
        AppendChunk(chunks, "LIST", std::vector<uint8_t>(info, info + sizeof(info)));
    }
    AppendChunk(chunks, "fmt ", FormatChunkPayload(tone));
    AppendChunk(chunks, "data", ToneSamples(tone));
    if (tone.chunkAfterData) {
        // Four zero bytes are a cue count of 0, so the chunk is well formed but lists no points.
        AppendChunk(chunks, "cue ", std::vector<uint8_t>(4, 0));
    }
    return RiffFile(chunks);
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    // An output stream does not create folders, so they have to exist before it opens.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSoundFile(const std::filesystem::path& root, int fileId, const stToneWav& tone)
{
    // `fileId` indexes the table directly and must be a valid row.
    WriteBytes(root / nsAudio::FileTable[fileId], BuildToneWav(tone));
}

void WriteBgmTune(const std::filesystem::path& root, int tune, const stToneWav& left, const stToneWav& right)
{
    WriteBytes(root / nsAudio::gs_BgmData[tune].leftFile, BuildToneWav(left));
    WriteBytes(root / nsAudio::gs_BgmData[tune].rightFile, BuildToneWav(right));
}

