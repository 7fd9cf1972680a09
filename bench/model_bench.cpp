// Opening a model checks every offset, count and vertex index of the file once; this
// measures that check on a large model, alone and with the pooling around it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/model/MDLModel.h"
#include "common/model/clModel.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

// 64 meshes of 4096 vertices and about 8000 triangles each: some 11 MB.
const std::vector<char>& LargeModelFile()
{
    static const std::vector<char> bytes = BuildModelFile(LargeModel(64, 4096));
    return bytes;
}

void BM_CheckLargeModel(benchmark::State& state)
{
    const std::vector<char>& bytes = LargeModelFile();
    for (auto _ : state) {
        std::optional<MDLRoot> root = CheckModelFile(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_CheckLargeModel)->Unit(benchmark::kMillisecond);

// What the file cache's hand-over costs: a copy of the bytes pooled, checked and opened.
void BM_LoadOpenAndFreeLargeModel(benchmark::State& state)
{
    const std::vector<char>& bytes = LargeModelFile();
    for (auto _ : state) {
        char* data = new char[bytes.size()];
        std::memcpy(data, bytes.data(), bytes.size());
        clModel::load("large", data, bytes.size());
        {
            clModel model("large");
            benchmark::DoNotOptimize(model.getRoot());
            clModel::free("large");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadOpenAndFreeLargeModel)->Unit(benchmark::kMillisecond);

}  // namespace
