#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writers of RIFF WAVE files: sine tones of known frequency, mono or stereo, 8, 16 or
// 24 bits, with or without extra chunks, written at the very paths the program reads.
struct stToneWav {
    int channels = 1;
    int bitsPerSample = 16;
    int sampleRate = 22050;
    int frames = 11025;
    double frequency[2] = {440.0, 440.0};  // per channel
    double amplitude = 0.25;               // of full scale
    uint16_t formatTag = 1;
    bool listBeforeFmt = false;     // a "LIST" chunk ahead of "fmt "
    bool chunkAfterData = false;    // a "cue " chunk after "data"
};

// One chunk: id, little-endian size, payload and, for an odd size, the pad byte.
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& payload);
// "RIFF", the size of what follows, "WAVE" and the chunks.
std::vector<uint8_t> RiffFile(const std::vector<uint8_t>& chunks, const char* riffId = "RIFF",
                              const char* formType = "WAVE");
// The 16-byte format block of "fmt " (plus a 2-byte extension size for a non-PCM tag).
std::vector<uint8_t> FormatChunkPayload(const stToneWav& tone);
// The interleaved samples of the tone.
std::vector<uint8_t> ToneSamples(const stToneWav& tone);
std::vector<uint8_t> BuildToneWav(const stToneWav& tone);

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
// The sound file of a file id of the sound file table, under root.
void WriteSoundFile(const std::filesystem::path& root, int fileId, const stToneWav& tone);
// The two speaker files of a tune of the music table, under root.
void WriteBgmTune(const std::filesystem::path& root, int tune, const stToneWav& left, const stToneWav& right);

