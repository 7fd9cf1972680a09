/*
 * Lists the tunes with their file pairs, levels and titles, and owns the global format records and
 * cache slots that playback relies on. InitBGMFormatData fills the records from the file headers,
 * without loading samples, and has to run before a record is used. Records and slots share one
 * numbering: the left file of a tune at twice its number, the right one just after.
 */
#include "audio/nsBgmData.h"

#include "audio/clALBufferManager.h"
#include "audio/clWaveFile.h"

namespace nsAudio {

// The row position is the tune number, so moving a row changes which tune a number plays. The
// third value is a level in decibels, turned into a factor by setRelativeVolume.
const stBgmData gs_BgmData[BGM_TYPE_MAX] = {
    {"data/audio/bgm/bgm_highway_L.wav", "data/audio/bgm/bgm_highway_R.wav", 6.0f, L"HIGHWAY"},
    {"data/audio/bgm/bgm_yukiyama_L.wav", "data/audio/bgm/bgm_yukiyama_R.wav", 5.5f, L"SNOW MOUNTAIN"},
    {"data/audio/bgm/bgm_city_L.wav", "data/audio/bgm/bgm_city_R.wav", 6.0f, L"CITY"},
    {"data/audio/bgm/bgm_wangan_L.wav", "data/audio/bgm/bgm_wangan_R.wav", 6.0f, L"BAYSHORE"},
    {"data/audio/bgm/bgm_factory_L.wav", "data/audio/bgm/bgm_factory_R.wav", 6.0f, L"FACTORY"},
    {"data/audio/bgm/bgm_result_L.wav", "data/audio/bgm/bgm_result_R.wav", 4.0f, L"RESULT"},
    {"data/audio/jingle/ji_demo_L.wav", "data/audio/jingle/ji_demo_R.wav", 7.0f, L"DEMO"},
    {"data/audio/jingle/ji_game_over_L.wav", "data/audio/jingle/ji_game_over_R.wav", 7.0f, L"GAME OVER"},
    {"data/audio/jingle/ji_lost_L.wav", "data/audio/jingle/ji_lost_R.wav", 5.0f, L"LOST"},
    {"data/audio/jingle/ji_ta_L.wav", "data/audio/jingle/ji_ta_R.wav", 7.0f, L"TIME ATTACK"},
    {"data/audio/jingle/ji_win_L.wav", "data/audio/jingle/ji_win_R.wav", 5.0f, L"WIN"},
    {"data/audio/bgm/bgm_main_2_L.wav", "data/audio/bgm/bgm_main_2_R.wav", 4.5f, L"MAIN"},
    {"data/audio/bgm/bgm_opening_L.wav", "data/audio/bgm/bgm_opening_R.wav", 7.5f, L"OPENING"},
    {"data/audio/bgm/bgm_continue_L.wav", "data/audio/bgm/bgm_continue_R.wav", 5.0f, L"CONTINUE"},
    {"data/audio/bgm/bgm_ed_L.wav", "data/audio/bgm/bgm_ed_R.wav", 5.0f, L"ENDING"},
};

stBgmFormat l_bgm_format_data[BGM_FILE_COUNT];
stBgmCache l_cache[BGM_FILE_COUNT];

const wchar_t* getMusicTitle(emBgmType tune) { return IsBgmNumber(tune) ? gs_BgmData[tune].title : L"NO BGM"; }

void setBGMFormatData(stBgmFormat& record, const char* path)
{
    // Cleared first, so that each early return leaves an empty record instead of the details of an
    // earlier file.
    record = stBgmFormat();
    clWaveFile wave;
    if (!wave.loadFile(path, false) || !wave.hasDataChunk()) {
        return;
    }
    const clWaveFile::stFormat& format = wave.getFormat();
    if (format.formatTag == clWaveFile::FORMAT_PCM && !IsPlayableLayout(format, path)) {
        return;  // the empty record: refused as a file of another format is
    }
    record.tag = format.formatTag;
    record.rate = static_cast<int32_t>(format.samplesPerSec);
    record.size = static_cast<int32_t>(wave.getChunkHeader().size);
    record.dataOffset = static_cast<int64_t>(wave.getDataOffset());
    // A file that is not PCM still gets its tag, rate, size and offset; just the OpenAL format
    // keeps its reset value.
    if (format.formatTag == clWaveFile::FORMAT_PCM) {
        record.format = ALFormatOf(format.channels, format.bitsPerSample);
    }
}

void InitBGMFormatData()
{
    for (int tune = 0; tune < BGM_TYPE_MAX; ++tune) {
        // Tune 4, for instance, fills records 8 and 9. A file that fails leaves its own record
        // empty and does not stop the loop.
        setBGMFormatData(l_bgm_format_data[2 * tune], gs_BgmData[tune].leftFile);
        setBGMFormatData(l_bgm_format_data[2 * tune + 1], gs_BgmData[tune].rightFile);
    }
}

}  // namespace nsAudio
