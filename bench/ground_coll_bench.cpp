// The ground queries every mover makes several times a frame, on a cell as full as the
// fullest of the course grids: 78 triangles and 17 walls.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "race/coll/clGroundColl.h"
#include "race/coll/clPlaneHitManager.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

namespace {

// Road of 13 × 3 gently sloped quads over x 0..156, z 0..195 in the one cell of the grid;
// beyond x = 156 no ground. Sixteen short barriers stand off the road, and last in the
// cell's list the road's edge wall at x = 158.
constexpr float ROAD_END = 156.0f;
constexpr float CELL_END = 195.0f;

stGridFixture FullCell()
{
    stGridFixture cell;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 13; ++column) {
            const float x0 = 12.0f * static_cast<float>(column);
            const float z0 = 65.0f * static_cast<float>(row);
            AddQuad(cell, x0, z0, x0 + 12.0f, z0 + 65.0f, 0.1f * x0, 0.1f * x0 + 1.2f, 0.1f * x0, 0.1f * x0 + 1.2f);
        }
    }
    for (int i = 0; i < 16; ++i) {
        const float z = 10.0f + 11.0f * static_cast<float>(i);
        cell.walls.push_back({170.0f, z, 190.0f, z + 5.0f});
    }
    cell.walls.push_back({158.0f, 0.0f, 158.0f, CELL_END});
    return cell;
}

// Fixed points on the road, spread over the cell, so the walk stops at all depths.
std::vector<stVector3> RoadPoints()
{
    std::mt19937 random(5489u);
    std::uniform_real_distribution<float> x(0.0f, ROAD_END);
    std::uniform_real_distribution<float> z(0.0f, CELL_END);
    std::vector<stVector3> points(64);
    for (stVector3& p : points) {
        p = {x(random), 30.0f, z(random)};
    }
    return points;
}

void BM_ChkPoint(benchmark::State& state)
{
    const ScopedGround ground(FullCell());
    const std::vector<stVector3> points = RoadPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        float height = 0.0f;
        stVector3 normal;
        unsigned long attribute = 0;
        benchmark::DoNotOptimize(clGroundColl::chkPoint(&points[i++ % points.size()], &height, &normal, &attribute));
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_ChkPoint);

void BM_ChkPointHeightDifference(benchmark::State& state)
{
    const ScopedGround ground(FullCell());
    const std::vector<stVector3> points = RoadPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        float height = 0.0f;
        stVector3 normal;
        unsigned long attribute = 0;
        benchmark::DoNotOptimize(
            clGroundColl::chkPointHeightDifference(&points[i++ % points.size()], 10.0f, &height, &normal, &attribute));
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_ChkPointHeightDifference);

// A step of 3 units that stays on the road: two ground searches, no wall test.
void BM_Chk2PointOnRoad(benchmark::State& state)
{
    const ScopedGround ground(FullCell());
    const std::vector<stVector3> points = RoadPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const stVector3& from = points[i++ % points.size()];
        const stVector3 to = {from.x * 0.98f, from.y, from.z + 1.0f};
        stVector3 hit;
        stVector3 normal;
        benchmark::DoNotOptimize(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    }
}
BENCHMARK(BM_Chk2PointOnRoad);

// A step off the road's edge: ground searches at both ends, the 17 walls, the stop and
// the ground height at the hit.
void BM_Chk2PointOffRoad(benchmark::State& state)
{
    const ScopedGround ground(FullCell());
    const std::vector<stVector3> points = RoadPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const stVector3& p = points[i++ % points.size()];
        const stVector3 from = {150.0f, 15.0f, p.z};
        const stVector3 to = {165.0f, 15.0f, p.z};
        stVector3 hit;
        stVector3 normal;
        benchmark::DoNotOptimize(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    }
}
BENCHMARK(BM_Chk2PointOffRoad);

// The step on the road on a course with 43 wall planes elsewhere, as the plane manager
// holds them: each is passed over by its bounds.
void BM_Chk2PointOnRoadBesidePlanes(benchmark::State& state)
{
    const ScopedGround ground(FullCell());
    std::vector<clPlaneHitManager::stPlane> planes;
    for (int i = 0; i < 22; ++i) {
        const float x = 1000.0f + 50.0f * static_cast<float>(i);
        for (const clPlaneHitManager::stPlane& p : UprightWall(x, 500.0f, x + 50.0f, 500.0f, 0.0f, 30.0f)) {
            planes.push_back(p);
        }
    }
    planes.resize(43);
    clPlaneHitManager::create({planes.data(), static_cast<int>(planes.size())}, 128);
    const std::vector<stVector3> points = RoadPoints();
    std::size_t i = 0;
    for (auto _ : state) {
        const stVector3& from = points[i++ % points.size()];
        const stVector3 to = {from.x * 0.98f, from.y, from.z + 1.0f};
        stVector3 hit;
        stVector3 normal;
        benchmark::DoNotOptimize(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    }
    clPlaneHitManager::destroy();
}
BENCHMARK(BM_Chk2PointOnRoadBesidePlanes);

}  // namespace
