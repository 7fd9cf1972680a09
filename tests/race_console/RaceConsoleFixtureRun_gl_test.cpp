// The single-race console through the real frame loop: AppMain runs the race fixture
// sequence with the console over the riding bike, under Xvfb, and the sprite probe reads
// what the HUD entered into the graphic frame's normal list.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "common/app/AppMain.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/ImageTables.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "race_console/clConsoleStartCount.h"
#include "race_console/clRaceConsoleVariants.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/SpriteProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/RaceConsoleFixture.h"

namespace {

constexpr int COUNT_DOWN_FRAME = 5;
constexpr int START_FRAME = 60;
constexpr int FRAMES = 240;
constexpr int NAKED_DIGIT_ZERO = 1165;
constexpr int RANK_DIGIT_ONE_UV = 31;

struct stSeen {
    int countingDraws = 0;
    int countSprites = 0;
    int hiddenBeforeStart = 0;
    int startedDraws = 0;
    int speedDigitsFound = 0;
    int rankFound = 0;
};

}  // namespace

TEST(RaceConsoleFixtureRun, TheHudCountsDownThenShowsTheBikesSpeedAndPlaceOverTheRace)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    WriteRaceFixtureFolder(folder.path());
    WriteRaceConsoleAnimations(folder.path());
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    FakeShell shell;
    FakeInputDevice input;
    input.setAccel(1.0f);

    stSeen seen;
    clRaceConsoleFixtureHud::stSchedule schedule;
    schedule.countDownFrame = COUNT_DOWN_FRAME;
    schedule.startFrame = START_FRAME;
    schedule.afterDraw = [&](const clRaceConsole& console, const clRaceFixtureSequence& race) {
        const std::vector<stProbedSprite> sprites = ProbeSprites();
        const int frame = race.getFrame();
        if (frame > COUNT_DOWN_FRAME && frame < START_FRAME) {
            ++seen.countingDraws;
            const auto* count =
                static_cast<const clConsoleStartCount*>(console.getConsole().getSlot(nsConsoleSlot::START_COUNT));
            seen.countSprites += !sprites.empty() && count->getState() == 1 ? 1 : 0;
            seen.hiddenBeforeStart += console.getConsole().getSlot(nsConsoleSlot::SPEED_METER)->m_visible ? 0 : 1;
        } else if (frame > START_FRAME) {
            ++seen.startedDraws;
            const int speed = std::max(0, static_cast<int>(race.getPlayer()->getDrawSpeed()));
            bool digits = true;
            for (int digit : {(speed / 100) % 10, (speed / 10) % 10, speed % 10}) {
                digits = digits && !SpritesOfImage(sprites, NAKED_DIGIT_ZERO + digit).empty();
            }
            seen.speedDigitsFound += digits ? 1 : 0;
            const int place = clWorkSpace::getInstance()->getRank();
            seen.rankFound += SpritesOfImage(sprites, ImageUVList[RANK_DIGIT_ONE_UV + place].image).empty() ? 0 : 1;
        }
    };
    stRaceFixtureSetup setup;
    setup.frames = FRAMES;
    setup.makeHud = clRaceConsoleFixtureHud::maker(schedule);

    int status = -1;
    {
        FakeSoundService sound;
        clWorkSpaceService race;
        const char* argv[] = {"a.elf", "-window"};
        testing::internal::CaptureStdout();
        status = AppMain(2, argv, clRaceFixtureSequence::creatorTable(setup));
        testing::internal::GetCapturedStdout();
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);

    EXPECT_EQ(status, 0);
    ASSERT_GT(seen.countingDraws, 0);
    EXPECT_EQ(seen.countSprites, seen.countingDraws);
    EXPECT_EQ(seen.hiddenBeforeStart, seen.countingDraws);
    ASSERT_GT(seen.startedDraws, 0);
    EXPECT_EQ(seen.speedDigitsFound, seen.startedDraws);
    EXPECT_EQ(seen.rankFound, seen.startedDraws);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
}
