/*
 * Times text and table work on the CPU: encoding conversion both ways, a checksum, CSV parsing and
 * a complete design-sheet conversion. Each benchmark builds its input ahead of the timed loop, so
 * only the call under test is measured. The first four hand their result to `DoNotOptimize`,
 * without which the compiler could drop the work. The last one works on a data tree in a temporary
 * folder, so that tree and its bike status sheet have to be written before the first `Reset`.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "common/file/clFileSaveSystem.h"
#include "common/util/Sjis.h"
#include "common/util/clCSVObject.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/DataTree.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/LiveTables.h"
#include "tools/SeqTestUtil.h"

// A default ranking name: eight double-byte characters.
static void BM_Sjis2UnicodeName(benchmark::State& state)
{
    // The pair `\x89\x40` has a second byte in the ASCII range, so the bytes can only be read
    // correctly two at a time.
    const std::string name = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x88\x9F\x89\x40\x93\xFA";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sjis2Unicode(name));
    }
}
BENCHMARK(BM_Sjis2UnicodeName);

// The same name back to Shift-JIS.
static void BM_Unicode2SjisName(benchmark::State& state)
{
    // Each escape is below U+10000, so the string has eight elements whether `wchar_t` is 16 or 32
    // bits wide.
    const std::wstring name = L"\u3042\u3044\u3046\u3048\u304A\u4E9C\u5516\u65E5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Unicode2Sjis(name));
    }
}
BENCHMARK(BM_Unicode2SjisName);

static void BM_GenerateCheckSum64KiB(benchmark::State& state)
{
    // One byte short of 64 KiB; the length given to `GenerateCheckSum` must not exceed this size.
    const std::string payload(65535, 'g');
    for (auto _ : state) {
        benchmark::DoNotOptimize(GenerateCheckSum(payload.data(), 65535));
    }
}
BENCHMARK(BM_GenerateCheckSum64KiB);

// A tuning sheet of 200 lines of 20 cells.
static void BM_CSVParseSheet(benchmark::State& state)
{
    std::string text;
    for (int line = 0; line < 200; ++line) {
        for (int cell = 0; cell < 20; ++cell) {
            // Cells 0, 5, 10 and 15 are quoted and hold a comma that must not split them. A line
            // is 4 * 6 + 16 * 5 + 2 = 106 bytes, so the text is 21,200 bytes. The last cell also
            // ends in a comma.
            text += cell % 5 == 0 ? "\"a,b\"," : "12.5,";
        }
        text += "\r\n";
    }
    for (auto _ : state) {
        // A fresh object each time keeps rows from piling up across iterations; its construction
        // and destruction are therefore timed too.
        clCSVObject csv;
        csv.parse(text);
        benchmark::DoNotOptimize(csv.getRowCount());
    }
}
BENCHMARK(BM_CSVParseSheet);

// One whole design-sheet conversion, as "ADJUSTMENT" runs it before every race: the
// tree's sheets (the engine sheet with every course bike's gears and curves, the rival
// sheets read back through the previous rival script, the make-status sheet), with the
// bike status sheet setting 40 fields of every course bike.
static void BM_DesignSheetReset(benchmark::State& state)
{
    const LiveTables tables;
    const TempWorkDir work;
    WriteToolsDataTree(work.path());
    nsDesignSheetWriter::tLabelCells cells;
    for (const char* label : {"handle_angle",
                              "draw_x_ang",
                              "bt_level",
                              "bt_max",
                              "anglemin_1",
                              "anglemax_1",
                              "point_down",
                              "tpoint_1",
                              "speed_1",
                              "time_down",
                              "hit_down",
                              "wipe_speed",
                              "rpm_resist",
                              "steer_brake",
                              "roll_delay",
                              "draw_roll",
                              "1G",
                              "draw_curve",
                              "crash_wall_speed1",
                              "crash_catena_limit",
                              "rool_drift",
                              "rool_effect",
                              "brake",
                              "sc_handle",
                              "sc_speed",
                              "sc_power",
                              "sc_up",
                              "sc_down",
                              "accel_hlevel",
                              "idle",
                              "easter_gear",
                              "max_speed3",
                              "draw_bank",
                              "mue_grip",
                              "mue_accel",
                              "force_scaler",
                              "wipe_speed_battle",
                              "hitData.weight",
                              "hitData.engineResist[HIT_PART_FRONT]",
                              "hitData.engineBoostResist[HIT_PART_REAR]"}) {
        // Every field gets the same text. The labels are plain strings, so the compiler can't
        // catch a misspelt one.
        cells.emplace_back(label, "1.25");
    }
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), cells);
    for (auto _ : state) {
        // Nothing is rewritten between iterations: each conversion runs on the folder as the one
        // before left it.
        nsSeqTestUtil::Reset();
    }
}
BENCHMARK(BM_DesignSheetReset)->Unit(benchmark::kMillisecond);
