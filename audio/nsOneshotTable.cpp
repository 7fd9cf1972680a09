/*
 * Builds the constant table that gives each one-shot number its file, reference rate, level and
 * kind, and defines the array of loaded sounds that shares the same numbers. BuildTable() fills a
 * local table through the Set helpers, which expand runs, shared files and alternating engine
 * pairs into single rows. clAudioDataManage hands out pointers into both arrays by number, without
 * a range check.
 */
#include "audio/nsOneshotTable.h"

namespace nsAudio {

namespace {

constexpr int RATE = 22050;
// The set frequency is divided by the reference rate, so a higher rate sounds lower: 22050 / 16537
// is about 1.33, 22050 / 33075 about 0.67.
constexpr int RATE_LOW = 16537;    // engine rows played about a third higher
constexpr int RATE_MID = 27562;    // played at 0.8
constexpr int RATE_HIGH = 33075;   // played at two thirds

using Table = std::array<stOneshotWaveDesc, ONESHOT_TYPE_MAX>;

constexpr void Set(Table& t, int row, int fileId, float level, int kind, int rate = RATE)
{
    t[row] = stOneshotWaveDesc{rate, fileId, level, static_cast<emOneshotKind>(kind)};
}

// Rows first .. first + count - 1 play files fileId .. fileId + count - 1.
constexpr void SetRun(Table& t, int first, int count, int fileId, float level, int kind)
{
    for (int i = 0; i < count; ++i) {
        Set(t, first + i, fileId + i, level, kind);
    }
}

// Rows first .. first + count - 1 all play one file.
constexpr void SetSame(Table& t, int first, int count, int fileId, float level, int kind)
{
    for (int i = 0; i < count; ++i) {
        Set(t, first + i, fileId, level, kind);
    }
}

// Seven engine pairs from `first`: the row of `firstParity` plays file a, the other file b.
constexpr void SetEnginePairs(Table& t, int first, int firstParity, int fileA, float levelA, int fileB, float levelB,
                              int rate)
{
    for (int row = first; row < first + 14; ++row) {
        // The parity is that of the row number itself, not of its offset from `first`: from 53
        // with parity 1, rows 53, 55 .. 65 play file A and rows 54, 56 .. 66 file B.
        if (row % 2 == firstParity) {
            Set(t, row, fileA, levelA, 3, rate);
        } else {
            Set(t, row, fileB, levelB, 3, rate);
        }
    }
}

constexpr Table BuildTable()
{
    // Rows 0 to 270 are each written once below, so the calls may come in any order; a row left
    // out would keep a reference rate of 0, by which the pitch is divided.
    Table t{};
    // Bike sounds.
    Set(t, 0, 0, 1.5f, 1);
    Set(t, 1, 1, 2.0f, 1);
    Set(t, 2, 2, 0.8f, 1);
    Set(t, 3, 3, 4.0f, 1);
    SetSame(t, 4, 2, 4, 3.0f, 1);
    Set(t, 6, 4, 1.6f, 1);
    Set(t, 7, 17, 0.6f, 1);
    Set(t, 8, 4, 0.0f, 1);
    Set(t, 9, 7, 0.8f, 1);
    Set(t, 10, 8, 2.5f, 1);
    Set(t, 11, 9, -2.0f, 1);
    Set(t, 12, 10, 0.8f, 1);
    SetRun(t, 13, 5, 11, 0.8f, 3);
    Set(t, 18, 16, 0.8f, 1);
    Set(t, 19, 18, -20.0f, 3);
    Set(t, 20, 19, 0.8f, 0);
    Set(t, 21, 20, 0.8f, 0);
    SetRun(t, 22, 7, 21, 0.8f, 1);
    // Starts at file 27 again, so rows 28 and 29 share it.
    SetRun(t, 29, 6, 27, 0.8f, 1);
    Set(t, 35, 33, 0.0f, 1);
    Set(t, 36, 34, 1.5f, 1);
    Set(t, 37, 35, 1.5f, 1);
    // Engine voices.
    Set(t, 38, 36, -1.0f, 1);
    Set(t, 39, 38, -2.0f, 1);
    Set(t, 40, 36, -1.0f, 1, RATE_HIGH);
    Set(t, 41, 38, -2.0f, 1, RATE_HIGH);
    Set(t, 42, 37, 1.0f, 1, RATE_LOW);
    Set(t, 43, 39, 1.0f, 1, RATE_LOW);
    Set(t, 44, 42, -3.0f, 0);
    Set(t, 45, 45, 4.0f, 0);
    SetSame(t, 46, 7, 51, -5.0f, 2);
    SetEnginePairs(t, 53, 1, 37, -10.0f, 39, -7.0f, RATE_LOW);
    SetSame(t, 67, 7, 54, -7.5f, 2);
    SetEnginePairs(t, 74, 0, 36, -9.0f, 38, -11.0f, RATE);
    SetEnginePairs(t, 88, 0, 36, -9.0f, 38, -11.0f, RATE_MID);
    SetSame(t, 102, 5, 56, -6.0f, 3);
    // Course sounds.
    Set(t, 107, 57, -0.7f, 1);
    Set(t, 108, 58, 0.8f, 1);
    Set(t, 109, 59, 0.8f, 1);
    Set(t, 110, 60, 0.8f, 0);
    SetRun(t, 111, 6, 61, -6.0f, 1);
    Set(t, 117, 67, 0.8f, 1);
    Set(t, 118, 68, 0.8f, 1);
    Set(t, 119, 69, 0.8f, 3);
    Set(t, 120, 70, 0.8f, 3);
    // System sounds.
    Set(t, 121, 71, 3.0f, 0);
    Set(t, 122, 72, 2.0f, 0);
    SetRun(t, 123, 11, 73, 0.8f, 0);
    Set(t, 134, 84, 0.0f, 0);
    Set(t, 135, 85, 0.0f, 0);
    // Pass-by sounds.
    SetRun(t, 136, 3, 86, 2.5f, 3);
    Set(t, 139, 86, 2.5f, 3);
    Set(t, 140, 89, 3.0f, 0);
    Set(t, 141, 90, 4.0f, 1);
    // Voice lines: number n plays file n - 51.
    for (int row = 142; row <= 267; ++row) {
        // These four rows (files 91 to 93 and 104) are scaled by the race volume, the other voice
        // lines are not.
        const bool race = row == 142 || row == 143 || row == 144 || row == 155;
        Set(t, row, row - 51, 1.0f, race ? 1 : 0);
    }
    // Sound test.
    SetSame(t, 268, 3, 217, 0.0f, 2);
    return t;
}

}  // namespace

const std::array<stOneshotWaveDesc, ONESHOT_TYPE_MAX> oneshot_se_table = BuildTable();

stOneshotDesc clAudioDataManage::ms_workOneshot[ONESHOT_TYPE_MAX];

}  // namespace nsAudio
