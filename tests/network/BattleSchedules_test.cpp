// The schedule explorer: linked battles of three and four cabinets, two or three in a
// row on the same battle states, run through the battle's screens over an in-memory link,
// each on a schedule drawn from its seed (rates and stalls, a process stopped past the
// loss, a leave, a switch-off and a start anew at any frame, a cabinet sitting battles
// out, races to the time-up, datagrams delayed, doubled, reordered, split and lost, a
// line cut for a stretch), and checked after each: every cabinet ended each battle the
// same way, with its master's ranks. A failure prints its schedule and every cabinet's
// state; BATTLE_SCHEDULE=<cabinets>:<seed> runs one schedule alone, with its whole trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/network/BattleSchedule.h"

namespace {

// Schedules a block of seeds holds: the blocks are the tests, which the suite's shards
// share out. The sanitizers, which watch the same code whatever the schedule, run a
// tenth of each block.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int BLOCK = 100;
#else
constexpr int BLOCK = 1000;
#endif
constexpr int THREE_CABINET_BLOCKS = 10;
constexpr int FOUR_CABINET_BLOCKS = 2;
constexpr uint64_t FOUR_CABINET_SEEDS = 1000001;

// Checks the schedules of `cabinets` cabinets drawn from seeds `first` to `first +
// BLOCK - 1`; a failure prints each one's schedule and run, the first few in full. The
// lines the cabinets' links write (a role handed over, a record refused) are not shown.
void Explore(int cabinets, uint64_t first)
{
    constexpr int PRINTED = 3;
    std::vector<std::string> failures;
    testing::internal::CaptureStdout();
    for (uint64_t seed = first; seed < first + BLOCK; ++seed) {
        const stBattleSchedule schedule = stBattleSchedule::Draw(seed, cabinets);
        const stScheduleRun run = RunBattleSchedule(schedule);
        if (run.violations.empty()) {
            continue;
        }
        if (failures.size() < PRINTED) {
            failures.push_back(schedule.describe() + run.describe());
        } else {
            failures.push_back("schedule " + std::to_string(cabinets) + ":" + std::to_string(seed) + ": " +
                               run.violations.front());
        }
    }
    testing::internal::GetCapturedStdout();
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
    EXPECT_EQ(failures.size(), 0u) << "of " << BLOCK << " schedules of " << cabinets << " cabinets";
}

class ThreeCabinetSchedules : public testing::TestWithParam<int> {};
class FourCabinetSchedules : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(ThreeCabinetSchedules, EndAlike) { Explore(3, 1 + static_cast<uint64_t>(GetParam()) * BLOCK); }

TEST_P(FourCabinetSchedules, EndAlike) { Explore(4, FOUR_CABINET_SEEDS + static_cast<uint64_t>(GetParam()) * BLOCK); }

INSTANTIATE_TEST_SUITE_P(Seeds, ThreeCabinetSchedules, testing::Range(0, THREE_CABINET_BLOCKS));
INSTANTIATE_TEST_SUITE_P(Seeds, FourCabinetSchedules, testing::Range(0, FOUR_CABINET_BLOCKS));

// One schedule alone, named by BATTLE_SCHEDULE (cabinets:seed), as a failure printed it.
TEST(BattleSchedules, TheScheduleNamedRunsAlone)
{
    const char* named = std::getenv("BATTLE_SCHEDULE");
    if (named == nullptr) {
        GTEST_SKIP() << "BATTLE_SCHEDULE=<cabinets>:<seed> names one";
    }
    const std::string text = named;
    const std::size_t colon = text.find(':');
    ASSERT_NE(colon, std::string::npos) << text;
    const stBattleSchedule schedule =
        stBattleSchedule::Draw(std::stoull(text.substr(colon + 1)), std::stoi(text.substr(0, colon)));
    constexpr std::size_t WHOLE_TRACE = 100000;
    const stScheduleRun run = RunBattleSchedule(schedule, WHOLE_TRACE);
    EXPECT_TRUE(run.violations.empty()) << schedule.describe() << run.describe();
    std::printf("%s%s", schedule.describe().c_str(), run.describe().c_str());
}
