#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"

namespace {

// A save area in use: both defaults sheets and all 240 record files (twenty in each of
// the ten time-attack folders' courses and the two battle folders), every one valid.
void WriteFullSaveArea(const std::string& root)
{
    MakeSaveArea(root);
    WriteRankingSheets(root);
    for (const bool monthly : {false, true}) {
        for (int id = 0; id < RANKING_RECORDS; ++id) {
            stRankingFixture record;
            record.id = id;
            record.win = 100 - id;
            WriteRankingRecordBT(root, monthly, record);
            for (int course = 0; course < RANKING_COURSES; ++course) {
                record.course = course;
                record.time = 60000 + course * 1000 + id * 37;
                WriteRankingRecordTA(root, monthly, record);
            }
        }
    }
}

}  // namespace

// The ranking data's construction as the sequence controller's construction runs it:
// the base file read and written back, the sheets read, every record file read, judged
// and inserted, and each time-attack file checked. Disk syncs are left out (they cost
// what the machine's other writes make them cost).
static void BM_RankingDataConstruction240Files(benchmark::State& state)
{
    TempWorkDir work;
    WriteFullSaveArea(work.path().string());
    FakeShell noSync;
    for (auto _ : state) {
        clRankingDataManager ranking;
        benchmark::DoNotOptimize(ranking.getRecordTA(0, clRankingDataManager::TYPE_ALL_TIME));
    }
}
BENCHMARK(BM_RankingDataConstruction240Files)->Unit(benchmark::kMillisecond);

// The first start of a cabinet: no record file yet, so the 200 default time-attack
// files are written (each through both save copies).
static void BM_RankingDataConstructionFreshArea(benchmark::State& state)
{
    TempWorkDir work;
    FakeShell noSync;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(work.path() / "save0");
        std::filesystem::remove_all(work.path() / "save1");
        MakeSaveArea(work.path().string());
        WriteRankingSheets(work.path().string());
        state.ResumeTiming();
        clRankingDataManager ranking;
        benchmark::DoNotOptimize(ranking.getRecordTA(0, clRankingDataManager::TYPE_ALL_TIME));
    }
}
BENCHMARK(BM_RankingDataConstructionFreshArea)->Unit(benchmark::kMillisecond);

// One placed result: its place found and its file written through both save copies.
static void BM_RankingInsertTA(benchmark::State& state)
{
    TempWorkDir work;
    WriteFullSaveArea(work.path().string());
    FakeShell noSync;
    clRankingDataManager ranking;
    int time = 50000;
    for (auto _ : state) {
        tRankingRecordTA record = tRankingRecordTA::makeDefault();
        record.setTimeMs(--time);
        benchmark::DoNotOptimize(ranking.insertTA(record, clRankingDataManager::TYPE_MONTHLY));
    }
}
BENCHMARK(BM_RankingInsertTA)->Unit(benchmark::kMicrosecond);
