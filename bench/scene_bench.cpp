// One frame of an attract scene: four keyframed bikes (two leaning along their paths,
// two turned by direction keys) on the course ground, their action table and the camera
// following its eye, gaze and field-of-view keys. The scene steps once every frame of the
// attract loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

namespace {

constexpr int FIRST = 1;
constexpr int LAST = 20000;
constexpr float RADIUS = 1500.0f;

// One key a frame round a circle, offset by `lane` from the others.
std::vector<stFrameValue> Circle(float lane)
{
    std::vector<stFrameValue> keys;
    for (int f = FIRST; f <= LAST; ++f) {
        const float a = static_cast<float>(f) * 0.002f;
        keys.push_back({f, (RADIUS + lane) * std::cos(a), 0.0f, (RADIUS + lane) * std::sin(a)});
    }
    return keys;
}

// The yaw that follows the circle, with a lean into it.
std::vector<stFrameValue> Turning()
{
    std::vector<stFrameValue> keys;
    for (int f = FIRST; f <= LAST; ++f) {
        keys.push_back({f, 0.0f, -static_cast<float>(f) * 0.002f * 57.29578f, 20.0f});
    }
    return keys;
}

void WriteScene(const std::filesystem::path& root)
{
    stAttractSceneFixture scene;
    scene.startFrame = FIRST;
    scene.endFrame = LAST;
    scene.cameraPos = "data/demo/bench_eye.bin";
    scene.gaze = "data/demo/bench_gaze.bin";
    scene.projection = "data/demo/bench_proj.bin";
    for (int i = 0; i < 4; ++i) {
        const std::string file = "data/demo/bench_bike" + std::to_string(i) + ".bin";
        WriteFrameBikeFile(root, file, Circle(20.0f * static_cast<float>(i)),
                           i < 2 ? std::vector<stFrameValue>{} : Turning());
        scene.bikes.push_back({i, i % 2 == 0, file});
    }
    for (int f = FIRST; f <= LAST; f += 500) {
        scene.actions.push_back({f, f % 4, 5});
        scene.actions.push_back({f + 100, f % 4, 6});
    }
    WriteCameraKeyFile(root, scene.cameraPos, Circle(-100.0f));
    WriteCameraKeyFile(root, scene.gaze, Circle(0.0f));
    std::vector<stFrameProj> fieldOfView;
    for (int f = FIRST; f <= LAST; ++f) {
        fieldOfView.push_back({f, 45.0f + static_cast<float>(f % 10)});
    }
    WriteProjectionKeyFile(root, scene.projection, fieldOfView);
    stAttractScriptFixture script;
    script.scenes[0] = scene;
    WriteAttractScript(root, script);
}

void BM_SceneUpdateFourBikes(benchmark::State& state)
{
    TempWorkDir work;
    WriteScene(work.path());
    const float reach = RADIUS + 200.0f;
    const ScopedGround ground(FlatGrid(-reach, -reach, reach, reach, 0.0f));
    clScene scene(0, nullptr);
    for (auto _ : state) {
        if (scene.getFrame() >= LAST) {
            state.PauseTiming();
            scene.reset();
            state.ResumeTiming();
        }
        scene.update(0.0f);
        benchmark::DoNotOptimize(scene.getBike(3)->getPostureMatrix().m[12]);
    }
    state.counters["bikes"] = scene.getBikeNum();
}
BENCHMARK(BM_SceneUpdateFourBikes);

}  // namespace
