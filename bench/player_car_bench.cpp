// One frame of the player's physics body for N bodies side by side on the walled road
// (flat ground, walls along both sides, road gaps across): each body at speed with a
// little steering, stepped as a race steps it. The bodies are brought back to where they
// were every 240 frames, before they reach the road's end.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "race/clPlayerCar.h"
#include "tests/support/race/PlayerCarFixtures.h"

namespace {

constexpr int FRAMES_BEFORE_BACK = 240;

void BM_PlayerCarExec(benchmark::State& state)
{
    const clPlayerCarScene scene(WalledRoadGrid());
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<clPlayerCar>> bodies;
    for (int i = 0; i < count; ++i) {
        const float x = WALLED_ROAD_MID_X + static_cast<float>(i % 8 - 4) * 20.0f;
        const float z = WALLED_ROAD_Z0 + 100.0f + static_cast<float>(i / 8) * 25.0f;
        bodies.push_back(MakePlayerCar(x, z, 0.0f));
        bodies.back()->getMotion().automaticGear = true;
    }
    const auto frame = [&](float steer) {
        for (const auto& body : bodies) {
            body->checkSripStream();
            body->setBurningTurnState(steer, 1.0f, 0.0f, body->getSpeedKM(false), body->getMotion().jumping);
            body->exec(steer, 1.0f, 0.0f, true, false, false, false, 0.0f, 0, 999.9f, false, false);
        }
    };
    for (int warm = 0; warm < 120; ++warm) {
        frame(0.0f);
    }
    for (const auto& body : bodies) {
        body->push();
    }
    int frames = 0;
    for (auto _ : state) {
        frame((frames % 60) < 30 ? 0.05f : -0.05f);
        if (++frames == FRAMES_BEFORE_BACK) {
            frames = 0;
            for (const auto& body : bodies) {
                body->pop();
            }
        }
        benchmark::DoNotOptimize(bodies.front()->getMotion().position);
    }
    state.counters["speed_kmh"] = bodies.front()->getMotion().speedKmh;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlayerCarExec)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
