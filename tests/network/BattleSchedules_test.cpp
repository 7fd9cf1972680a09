// The schedule explorer: linked battles of three and four cabinets run through the
// battle's screens over an in-memory link, each on a schedule drawn from its seed (rates
// and stalls, a process stopped past the loss, a leave and a switch-off at any frame,
// datagrams delayed, doubled, reordered and lost), and checked after each: every
// cabinet ended the same way. A failure prints its schedule and every cabinet's state;
// BATTLE_SCHEDULE=<cabinets>:<seed> runs one schedule alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/network/BattleSchedule.h"

namespace {

// Checks the schedules of `cabinets` cabinets drawn from seeds `first` to `first + count
// - 1`; a failure prints each one's schedule and run, the first few in full.
void Explore(int cabinets, uint64_t first, int count)
{
    constexpr int PRINTED = 3;
    int failed = 0;
    for (uint64_t seed = first; seed < first + static_cast<uint64_t>(count); ++seed) {
        const stBattleSchedule schedule = stBattleSchedule::Draw(seed, cabinets);
        const stScheduleRun run = RunBattleSchedule(schedule);
        if (run.violations.empty()) {
            continue;
        }
        failed += 1;
        if (failed <= PRINTED) {
            ADD_FAILURE() << schedule.describe() << run.describe();
        } else {
            ADD_FAILURE() << "schedule " << cabinets << ":" << seed << ": " << run.violations.front();
        }
    }
    EXPECT_EQ(failed, 0) << "of " << count << " schedules of " << cabinets << " cabinets";
}

}  // namespace

TEST(BattleSchedules, ThreeCabinetsEndEveryScheduleAlike)
{
    Explore(3, 1, 3000);
}

TEST(BattleSchedules, FourCabinetsEndEveryScheduleAlike)
{
    Explore(4, 1000001, 600);
}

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
