// Traffic and obstacles. First V vehicles against O obstacles in one frame: every
// obstacle's step, then each enabled obstacle tested against every vehicle, the vehicles
// riding through the obstacle field. Then one whole race step in the single race's
// order with every mover: the player's bike, seven rivals, the traffic generator and 20
// traffic cars, every vehicle pair's hit test with its hand-offs, the hit corrections of
// player, rivals and traffic, then 100 obstacles stepped and tested against the 28
// vehicles. The thread is pinned to one CPU, as the cabinet pins the race's fiber.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/system/nsThreadConf.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/obs/clObstacle.h"
#include "race/obs/clObstacleManager.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficField.h"

namespace {

constexpr int HIGHWAY = 0;
constexpr float FIELD = 600.0f;
constexpr float VEHICLE_STEP = 4.0f;
constexpr int FRAMES_BEFORE_RESET = 600;

// On the main thread's CPU among those the process was given.
void PinToOneCpu()
{
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_MAIN, &self);
}

// V vehicles riding along z through O obstacles on flat ground.
void BM_ObstaclesAgainstVehicles(benchmark::State& state)
{
    PinToOneCpu();
    const ScopedGround ground(FlatGrid(-FIELD - 200.0f, -FIELD - 200.0f, FIELD + 200.0f, FIELD + 200.0f, 0.0f));
    const int vehicles = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float spacing = 2.0f * FIELD / static_cast<float>(side);
    std::vector<std::unique_ptr<clObstacle>> obstacles;
    const auto place = [&] {
        obstacles.clear();
        for (int i = 0; i < count; ++i) {
            const float x = -FIELD + spacing * (static_cast<float>(i % side) + 0.5f);
            const float z = -FIELD + spacing * (static_cast<float>(i / side) + 0.5f);
            obstacles.push_back(std::make_unique<clObstacle>(x, z, static_cast<float>(i * 37 % 360), 0.0f,
                                                             i % nsObs::MODEL_NUM, i % nsObs::ADJ_TABLE_NUM));
        }
    };
    place();
    std::vector<clMatrix> cars(static_cast<size_t>(vehicles), clMatrix::identity());
    for (int v = 0; v < vehicles; ++v) {
        cars[static_cast<size_t>(v)].m[12] = -FIELD + (2.0f * FIELD) * (static_cast<float>(v) + 0.5f) / vehicles;
        cars[static_cast<size_t>(v)].m[14] = -FIELD;
    }
    const clVector3d velocity = {0.0f, 0.0f, VEHICLE_STEP};
    int frames = 0;
    int hits = 0;
    for (auto _ : state) {
        for (const auto& o : obstacles) {
            o->update();
        }
        for (const auto& o : obstacles) {
            for (size_t v = 0; v < cars.size() && o->isEnabled(); ++v) {
                hits += o->chkCollisionWithCar(&cars[v], nullptr, 100.0f, velocity, 0, v == 0 ? 0.2f : 1.0f, v == 0, 0);
            }
        }
        for (clMatrix& car : cars) {
            car.m[14] = car.m[14] + VEHICLE_STEP > FIELD ? -FIELD : car.m[14] + VEHICLE_STEP;
        }
        if (++frames == FRAMES_BEFORE_RESET) {
            frames = 0;
            state.PauseTiming();
            place();
            state.ResumeTiming();
        }
    }
    state.counters["hits_per_frame"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * vehicles * count);
}
BENCHMARK(BM_ObstaclesAgainstVehicles)->ArgsProduct({{1, 9, 29}, {100, 500}});

// The oval's obstacles: the ride's own (a row of cones, a stack, a pole), then cones
// on both sides of the road all round it up to 100.
std::vector<stObstacleMapFixtureEntry> RaceObstacles(const std::vector<stVector3>& centre)
{
    std::vector<stObstacleMapFixtureEntry> entries = OvalObstacleMap();
    const size_t n = centre.size();
    for (size_t i = 0; entries.size() < 100; i += n / 50) {
        const stVector3& a = centre[i % n];
        const stVector3& b = centre[(i + 1) % n];
        const float l = std::max(1.0f, std::hypot(b.x - a.x, b.z - a.z));
        const float side = entries.size() % 2 == 0 ? 25.0f : -25.0f;
        entries.push_back({a.x + (b.z - a.z) / l * side, a.z - (b.x - a.x) / l * side, 0.0f, 0});
    }
    return entries;
}

struct stRaceBench {
    TempWorkDir dir;
    std::unique_ptr<clRivalWorld> world;
    std::unique_ptr<clPlayerBike> player;
    std::unique_ptr<clRivalField> rivals;
    std::unique_ptr<clTrafficField> traffic;

    stRaceBench()
    {
        WriteHandleScript(dir.path().string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
        WriteRaceCameraScript(dir.path());
        stOtherCarFixture car;
        car.startSpeed = 20.0f;
        car.maxSpeed = 30.0f;
        WriteOvalTraffic(dir.path(), 10, 25, car);
        world = std::make_unique<clRivalWorld>(dir.path());
        WriteObstacleMap(dir.path(), HIGHWAY, false, RaceObstacles(world->centreLine()));
        world->workSpace().setStart(true);
        CountFromGoalLine(world->playerRunner());
        const stRidePose start = RideStartPose();
        player = std::make_unique<clPlayerBike>(start.x, start.z, start.heading, 0);
        player->setLapNumber(world->playerRunner());
        rivals = std::make_unique<clRivalField>(world->setUp(), player->getCar().getMotion().postureMatrix, 7);
        traffic = std::make_unique<clTrafficField>(HIGHWAY, 20);
    }

    stFieldPlayer view() const
    {
        const stVector3& force = player->getForce();
        return {player->getPostureMatrix(), {force.x, force.y, force.z}, player->getSpeed(), player.get()};
    }

    // The rider steers for the centre line a few points ahead, throttle open.
    float steer() const
    {
        const std::vector<stVector3>& centre = world->centreLine();
        const clMatrix& m = player->getPostureMatrix();
        const int point = clLap::getPoint(world->playerRunner());
        const stVector3& aim = centre[static_cast<size_t>((point + 6) % static_cast<int>(centre.size()))];
        const float tx = aim.x - m.m[12];
        const float tz = aim.z - m.m[14];
        return std::clamp(3.0f * (m.m[8] * tz - m.m[10] * tx) / std::max(1.0f, std::hypot(tx, tz)), -1.0f, 1.0f);
    }

    void step()
    {
        const int runner = world->playerRunner();
        player->update(steer(), 1.0f, 0.0f, true, false, false, false, 0.0f, clLap::getPoint(runner), false, false);
        rivals->update(runner);
        traffic->update(runner, view(), rivals.get());
        rivals->checkHits(view());
        traffic->checkHits(view(), rivals.get());
        player->hitMove();
        for (int i = 0; i < rivals->size(); ++i) {
            const stVector3& at = rivals->rival(i).getPos();
            player->setSripStreamTrans(at.x, at.z);
        }
        clLap::setPos(runner, &player->getMatrix());
        rivals->revise(view());
        traffic->revise(rivals.get());
        traffic->stepObstacles(view(), clLap::getPoint(runner), rivals.get());
        clRivalWorld::updateLaps();
    }

    int carsInPlay() const
    {
        int n = 0;
        for (int i = 0; i < traffic->size(); ++i) {
            n += traffic->car(i).isInPlay() ? 1 : 0;
        }
        return n;
    }
};

void BM_RaceStep(benchmark::State& state)
{
    PinToOneCpu();
    stRaceBench bench;
    // Until the traffic fills its 20 slots.
    for (int warm = 0; warm < 3000 && bench.carsInPlay() < 20; ++warm) {
        bench.step();
    }
    double inPlay = 0.0;
    for (auto _ : state) {
        bench.step();
        inPlay += bench.carsInPlay();
        benchmark::DoNotOptimize(bench.player->getPostureMatrix());
    }
    state.counters["cars_in_play"] = benchmark::Counter(inPlay, benchmark::Counter::kAvgIterations);
    state.counters["obstacles"] = bench.traffic->obstacleCount();
    state.counters["player_kmh"] = bench.player->getSpeed();
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
