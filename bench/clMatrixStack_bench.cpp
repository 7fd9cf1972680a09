#include <benchmark/benchmark.h>

#include "common/gl/clMatrixStack.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

clMatrix44f Translation(float x)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    return m;
}

// A model drawn per frame: its world matrix loaded, then read back for the draw.
void BM_LoadThenRead(benchmark::State& state)
{
    clMatrixStack stack;
    float x = 0.0f;
    for (auto _ : state) {
        stack.loadMatrix(Translation(x));
        benchmark::DoNotOptimize(stack.getMatrix(clMatrixStack::TYPE_MODELVIEW));
        x += 1.0f;
    }
}
BENCHMARK(BM_LoadThenRead);

// A node of a hierarchy: push, two multiplies, the product read back, pop.
void BM_PushMultiplyReadPop(benchmark::State& state)
{
    clMatrixStack stack;
    stack.multMatrix(Translation(1.0f));
    const clMatrix44f local = Translation(2.0f);
    for (auto _ : state) {
        stack.pushMatrix();
        stack.multMatrix(local);
        stack.multMatrix(local);
        benchmark::DoNotOptimize(stack.getMatrix(clMatrixStack::TYPE_MODELVIEW));
        stack.popMatrix();
    }
}
BENCHMARK(BM_PushMultiplyReadPop);

}  // namespace
