#include <limits>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RoundCourse.h"

// One frame of lap tracking in a race: nine racing runners close together on a centre
// line of 300 points, each moved along the line, then the update with its ranking and
// rider cues.
static void BM_LapUpdateNineRunners(benchmark::State& state)
{
    const TempWorkDir dir;
    clWorkSpace work;
    work.setStart(true);
    const clRoundCourse course(0, 299);
    const std::unique_ptr<clCPUSetUp> setUp = MakeRoundCourseSetUp(dir.path(), 0, course);
    // No runner ever finishes.
    clLap::create(0, std::numeric_limits<int>::max(), false);
    constexpr int RUNNERS = clLap::ENTRY_MAX;
    constexpr int FRAMES = 600;  // per lap
    std::vector<clMatrix> postures;
    for (int frame = 0; frame < FRAMES; ++frame) {
        postures.push_back(course.posture(static_cast<double>(frame) / FRAMES));
    }
    for (int runner = 0; runner < RUNNERS; ++runner) {
        const stVector3 at = postures[static_cast<std::size_t>(runner)].getTranslation();
        clLap::entry(runner, at.x, at.y, at.z, true, runner == 0 ? clLap::OWNER_PLAYER : clLap::OWNER_ENEMY, false);
    }
    long long frame = 0;
    for (auto _ : state) {
        // Each runner runs a little faster than the one before, so ranks change.
        for (int runner = 0; runner < RUNNERS; ++runner) {
            const long long at = (frame + frame * runner / 64 + runner) % FRAMES;
            clLap::setPos(runner, &postures[static_cast<std::size_t>(at)]);
        }
        clLap::update(4, -2);
        ++frame;
    }
    // Laps run by the leader and runners ranked: the work was done.
    state.counters["top lap"] = clLap::getTopLap();
    state.counters["ranked"] = clLap::getEntryNum();
    clLap::destroy();
}
BENCHMARK(BM_LapUpdateNineRunners);
