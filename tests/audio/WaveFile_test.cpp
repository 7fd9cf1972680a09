/*
 * Feeds WAV images built in memory to clWaveFile and checks the headers, sample bytes and data
 * offset it keeps. The images vary the order, size and completeness of the chunks, since the
 * reader walks the chunks and does not rely on a fixed layout. A successful loadFile does not mean
 * that samples were found: hasDataChunk and the format tag tell what was kept.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "audio/clWaveFile.h"
#include "tests/support/audio/WavWriter.h"

namespace {

std::istringstream StreamOf(const std::vector<uint8_t>& bytes)
{
    // The stream holds its own copy of the bytes, so it does not depend on the vector afterwards.
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

// Expects loadFile to succeed for malformed and empty input too; callers judge the result by the
// wave's contents.
clWaveFile Read(const std::vector<uint8_t>& bytes, bool withData = true)
{
    clWaveFile wave;
    std::istringstream in = StreamOf(bytes);
    EXPECT_TRUE(wave.loadFile(in, withData));
    return wave;
}

}  // namespace

TEST(WaveFile, ReadsFormatAndSamplesOfPlainFile)
{
    stToneWav tone;
    tone.channels = 2;
    tone.sampleRate = 44100;
    tone.frames = 100;
    const clWaveFile wave = Read(BuildToneWav(tone));
    EXPECT_EQ(wave.getFormat().formatTag, 1);
    EXPECT_EQ(wave.getFormat().channels, 2);
    EXPECT_EQ(wave.getFormat().samplesPerSec, 44100u);
    // A frame is 2 channels of 2 bytes, 4 in all; 100 frames therefore make the 400 data bytes
    // below.
    EXPECT_EQ(wave.getFormat().avgBytesPerSec, 44100u * 4);
    EXPECT_EQ(wave.getFormat().blockAlign, 4);
    EXPECT_EQ(wave.getFormat().bitsPerSample, 16);
    EXPECT_EQ(std::string(wave.getChunkHeader().id, 4), "data");
    EXPECT_EQ(wave.getChunkHeader().size, 400u);
    EXPECT_EQ(wave.getDataOffset(), 44u);
    const std::vector<uint8_t> samples = ToneSamples(tone);
    // The buffer is longer than the data by PAD_BYTES, which must be zero, while the chunk header
    // keeps the true size. The assertion also guards the comparison of 400 bytes that follows.
    ASSERT_EQ(wave.getSamples().size(), 400u + clWaveFile::PAD_BYTES);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wave.getSamples().begin()));
    for (uint32_t i = 400; i < wave.getSamples().size(); ++i) {
        EXPECT_EQ(wave.getSamples()[i], 0);
    }
}

TEST(WaveFile, ListChunkBeforeFormatAndOddDataWithPadByte)
{
    stToneWav tone;
    tone.bitsPerSample = 8;
    tone.frames = 101;  // odd size: a pad byte follows
    tone.listBeforeFmt = true;
    tone.chunkAfterData = true;
    const std::vector<uint8_t> bytes = BuildToneWav(tone);
    const clWaveFile wave = Read(bytes);
    EXPECT_EQ(wave.getFormat().formatTag, 1);
    EXPECT_EQ(wave.getFormat().bitsPerSample, 8);
    // Still the data chunk's size without its pad byte; the chunk that follows the data must not
    // replace this header.
    EXPECT_EQ(wave.getChunkHeader().size, 101u);
    // RIFF header, LIST chunk, format chunk and data chunk header, 68 in all.
    EXPECT_EQ(wave.getDataOffset(), 12u + 24u + 24u + 8u);
    const std::vector<uint8_t> samples = ToneSamples(tone);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wave.getSamples().begin()));
    // Index 101 is the first byte after the samples and belongs to the zeroed padding.
    EXPECT_EQ(wave.getSamples()[101], 0);
}

TEST(WaveFile, DataBeforeFormatIsRead)
{
    stToneWav tone;
    tone.frames = 10;
    std::vector<uint8_t> chunks;
    AppendChunk(chunks, "data", ToneSamples(tone));
    AppendChunk(chunks, "fmt ", FormatChunkPayload(tone));
    // The reader has to go on past the samples to find the format, without losing the data it
    // already holds.
    const clWaveFile wave = Read(RiffFile(chunks));
    EXPECT_EQ(wave.getFormat().formatTag, 1);
    EXPECT_EQ(wave.getChunkHeader().size, 20u);
    EXPECT_TRUE(wave.hasDataChunk());
}

TEST(WaveFile, WrongRiffAndWaveTagsGoUnnoticed)
{
    stToneWav tone;
    tone.frames = 10;
    std::vector<uint8_t> chunks;
    AppendChunk(chunks, "fmt ", FormatChunkPayload(tone));
    AppendChunk(chunks, "data", ToneSamples(tone));
    // The tags are stored as found but not compared with "RIFF" and "WAVE", so the chunks are
    // still read.
    const clWaveFile wave = Read(RiffFile(chunks, "RIFX", "AVI "));
    EXPECT_EQ(std::string(wave.getRiffHeader().id, 4), "RIFX");
    EXPECT_EQ(std::string(wave.getRiffHeader().formType, 4), "AVI ");
    EXPECT_EQ(wave.getFormat().formatTag, 1);
    EXPECT_TRUE(wave.hasDataChunk());
}

TEST(WaveFile, NonPcmTagReadsTheFourExtensionBytes)
{
    stToneWav tone;
    tone.formatTag = 3;
    tone.frames = 4;
    std::vector<uint8_t> chunks;
    std::vector<uint8_t> format = FormatChunkPayload(tone);
    // Keeps the 16 bytes of the basic format fields, then adds the four extension bytes. Finding
    // the data chunk afterwards shows that the reader ended at the right place.
    format.resize(16);
    format.insert(format.end(), {0x16, 0x00, 0xAB, 0xCD});
    AppendChunk(chunks, "fmt ", format);
    AppendChunk(chunks, "data", ToneSamples(tone));
    const clWaveFile wave = Read(RiffFile(chunks));
    EXPECT_EQ(wave.getFormat().formatTag, 3);
    EXPECT_EQ(wave.getFormatExtension()[2], 0xAB);
    EXPECT_EQ(wave.getFormatExtension()[3], 0xCD);
    EXPECT_TRUE(wave.hasDataChunk());
}

TEST(WaveFile, WithoutDataSkipsSamplesButKeepsTheirPlace)
{
    stToneWav tone;
    tone.frames = 50;
    tone.listBeforeFmt = true;
    // With withData false the chunk is still noted, so size and offset (44 + 24 for the LIST
    // chunk) are known without loading the 100 bytes.
    const clWaveFile wave = Read(BuildToneWav(tone), false);
    EXPECT_TRUE(wave.hasDataChunk());
    EXPECT_EQ(wave.getChunkHeader().size, 100u);
    EXPECT_EQ(wave.getDataOffset(), 68u);
    EXPECT_TRUE(wave.getSamples().empty());
}

// Files whose chunks claim more than the file holds: nothing past the end is read and
// no cut-off sample block is kept. A format block too short to read leaves no format.
TEST(WaveFile, MalformedFilesGiveNoSamples)
{
    stToneWav tone;
    tone.frames = 100;
    const std::vector<uint8_t> whole = BuildToneWav(tone);

    struct stCase {
        const char* name;
        std::vector<uint8_t> bytes;
        // 0 stands for no format read.
        uint16_t formatTag;
        bool dataKept;
    };
    std::vector<uint8_t> hugeData;
    AppendChunk(hugeData, "fmt ", FormatChunkPayload(tone));
    // Claims 0xFFFFFFFF bytes but has four, so the size must be checked against the file before it
    // is used.
    hugeData.insert(hugeData.end(), {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4});
    std::vector<uint8_t> shortFormat;
    // Four bytes instead of at least 16. The chunk's own size is still right, so the data chunk
    // behind it can be reached.
    AppendChunk(shortFormat, "fmt ", std::vector<uint8_t>{1, 0, 1, 0});
    AppendChunk(shortFormat, "data", ToneSamples(tone));
    std::vector<uint8_t> hugeList;
    // The little-endian size is 0x40000000, far past the end, so the format chunk behind it is
    // never reached.
    hugeList.insert(hugeList.end(), {'L', 'I', 'S', 'T', 0x00, 0x00, 0x00, 0x40});
    AppendChunk(hugeList, "fmt ", FormatChunkPayload(tone));
    // The whole file is 44 + 200 = 244 bytes. Cutting 50 leaves the format intact but only 150
    // data bytes; cutting at 30 leaves 10 of the 16 format bytes; cutting at 7 ends inside the
    // 12-byte RIFF header.
    const stCase cases[] = {
        {"cut inside data", std::vector<uint8_t>(whole.begin(), whole.end() - 50), 1, false},
        {"cut inside the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 30), 0, false},
        {"cut inside the RIFF header", std::vector<uint8_t>(whole.begin(), whole.begin() + 7), 0, false},
        {"data size beyond the file", RiffFile(hugeData), 1, false},
        {"format block too short: no format, whole data", RiffFile(shortFormat), 0, true},
        {"chunk before the format beyond the file", RiffFile(hugeList), 0, false},
        {"empty", {}, 0, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        const clWaveFile wave = Read(c.bytes);
        EXPECT_EQ(wave.getFormat().formatTag, c.formatTag);
        EXPECT_EQ(wave.hasDataChunk(), c.dataKept);
        // Rejected data also leaves a size of 0, so the header never promises samples that are not
        // there.
        EXPECT_EQ(wave.getChunkHeader().size, c.dataKept ? 200u : 0u);
        EXPECT_EQ(wave.getSamples().empty(), !c.dataKept);
    }
}

TEST(WaveFile, MissingFileFailsAndReleaseFreesTheSamples)
{
    clWaveFile wave;
    EXPECT_FALSE(wave.loadFile("/nonexistent/sound.wav", true));

    stToneWav tone;
    tone.frames = 10;
    wave = Read(BuildToneWav(tone));
    // Makes sure there is something to free, so that the empty buffer afterwards is the work of
    // release.
    EXPECT_FALSE(wave.getSamples().empty());
    wave.release();
    EXPECT_TRUE(wave.getSamples().empty());
}
