// The single-race console's rival markers and course map through the real frame loop:
// AppMain runs the race fixture sequence with its console under Xvfb, and the picture
// being drawn is read back right after the console drew. The console is built on the
// race's thread, so the HUD's pictures are loaded on the main thread before the race is
// built, as the game flow loads them, and the markers' pictures come out of the frame.
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>

#include "common/app/AppMain.h"
#include "common/gl/glpack.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "race_console/clConsoleMap.h"
#include "race_console/clConsoleRivalMaker.h"
#include "race_console/clRaceConsoleVariants.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/RaceConsoleFixture.h"

namespace {

constexpr int START_FRAME = 30;
constexpr int FRAMES = 150;
// Wide enough to fill the map's window wherever the bike is.
constexpr float HUGE_MAP = 100000.0f;

struct stSeen {
    int mapFrames = 0;
    int maskedInside = 0;
    int maskedOutside = 0;
    int markerFrames = 0;
    int markerFound = 0;
    int markerPixels = 0;
};

bool IsWhite(const stPicture::tRGBA& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// The markers' fixture colour, however the marker's alpha blends it over the race.
bool IsMarker(const stPicture::tRGBA& c) { return c[0] > c[1] + 100 && c[2] > c[1] + 100; }

// Where the marker of `runner` stands on the screen (y from the top), through the
// matrices current now.
bool MarkerOnScreen(const clConsoleRivalMaker& markers, int runner, double& x, double& y)
{
    const clLap::_stlap* lap = clLap::searchStLap(runner);
    const clConsoleRivalMaker::stRivalMakerData& data = markers.getData(runner);
    const clConsoleRivalMaker::stConfig& c = markers.getConfig();
    if (lap == nullptr) {
        return false;
    }
    double model[16];
    double projection[16];
    glpackGetDoublev(GL_MODELVIEW_MATRIX, model);
    glpackGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, 1360, 768};
    const double rise = c.upOffset[data.bikeType] + std::max(0.0f, 4.0f * (data.scale - c.scaleMin));
    double z = 0.0;
    gluProject(lap->pos.x, lap->pos.y + rise, lap->pos.z, model, projection, viewport, &x, &y, &z);
    y = 768.0 - y;
    return x > 20.0 && x < 1340.0 && y > 20.0 && y < 748.0 && z < 1.0;
}

double RivalOnScreenY(int runner)
{
    const clLap::_stlap* lap = clLap::searchStLap(runner);
    double model[16];
    double projection[16];
    glpackGetDoublev(GL_MODELVIEW_MATRIX, model);
    glpackGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, 1360, 768};
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    gluProject(lap->pos.x, lap->pos.y, lap->pos.z, model, projection, viewport, &x, &y, &z);
    return 768.0 - y;
}

void Look(const clRaceConsole& console, stSeen& seen)
{
    const auto& markers =
        *static_cast<const clConsoleRivalMaker*>(console.getConsole().getSlot(nsConsoleSlot::RIVAL_MAKER));
    for (int i = 0; i < markers.getDrawnCount(); ++i) {
        const int runner = markers.getDrawn(i);
        double x = 0.0;
        double y = 0.0;
        if (markers.getData(runner).fade != clConsoleRivalMaker::FADE_MAX || !MarkerOnScreen(markers, runner, x, y)) {
            continue;
        }
        ++seen.markerFrames;
        // Above the rival ahead: higher on the screen than the rival's own place.
        seen.markerFound += y < RivalOnScreenY(runner) ? 1 : 0;
        // The marker's own picture where it stands.
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        seen.markerPixels += CountPixels(ReadDrawnRegion(px - 4, py - 4, 8, 8), IsMarker) > 0 ? 1 : 0;
        break;
    }
    const auto& map = *static_cast<const clConsoleMap*>(console.getConsole().getSlot(nsConsoleSlot::MAP));
    const int cx = static_cast<int>(map.getCentre().x);
    const int cy = static_cast<int>(map.getCentre().y);
    if (cx != static_cast<int>(MAP_FIXTURE_CENTRE_X) || map.getState() != clConsoleMap::STATE_RUN) {
        return;
    }
    ++seen.mapFrames;
    // The mask is opaque left of the centre and clear right of it.
    seen.maskedInside += CountPixels(ReadDrawnRegion(cx - 100, cy - 60, 80, 40), IsWhite) == 80 * 40 ? 1 : 0;
    seen.maskedOutside += CountPixels(ReadDrawnRegion(cx + 20, cy - 60, 80, 40), IsWhite);
}

}  // namespace

TEST(RaceConsoleMarkersRun, TheMapShowsThroughItsWindowAndMarkersStandAboveTheRivalsAhead)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    WriteRaceFixtureFolder(folder.path());
    WriteRaceConsoleAnimations(folder.path());
    // Only the map window's mask and the markers' pictures: the other elements stay
    // without theirs.
    WriteMapWindowMask(folder.path());
    WriteRivalMarkerPictures(folder.path());
    WriteCourseMapModels(folder.path(), HUGE_MAP);
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    FakeShell shell;
    FakeInputDevice input;
    input.setAccel(1.0f);

    stSeen seen;
    clRaceConsoleFixtureHud::stSchedule schedule;
    schedule.countDownFrame = 5;
    schedule.startFrame = START_FRAME;
    schedule.afterDraw = [&](const clRaceConsole& console, const clRaceFixtureSequence&) { Look(console, seen); };
    stRaceFixtureSetup setup;
    setup.frames = FRAMES;
    setup.onCreate = &clRaceConsoleFixtureHud::loadImages;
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
    ASSERT_GT(seen.mapFrames, 0);
    EXPECT_EQ(seen.maskedInside, seen.mapFrames);
    EXPECT_EQ(seen.maskedOutside, 0);
    ASSERT_GT(seen.markerFrames, 0);
    EXPECT_EQ(seen.markerFound, seen.markerFrames);
    EXPECT_EQ(seen.markerPixels, seen.markerFrames);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
}
