#pragma once

#include <cstdint>
#include <vector>

#include "audio/nsAudioTypes.h"

namespace nsAudio {

// One tune of the music table: a file per speaker and the tune's level.
struct stBgmData {
    const char* leftFile;
    const char* rightFile;
    float level;  // dB
    const wchar_t* title;
};

extern const stBgmData gs_BgmData[BGM_TYPE_MAX];

// The title of a tune; "NO BGM" for -1 and for numbers outside the table.
const wchar_t* getMusicTitle(emBgmType tune);

// What the header of one speaker's file says, index 2 × tune + side.
struct stBgmFormat {
    int32_t format = DEFAULT_FORMAT;  // OpenAL sample format
    int32_t rate = 0;                 // Hz
    int32_t size = 0;                 // bytes of sample data
    int32_t tag = DEFAULT_TAG;        // WAVE format tag, 1 = PCM
    int64_t dataOffset = 0;           // where the samples start in the file

    static constexpr int32_t DEFAULT_FORMAT = 0x1100;
    static constexpr int32_t DEFAULT_TAG = 0xFFFE;
};

constexpr int BGM_FILE_COUNT = 2 * BGM_TYPE_MAX;

extern stBgmFormat l_bgm_format_data[BGM_FILE_COUNT];

// Reads one file's header into its record; a missing file, or one without a whole
// "data" chunk, keeps the defaults.
void setBGMFormatData(stBgmFormat& record, const char* path);
// Fills every record from the files of the music table.
void InitBGMFormatData();

// One slot of the stream cache: a speaker file's sample data held in memory.
struct stBgmCache {
    std::vector<uint8_t> block;  // empty when none
    int count = 0;               // side streams reading from it
    bool freePending = false;    // free as soon as nobody reads it
};

extern stBgmCache l_cache[BGM_FILE_COUNT];

// True for the tune numbers that index the tables.
inline bool IsBgmNumber(int tune) { return tune >= 0 && tune < BGM_TYPE_MAX; }

}  // namespace nsAudio
