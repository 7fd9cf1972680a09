// The single-race console through the real frame loop: AppMain runs the race fixture
// sequence with the console over the riding bike, under Xvfb; the sprite probe reads what
// the HUD entered into the graphic frame's normal list, and a frame read back shows its
// pictures over the race.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <vector>

#include "common/app/AppMain.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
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
// The drawn frame whose picture is read back, once the meter counts.
constexpr int READ_BACK_FRAME = 150;

using tPixels = std::vector<unsigned char>;

// The picture of the framebuffer bound now, bottom row first.
tPixels ReadBound()
{
    tPixels pixels(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    glReadPixels(0, 0, SCREEN_W, SCREEN_H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The last drawn frame as the frame loop composed it and handed it to the window: the
// sequence's picture with the sprites over it, kept for the effects while the next one
// is drawn.
tPixels ReadLastFrame()
{
    tPixels pixels(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    GLint bound = 0;
    glpackActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glpackBindTexture(GL_TEXTURE_2D, clGraphicFrame::getInstance()->getEnvironmentTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return pixels;
}

const unsigned char* PixelAt(const tPixels& picture, int x, int top)
{
    return &picture[(static_cast<std::size_t>(SCREEN_H - 1 - top) * SCREEN_W + x) * 3];
}

// The pixels of the bike body's colour in a picture.
int BikePixels(const tPixels& picture)
{
    int count = 0;
    for (std::size_t i = 0; i < picture.size(); i += 3) {
        count += picture[i] > 128 && picture[i + 1] < 64 && picture[i + 2] < 64 ? 1 : 0;
    }
    return count;
}

// A read-back frame: the race's 3D picture before the HUD's sprites were drawn, the
// sprites the HUD entered, then the frame as the frame loop composed it.
struct stReadBack {
    tPixels scene;
    std::vector<stProbedSprite> sprites;
    tPixels shown;
};

// The pixels inside a sprite (its edges left out), and those of them the shown frame
// changed from the scene.
struct stCovered {
    int inside = 0;
    int changed = 0;
};

void Cover(const stReadBack& frame, const stProbedSprite& sprite, stCovered& covered)
{
    const int x0 = static_cast<int>(std::ceil(sprite.centreX - sprite.width / 2.0f)) + 2;
    const int x1 = static_cast<int>(sprite.centreX + sprite.width / 2.0f) - 2;
    const int y0 = static_cast<int>(std::ceil(sprite.centreY - sprite.height / 2.0f)) + 2;
    const int y1 = static_cast<int>(sprite.centreY + sprite.height / 2.0f) - 2;
    for (int y = std::max(y0, 0); y <= std::min(y1, SCREEN_H - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, SCREEN_W - 1); ++x) {
            const unsigned char* a = PixelAt(frame.scene, x, y);
            const unsigned char* b = PixelAt(frame.shown, x, y);
            covered.inside += 1;
            covered.changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ? 1 : 0;
        }
    }
}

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
    WriteRaceConsoleImages(folder.path());
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    FakeShell shell;
    FakeInputDevice input;
    input.setAccel(1.0f);

    stSeen seen;
    stReadBack readBack;
    bool readBackPending = false;
    clRaceConsoleFixtureHud::stSchedule schedule;
    schedule.countDownFrame = COUNT_DOWN_FRAME;
    schedule.startFrame = START_FRAME;
    schedule.afterDraw = [&](const clRaceConsole& console, const clRaceFixtureSequence& race) {
        const std::vector<stProbedSprite> sprites = ProbeSprites();
        const int frame = race.getFrame();
        if (!readBack.scene.empty() && readBack.sprites.empty()) {
            readBack.sprites = sprites;
            readBackPending = true;
        }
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
    setup.onCreate = &clRaceConsoleFixtureHud::loadImages;
    // Before the HUD draws: the race's 3D picture, and the last drawn frame, which stays
    // readable while this one is drawn.
    setup.onDraw = [&](const clRaceFixtureSequence& race) {
        if (readBackPending) {
            readBack.shown = ReadLastFrame();
            readBackPending = false;
        } else if (race.getFrame() >= READ_BACK_FRAME && readBack.scene.empty()) {
            readBack.scene = ReadBound();
        }
    };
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
    // The frame read back: the meter's digits over the race.
    ASSERT_FALSE(readBack.shown.empty());
    stCovered digits;
    for (int digit = 0; digit < 10; ++digit) {
        for (const stProbedSprite& sprite : SpritesOfImage(readBack.sprites, NAKED_DIGIT_ZERO + digit)) {
            Cover(readBack, sprite, digits);
        }
    }
    EXPECT_GT(digits.inside, 100);
    EXPECT_GT(digits.changed, digits.inside * 9 / 10);
    EXPECT_GT(BikePixels(readBack.scene), 50);
    // The race's picture stays under the HUD: the bike shows, bar what a HUD piece covers.
    EXPECT_GT(BikePixels(readBack.shown), BikePixels(readBack.scene) * 9 / 10);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
}
