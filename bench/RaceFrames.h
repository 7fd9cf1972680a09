#pragma once
// The frames the race benches measure on a stage of their own: one with warmDrawing(),
// updateFrame(), draw(), present(), drawnFrame() (the three in turn) and racing() (the
// race still on), its first drawn frames warming it up. Each reports "allocations/frame"
// first (the other counters' entries are allocations too), the process's CPU a frame
// and "racing".

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCount.h"
#include "bench/ProcessCpu.h"
#include "bench/RacePassTimes.h"
#include "common/gl/GLInclude.h"
#include "tests/support/common/AdjustmentConfig.h"

namespace nsRaceFrames {

// A benchmark's `range(0)` 1 turns "LIGHT_MODE" on while it lives, so that the passes the
// race leaves out in light mode are not drawn (the shadow maps keep the size they were
// made with).
inline std::unique_ptr<ConfigSwitch> LightModeOf(const benchmark::State& state)
{
    return state.range(0) == 1 ? std::make_unique<ConfigSwitch>("LIGHT_MODE", 1) : nullptr;
}

// Drawn frames, each finished by GL.
template <class tStage>
void Drawn(benchmark::State& state, tStage& stage)
{
    stage.warmDrawing();
    const nsAllocationCount::FrameAllocations allocations;
    const FrameProcessCpu cpu;
    for (auto _ : state) {
        stage.drawnFrame();
        glFinish();
    }
    allocations.report(state);
    cpu.report(state);
    state.counters["racing"] = stage.racing() ? 1 : 0;
}

// Drawn frames with GL finished after each part: each pass's time a frame (see
// RacePassTimes), the whole in wall time.
template <class tStage>
void Passes(benchmark::State& state, tStage& stage)
{
    stage.warmDrawing();
    RacePassTimes times;
    const nsAllocationCount::FrameAllocations allocations;
    const FrameProcessCpu cpu;
    for (auto _ : state) {
        times.frame(stage);
    }
    allocations.report(state);
    times.report(state);
    cpu.report(state);
    state.counters["racing"] = stage.racing() ? 1 : 0;
}

}  // namespace nsRaceFrames
