// The race through the real frame loop: AppMain runs the race fixture sequence, the
// player's bike with seven rivals, as its game entry, under Xvfb, with the sound and race
// services wired as main.cpp does.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "common/gl/glpack.h"
#include "common/seq/clSeqControl.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceFixtureSequence.h"
#include "tests/support/race/RivalField.h"

namespace {

// What the run saw, frame by frame.
struct stSeen {
    std::vector<int> maxLineNum;
    std::vector<stVector3> position;
    std::vector<float> speed;
    int draws = 0;
    int glErrors = 0;
    // The look-at of the last drawn frame, and the model-view matrix it loaded.
    clVector3d eye;
    clVector3d gaze;
    float modelView[16] = {};
    stVector3 drawnAt{};
};

bool Finite(const stVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// AppMain on the race fixtures in a fresh working folder, with the sound and race
// services wired as main.cpp does, the throttle held open and a little steering; the
// program's exit status. The thread table's CPU binding is undone afterwards.
class RaceFixtureRun : public testing::Test {
protected:
    RaceFixtureRun()
    {
        WriteRaceFixtureFolder(m_folder.path());
        m_input.setAccel(1.0f);
        m_input.setHandle(0.05f);
    }

    int run(const stRaceFixtureSetup& setup)
    {
        cpu_set_t cpus;
        sched_getaffinity(0, sizeof(cpus), &cpus);
        int status = -1;
        {
            nsAudio::clAudioService sound;
            clWorkSpaceService race;
            const char* argv[] = {"a.elf", "-window"};
            testing::internal::CaptureStdout();
            status = AppMain(2, argv, clRaceFixtureSequence::creatorTable(setup));
            testing::internal::GetCapturedStdout();
        }
        sched_setaffinity(0, sizeof(cpus), &cpus);
        return status;
    }

    TempFolder m_folder;
    ScopedChdir m_chdir{m_folder.path()};
    FakeShell m_shell;
    FakeInputDevice m_input;
};

}  // namespace

TEST_F(RaceFixtureRun, ThePlayersBikeRidesAlongTheOvalFromTheInputAndTheProgramEndsInOrder)
{
    stSeen seen;
    stRaceFixtureSetup setup;
    setup.frames = 600;
    setup.onFrame = [&](const clRaceFixtureSequence& race) {
        const clPlayerBike& bike = *race.getPlayer();
        seen.maxLineNum.push_back(bike.getMaxLineNum());
        seen.position.push_back(bike.getCar().getMotion().position);
        seen.speed.push_back(bike.getSpeed());
    };
    setup.onDraw = [&](const clRaceFixtureSequence& race) {
        seen.draws += 1;
        // The developers' drawings of the bike: its course line and its hit area.
        race.getPlayer()->linedraw();
        race.getPlayer()->drawHitArea();
        seen.glErrors += glGetError() != GL_NO_ERROR ? 1 : 0;
        race.getPlayer()->getLookAt(&seen.eye, &seen.gaze, nullptr);
        glpackGetFloatv(GL_MODELVIEW_MATRIX, seen.modelView);
        seen.drawnAt = race.getPlayer()->getCar().getMotion().position;
    };

    EXPECT_EQ(run(setup), 0);
    ASSERT_EQ(seen.maxLineNum.size(), 600u);
    EXPECT_GT(seen.draws, 0);
    EXPECT_EQ(seen.glErrors, 0);
    // Moved along the centre line, at speed, and nowhere unreal.
    EXPECT_GT(seen.maxLineNum.back(), seen.maxLineNum.front() + 20);
    for (const stVector3& p : seen.position) {
        ASSERT_TRUE(Finite(p));
    }
    const stVector3& a = seen.position.front();
    const stVector3& b = seen.position.back();
    EXPECT_GT(std::hypot(b.x - a.x, b.z - a.z), 1000.0f);
    EXPECT_GT(*std::max_element(seen.speed.begin(), seen.speed.end()), 100.0f);
    // The last drawn frame's chase view: the eye above the bike and near it, looking at
    // the point ahead, loaded into the model-view matrix.
    EXPECT_GT(seen.eye.y, seen.drawnAt.y);
    EXPECT_LT(std::hypot(seen.eye.x - seen.drawnAt.x, seen.eye.z - seen.drawnAt.z), 100.0f);
    EXPECT_NE(seen.modelView[12], 0.0f);
    // Shut down: the race's objects and the program's singletons are gone.
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
    EXPECT_EQ(clLap::getCenterMax(), 0);
    EXPECT_EQ(clInputDevice::getInstance(), &m_input) << "the test's input device was the program's";
}

TEST_F(RaceFixtureRun, SevenRivalsRaceWithThePlayerAlongTheirLinesAndTheProgramEndsInOrder)
{
    constexpr int FRAMES = 1200;
    std::vector<int> firstPoint;
    std::vector<int> lastPoint;
    int lapCount = 0;
    bool finite = true;
    int frames = 0;
    int draws = 0;
    int glErrors = 0;
    stRaceFixtureSetup setup;
    setup.frames = FRAMES;
    setup.onFrame = [&](const clRaceFixtureSequence& race) {
        const clRivalField& rivals = *race.getRivals();
        lastPoint.clear();
        for (int i = 0; i < rivals.size(); ++i) {
            lastPoint.push_back(clLap::getPoint(rivals.runner(i)));
            const clMatrix& m = rivals.rival(i).getPostureMatrix();
            for (float value : m.m) {
                finite = finite && std::isfinite(value);
            }
        }
        if (firstPoint.empty()) {
            firstPoint = lastPoint;
            lapCount = clLap::getCenterMax();
        }
        frames += 1;
    };
    setup.onDraw = [&](const clRaceFixtureSequence& race) {
        draws += 1;
        // The rivals' developer drawings, on the main thread.
        for (int i = 0; i < race.getRivals()->size(); ++i) {
            race.getRivals()->rival(i).drawArea();
        }
        glErrors += glGetError() != GL_NO_ERROR ? 1 : 0;
    };

    EXPECT_EQ(run(setup), 0);
    EXPECT_EQ(frames, FRAMES);
    EXPECT_GT(draws, 0);
    EXPECT_EQ(glErrors, 0);
    EXPECT_TRUE(finite);
    ASSERT_EQ(lastPoint.size(), 7u);
    ASSERT_GT(lapCount, 0);
    for (size_t i = 0; i < lastPoint.size(); ++i) {
        // Less than a lap in 1200 frames: the points passed, counted round the goal line.
        const int advanced = (lastPoint[i] - firstPoint[i] + lapCount) % lapCount;
        EXPECT_GT(advanced, 100) << "rival " << i;
    }
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
    EXPECT_EQ(clLap::getCenterMax(), 0);
}
