#include <string>

#include <benchmark/benchmark.h>

#include "common/file/clFileSaveSystem.h"
#include "common/util/Sjis.h"
#include "common/util/clCSVObject.h"

// A default ranking name: eight double-byte characters.
static void BM_Sjis2UnicodeName(benchmark::State& state)
{
    const std::string name = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x88\x9F\x89\x40\x93\xFA";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sjis2Unicode(name));
    }
}
BENCHMARK(BM_Sjis2UnicodeName);

// The same name back to Shift-JIS.
static void BM_Unicode2SjisName(benchmark::State& state)
{
    const std::wstring name = L"\u3042\u3044\u3046\u3048\u304A\u4E9C\u5516\u65E5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(Unicode2Sjis(name));
    }
}
BENCHMARK(BM_Unicode2SjisName);

static void BM_GenerateCheckSum64KiB(benchmark::State& state)
{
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
            text += cell % 5 == 0 ? "\"a,b\"," : "12.5,";
        }
        text += "\r\n";
    }
    for (auto _ : state) {
        clCSVObject csv;
        csv.parse(text);
        benchmark::DoNotOptimize(csv.getRowCount());
    }
}
BENCHMARK(BM_CSVParseSheet);
