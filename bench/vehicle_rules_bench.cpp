// The per-frame rules of every bike: one engine step, one burning-turn step, one
// slipstream detection with its easing, and the hit test of a vehicle pair (the race
// tests every nearby pair each frame; pairs beyond 50 units stop at the distance check).
#include <benchmark/benchmark.h>

#include <cmath>

#include "race/CarData.h"
#include "race/clBurningTurn.h"
#include "race/clEngine1.h"
#include "race/clSripStream.h"
#include "race/hit/clCar_HitCheck.h"

namespace {

clMatrix Pose(float x, float z)
{
    clMatrix m = clMatrix::identity();
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

// Throttle open at speed in third gear: the drive branch with its curve lookups.
void BM_EngineStep(benchmark::State& state)
{
    clEngine1 engine(nsCarData::CarStatusCarDataList[0], nsCarData::CarStatusCarDataListDemo[0],
                     nsCarData::CarStatusCarDataListTutorial[0], nsCarData::CarStatusCarDataListTimeAttack[0], 0);
    engine.setGear(2, 150.0f);
    float speed = 150.0f;
    for (auto _ : state) {
        engine.setDriveInput(0.9f, 0.0f, 1.0f, 0.2f, 0.0f, 1.0f);
        engine.exec(speed, 0.9f, 0.0f, 1000.0f, false, false);
        speed = std::fmin(engine.getEgData().driveSpeed * 3.6f, 180.0f);
        benchmark::DoNotOptimize(speed);
    }
}
BENCHMARK(BM_EngineStep);

// Deep lean at racing speed: a charging frame that scores.
void BM_BurningTurnStep(benchmark::State& state)
{
    brn::clBurningTurn bt;
    bt.setBurningTurnState(30.0f, 0.0f, 0.0f, 150.0f, false);
    for (auto _ : state) {
        bt.setBurningTurnState(30.0f, 0.0f, 0.0f, 150.0f, false);
        bt.getBtData().point = 200;
        benchmark::DoNotOptimize(bt.getBtData().point);
    }
}
BENCHMARK(BM_BurningTurnStep);

// A leader straight ahead on a straight: detection, level, targets, then the easing.
void BM_SripStreamDetectAndEase(benchmark::State& state)
{
    srps::clSripStream s;
    for (auto _ : state) {
        s.set_Range(0, 300.0f, 0.0f, 100.0f, 50.0f, 100.0f, 350.0f);
        s.checkSripStream();
        benchmark::DoNotOptimize(s.getState().accel);
    }
}
BENCHMARK(BM_SripStreamDetectAndEase);

// A bike running into the rear of a rival: the swept tests, both corner tests and the
// shares and impulses.
void BM_HitCheckPairHitting(benchmark::State& state)
{
    const clMatrix own = Pose(0.0f, -14.0f);
    const clMatrix other = Pose(0.0f, 0.0f);
    cchc::clCar_HitCheck check;
    check.setMatrix(&own);
    check.setHitData(&nsCarData::CarStatusCarDataList[0]->hitData);
    const cchc::stHitData* otherData = &nsCarData::CarStatusCarDataList[1]->hitData;
    for (auto _ : state) {
        const bool hit = check.set_CheckEnemyMat(&other, 150.0f, clVector3d{0.0f, 0.0f, 1.0f}, 100.0f,
                                                 clVector3d{0.0f, 0.0f, 1.0f}, otherData, 11, false, false);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = check.getState().hitFlag ? 1 : 0;
}
BENCHMARK(BM_HitCheckPairHitting);

void BM_HitCheckPairBeyondRange(benchmark::State& state)
{
    const clMatrix own = Pose(0.0f, -60.0f);
    const clMatrix other = Pose(0.0f, 0.0f);
    cchc::clCar_HitCheck check;
    check.setMatrix(&own);
    for (auto _ : state) {
        const bool hit = check.set_CheckEnemyMat(&other, 150.0f, clVector3d{0.0f, 0.0f, 1.0f}, 100.0f,
                                                 clVector3d{0.0f, 0.0f, 1.0f}, nullptr, 21, false, false);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitCheckPairBeyondRange);

}  // namespace
