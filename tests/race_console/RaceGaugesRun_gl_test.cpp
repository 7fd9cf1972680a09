// The gauge, the start prompt, the caution signs and the boss's cut-in through the real
// frame loop: AppMain runs the race fixture sequence with its single-race console and
// cut-in under Xvfb; the bike rides into a stretch of the course's caution sheet.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <vector>

#include "common/app/AppMain.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/ImageTables.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "race_console/clConsoleBarningTurnGage.h"
#include "race_console/clConsoleBurningTurnStart.h"
#include "race_console/clConsoleCaution.h"
#include "race_console/clRaceConsoleVariants.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/SpriteProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/CautionSheetWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/RaceConsoleFixture.h"

namespace {

// Counting begins after this race frame: the draw hook returns early up to and including frame 30,
// so frame 31 is the first that can add to the tallies.
constexpr int START_FRAME = 30;
constexpr int FRAMES = 240;
constexpr int CRANK_L = 9;
constexpr int CUT_IN_FACE_X = 805;

// Tallies filled during the run and judged only after it, because the console and its elements
// exist only inside AppMain. Each success count is compared with the number of draws it was taken
// over, so one failing draw is enough to break the equality.
struct stSeen {
    int startedDraws = 0;
    int elementsInSlots = 0;
    // The race frame in which the sign was first seen; -1 stands for not seen yet.
    int signFrame = -1;
    int signDraws = 0;
    int signPictures = 0;
    int cutInDraws = 0;
    int cutInLast = 0;
    int faceInPlace = 0;
};

}  // namespace

TEST(RaceGaugesRun, TheRaceShowsGaugePromptAndSignsAndTheBossSpeaksOverTheHud)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    WriteRaceFixtureFolder(folder.path());
    WriteRaceConsoleAnimations(folder.path());
    cpu_set_t cpus;
    // The CPU affinity is saved here and put back after the run, so a change made during it does
    // not carry over into later tests of the same process.
    sched_getaffinity(0, sizeof(cpus), &cpus);
    FakeShell shell;
    FakeInputDevice input;
    input.setAccel(1.0f);

    stSeen seen;
    // Not owned. The HUD belongs to whoever receives the unique_ptr from makeHud, so this pointer
    // may be used only in the draw hook, while the race still runs.
    const clRaceConsoleFixtureHud* hud = nullptr;
    clRaceConsoleFixtureHud::stSchedule schedule;
    schedule.countDownFrame = 1;
    schedule.startFrame = START_FRAME;
    schedule.afterDraw = [&](const clRaceConsole& console, const clRaceFixtureSequence& race) {
        if (race.getFrame() <= START_FRAME) {
            return;
        }
        ++seen.startedDraws;
        const clRaceConsoleInterface& slots = console.getConsole();
        // The casts check the type behind each slot number as well as its presence, so an element
        // registered in a neighbouring slot fails the test.
        seen.elementsInSlots += dynamic_cast<const clConsoleBarningTurnGage*>(slots.getSlot(10)) != nullptr &&
                                        dynamic_cast<const clConsoleBurningTurnStart*>(slots.getSlot(11)) != nullptr &&
                                        dynamic_cast<const clConsoleCaution*>(slots.getSlot(12)) != nullptr
                                    ? 1
                                    : 0;
        const std::vector<stProbedSprite> sprites = ProbeSprites();
        const auto* caution = static_cast<const clConsoleCaution*>(slots.getSlot(nsConsoleSlot::CAUTION));
        if (caution->getSign() == CRANK_L) {
            seen.signFrame = seen.signFrame < 0 ? race.getFrame() : seen.signFrame;
            ++seen.signDraws;
            // The sign number is first mapped to a sprite id by ReplaceID, and that sprite's entry
            // names the image it is cut from, which is what the probed sprites carry.
            const int atlas = ImageUVList[clConsoleCaution::ReplaceID[CRANK_L]].image;
            seen.signPictures += SpritesOfImage(sprites, atlas).empty() ? 0 : 1;
        }
        const clCutIn& cut = hud->getCutIn();
        // The size check also protects the indexing below: n is unsigned, so n - 3 would wrap
        // round on a shorter list.
        if (cut.isShowing() && sprites.size() >= 3) {
            ++seen.cutInDraws;
            // Face, window and message close the list: the cut-in draws over the HUD.
            const std::size_t n = sprites.size();
            const bool last = sprites[n - 3].image == cut.getFaceImage() && sprites[n - 2].image == 645 &&
                              sprites[n - 1].image == cut.getMessageImage();
            seen.cutInLast += last ? 1 : 0;
            // Unlike the drawing order, the position is not demanded of every draw; the test asks
            // only that the face stood there at least once.
            seen.faceInPlace += last && sprites[n - 3].x == CUT_IN_FACE_X && sprites[n - 3].y == 0.0f ? 1 : 0;
        }
    };
    stRaceFixtureSetup setup;
    setup.frames = FRAMES;
    // The sheet's stretch begins a few points ahead of where the bike stands.
    setup.makeHud = [&](const clRaceFixtureSequence& race) {
        // The sheet can be written only here, since the player's point is known once the sequence
        // exists, and it must be on disk before the HUD is constructed. With the bike at point 12,
        // the stretch would run from 15 to 412.
        const int point = clLap::getPoint(race.getPlayerRunner());
        WriteCautionSheet(folder.path(), 0, {{point + 3, point + 400, "CRANK_L"}});
        auto made = std::make_unique<clRaceConsoleFixtureHud>(schedule);
        // Taken before the return moves the unique_ptr away; the object itself stays at the same
        // address.
        hud = made.get();
        return made;
    };

    int status = -1;
    std::vector<int> oneshots;
    {
        FakeSoundService sound;
        clWorkSpaceService race;
        const char* argv[] = {"a.elf", "-window"};
        testing::internal::CaptureStdout();
        status = AppMain(2, argv, clRaceFixtureSequence::creatorTable(setup));
        testing::internal::GetCapturedStdout();
        // Copied out because the sound service ends with this block, while the beeps are counted
        // after it.
        oneshots = sound.oneshots;
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);

    EXPECT_EQ(status, 0);
    // Without this guard a run that never got past the start frame would pass the next check as 0
    // == 0. The sign and cut-in counts are guarded in the same way.
    ASSERT_GT(seen.startedDraws, 0);
    EXPECT_EQ(seen.elementsInSlots, seen.startedDraws);
    ASSERT_GT(seen.signDraws, 0);
    // The earliest counted draw is frame 31, so a first sighting after it shows that the sign came
    // up during the ride and was not already there at the start.
    EXPECT_GT(seen.signFrame, START_FRAME + 1);
    EXPECT_EQ(seen.signPictures, seen.signDraws);
    EXPECT_GE(std::count(oneshots.begin(), oneshots.end(), clConsoleCaution::BEEP), 1);
    ASSERT_GT(seen.cutInDraws, 0);
    EXPECT_EQ(seen.cutInLast, seen.cutInDraws);
    EXPECT_GT(seen.faceInPlace, 0);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
}
