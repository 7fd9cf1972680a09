/*
 * Pins selected rows of the sound tables and the functions that turn numbers into volume factors,
 * one-shot ids and OpenAL formats. One-shot rows refer to FileTable by fileId, while each music
 * row names a left and a right file of its own. Most tests read constant data; the music format
 * test first writes a tune to a temporary folder and has InitBGMFormatData fill l_bgm_format_data
 * from the headers.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <set>
#include <string>

#include "audio/SndInterface.h"
#include "audio/clALBufferManager.h"
#include "audio/nsAudioFileTable.h"
#include "audio/nsBgmData.h"
#include "audio/nsOneshotTable.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

TEST(SoundFileTable, PathsByDirectory)
{
    // The indexes sit on the borders between directories: 35 is the last "se" entry before the
    // engine files, which run from 36 to 56, and 57 is back in "se".
    EXPECT_STREQ(FileTable[0], "data/audio/se/bk_dash.wav");
    EXPECT_STREQ(FileTable[35], "data/audio/se/bk_slip_streamLump.wav");
    EXPECT_STREQ(FileTable[36], "data/audio/engine/bk_main_01.wav");
    EXPECT_STREQ(FileTable[56], "data/audio/engine/bk_ot_eg.wav");
    EXPECT_STREQ(FileTable[57], "data/audio/se/st_count.wav");
    EXPECT_STREQ(FileTable[71], "data/audio/se/sys_credit.wav");
    EXPECT_STREQ(FileTable[216], "data/audio/se/vo_9160_01.wav");
    EXPECT_STREQ(FileTable[219], "data/audio/se/sou_test_r.wav");
    // Different indexes may name the same path, so a path does not identify one file id.
    const int pairs[][2] = {{4, 6}, {21, 28}, {24, 29}, {27, 31}, {43, 44}, {49, 50}};
    for (const auto& pair : pairs) {
        EXPECT_STREQ(FileTable[pair[0]], FileTable[pair[1]]);
    }
}

TEST(OneshotTable, RefersToEveryFileButTheUnusedOnes)
{
    // A set, because several rows can share a file: rows 28 and 29 both use file 27.
    std::set<int> used;
    for (const stOneshotWaveDesc& row : oneshot_se_table) {
        used.insert(row.fileId);
    }
    const std::set<int> unused = {5, 6, 40, 41, 43, 44, 46, 47, 48, 49, 50, 52, 53, 55, 218, 219};
    for (int id = 0; id < FILE_TABLE_SIZE; ++id) {
        // Compares two truth values, so it fails both when a listed file is used by some row and
        // when an unlisted file is used by none.
        EXPECT_EQ(used.count(id) == 0, unused.count(id) == 1) << "file " << id;
    }
}

TEST(OneshotTable, Rows)
{
    struct stRow {
        int number;
        int fileId;
        float level;
        int kind;
        int rate;
    };
    // The rates other than 22050 are multiples of it with the fraction dropped: 1.5 gives 33075,
    // 0.75 gives 16537 and 1.25 gives 27562. Rows 74 and 88 are the same file and level at two
    // rates.
    const stRow rows[] = {
        {0, 0, 1.5f, 1, 22050},     {6, 4, 1.6f, 1, 22050},      {7, 17, 0.6f, 1, 22050},
        {13, 11, 0.8f, 3, 22050},   {19, 18, -20.0f, 3, 22050},  {28, 27, 0.8f, 1, 22050},
        {29, 27, 0.8f, 1, 22050},   {34, 32, 0.8f, 1, 22050},    {40, 36, -1.0f, 1, 33075},
        {42, 37, 1.0f, 1, 16537},   {46, 51, -5.0f, 2, 22050},   {52, 51, -5.0f, 2, 22050},
        {53, 37, -10.0f, 3, 16537}, {54, 39, -7.0f, 3, 16537},   {66, 39, -7.0f, 3, 16537},
        {73, 54, -7.5f, 2, 22050},  {74, 36, -9.0f, 3, 22050},   {87, 38, -11.0f, 3, 22050},
        {88, 36, -9.0f, 3, 27562},  {101, 38, -11.0f, 3, 27562}, {102, 56, -6.0f, 3, 22050},
        {110, 60, 0.8f, 0, 22050},  {116, 66, -6.0f, 1, 22050},  {121, 71, 3.0f, 0, 22050},
        {122, 72, 2.0f, 0, 22050},  {133, 83, 0.8f, 0, 22050},   {139, 86, 2.5f, 3, 22050},
        {141, 90, 4.0f, 1, 22050},  {142, 91, 1.0f, 1, 22050},   {145, 94, 1.0f, 0, 22050},
        {155, 104, 1.0f, 1, 22050}, {267, 216, 1.0f, 0, 22050},  {270, 217, 0.0f, 2, 22050},
    };
    for (const stRow& r : rows) {
        SCOPED_TRACE(r.number);
        const stOneshotWaveDesc& row = oneshot_se_table[r.number];
        EXPECT_EQ(row.fileId, r.fileId);
        EXPECT_FLOAT_EQ(row.level, r.level);
        EXPECT_EQ(row.kind, r.kind);
        EXPECT_EQ(row.referenceRate, r.rate);
    }
}

TEST(SoundInterface, OperatorLevelFactors)
{
    // Each level below 15 takes off 3 dB: level 14 is 10^(-3/20) = 0.708, level 8 is 7 steps or
    // -21 dB = 0.0891, and level 1 is -42 dB. Level 0 leaves the curve and is exactly silent.
    EXPECT_FLOAT_EQ(VolumeLevelFactor(15), 1.0f);
    EXPECT_NEAR(VolumeLevelFactor(14), 0.708f, 0.001f);
    EXPECT_NEAR(VolumeLevelFactor(8), 0.0891f, 0.0001f);
    EXPECT_NEAR(VolumeLevelFactor(1), 0.00794f, 0.00001f);
    EXPECT_EQ(VolumeLevelFactor(0), 0.0f);
    EXPECT_GT(VolumeLevelFactor(16), 1.0f);  // cut to 1.0 when set
}

TEST(SoundInterface, VolumeInDecibels)
{
    // The factor is multiplied by 10^(dB/20): 6 dB gives 10^0.3, about 1.995, so 0.5 becomes about
    // 0.998.
    EXPECT_NEAR(getVolumeDB(0.5f, 6.0f), 0.5f * std::pow(10.0f, 0.3f), 1e-5f);
    EXPECT_NEAR(getVolumeDB(1.0f, -20.0f), 0.1f, 1e-6f);
}

TEST(SoundInterface, TrafficEngineEntries)
{
    for (int channel = 0; channel < 5; ++channel) {
        for (int band = 0; band < 2; ++band) {
            // The channel alone picks the id, 102 to 106; both bands share it.
            EXPECT_EQ(getBikeEngine(BIKE_ENGINE_TYPE_TRAFFIC, band, 0, 0, channel), 102 + channel);
        }
    }
    // A channel, band or type out of range gives ONESHOT_TYPE_MAX instead of an id computed past
    // the traffic rows.
    EXPECT_EQ(getBikeEngine(BIKE_ENGINE_TYPE_TRAFFIC, 0, 0, 0, 5), ONESHOT_TYPE_MAX);
    EXPECT_EQ(getBikeEngine(BIKE_ENGINE_TYPE_TRAFFIC, 0, 0, 0, -1), ONESHOT_TYPE_MAX);
    EXPECT_EQ(getBikeEngine(BIKE_ENGINE_TYPE_TRAFFIC, 2, 0, 0, 0), ONESHOT_TYPE_MAX);
    EXPECT_EQ(getBikeEngine(emBikeEngineType(9), 0, 0, 0, 0), ONESHOT_TYPE_MAX);
}

TEST(BufferFormat, ChannelsAndBitsPickTheOpenALFormatAndOtherLayoutsHaveNone)
{
    // The refused layouts cover each reason alone: 1 channel with 24 bits fails on the bits, 6
    // channels with 16 bits on the channels.
    const struct {
        int channels;
        int bits;
        ALenum format;
    } cases[] = {
        {1, 8, AL_FORMAT_MONO8},  {1, 16, AL_FORMAT_MONO16}, {2, 8, AL_FORMAT_STEREO8}, {2, 16, AL_FORMAT_STEREO16},
        {6, 24, AL_NONE},         {1, 24, AL_NONE},          {2, 32, AL_NONE},          {6, 16, AL_NONE},
        {0, 16, AL_NONE},         {2, 4, AL_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ALFormatOf(c.channels, c.bits), c.format) << c.channels << " channels, " << c.bits << " bits";
    }
}

TEST(MusicTable, RowsTitlesAndFileNames)
{
    EXPECT_STREQ(gs_BgmData[0].leftFile, "data/audio/bgm/bgm_highway_L.wav");
    EXPECT_STREQ(gs_BgmData[7].rightFile, "data/audio/jingle/ji_game_over_R.wav");
    EXPECT_STREQ(gs_BgmData[14].leftFile, "data/audio/bgm/bgm_ed_L.wav");
    EXPECT_FLOAT_EQ(gs_BgmData[1].level, 5.5f);
    EXPECT_FLOAT_EQ(gs_BgmData[12].level, 7.5f);
    // Wrapped in std::wstring so that the characters are compared and not the pointers.
    EXPECT_EQ(std::wstring(getMusicTitle(BGM_NONE)), L"NO BGM");
    EXPECT_NE(std::wstring(getMusicTitle(emBgmType(3))), L"NO BGM");
}

TEST(MusicFormat, HeaderOfEachSpeakerFile)
{
    TempWorkDir root;
    stToneWav mono;
    mono.frames = 1000;
    mono.sampleRate = 44100;
    // Copied once length and rate are set, so both sides share them. Both hold 2000 bytes: 1000
    // frames of one 16-bit sample, or of two 8-bit samples.
    stToneWav stereo8 = mono;
    stereo8.channels = 2;
    stereo8.bitsPerSample = 8;
    stereo8.listBeforeFmt = true;
    WriteBgmTune(root.path(), 3, mono, stereo8);
    // Reads the headers from disk, so the files must already be there.
    InitBGMFormatData();

    // Two records per tune, left then right: tune 3 has 2 * 3 = 6 and 7.
    const stBgmFormat& left = l_bgm_format_data[6];
    EXPECT_EQ(left.format, 0x1101);
    EXPECT_EQ(left.rate, 44100);
    EXPECT_EQ(left.size, 2000);
    EXPECT_EQ(left.tag, 1);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The right file has a
    // 24-byte LIST chunk in front, hence 68.
    EXPECT_EQ(left.dataOffset, 44);
    const stBgmFormat& right = l_bgm_format_data[7];
    EXPECT_EQ(right.format, 0x1102);
    EXPECT_EQ(right.size, 2000);
    EXPECT_EQ(right.dataOffset, 68);
    // A missing file keeps the empty record.
    const stBgmFormat& missing = l_bgm_format_data[0];
    // This is AL_FORMAT_MONO8, a valid format, so the format field alone does not show that a file
    // was missing.
    EXPECT_EQ(missing.format, 0x1100);
    EXPECT_EQ(missing.rate, 0);
    EXPECT_EQ(missing.size, 0);
    EXPECT_EQ(missing.tag, 0xFFFE);
}
