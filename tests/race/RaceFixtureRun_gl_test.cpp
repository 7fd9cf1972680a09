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
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/seq/clSeqControl.h"
#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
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
    // The player's bike model in a read-back frame: its body's pixels and their middle,
    // and where the view puts the middle of the body's box.
    int bikePixels = 0;
    float bikeX = 0.0f;
    float bikeY = 0.0f;
    float viewX = 0.0f;
    float viewY = 0.0f;
    // The rival's model as last drawn, and where the rival was.
    int rivalModelType = -1;
    float rivalModelX = 0.0f;
    float rivalX = 1.0f;
};

// The pixels of the bike body's colour in the frame drawn so far.
void FindBike(stSeen& seen)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    glReadPixels(0, 0, SCREEN_W, SCREEN_H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    seen.bikePixels = 0;
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * SCREEN_W + x) * 3];
            if (p[0] > 128 && p[1] < 64 && p[2] < 64) {
                seen.bikePixels += 1;
                sx += x;
                sy += y;
            }
        }
    }
    if (seen.bikePixels > 0) {
        seen.bikeX = static_cast<float>(sx / seen.bikePixels);
        seen.bikeY = static_cast<float>(sy / seen.bikePixels);
    }
}

// Where the loaded projection and model-view put the middle of the body's box of a model
// placed at `model`, in window pixels.
void ProjectBody(const clBikeModel& model, stSeen& seen)
{
    float projection[16];
    float view[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float* m = model.m_matrix.m;
    const float local[4] = {0.0f, BIKE_ROOT_Y, 0.0f, 1.0f};
    float world[4] = {};
    float eye[4] = {};
    float clip[4] = {};
    const auto apply = [](const float* a, const float* v, float* out) {
        for (int row = 0; row < 4; ++row) {
            out[row] = a[row] * v[0] + a[4 + row] * v[1] + a[8 + row] * v[2] + a[12 + row] * v[3];
        }
    };
    apply(m, local, world);
    apply(view, world, eye);
    apply(projection, eye, clip);
    seen.viewX = static_cast<float>(viewport[0]) + (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
    seen.viewY = static_cast<float>(viewport[1]) + (clip[1] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
}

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
    setup.rivals = 1;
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
        const clBikeModel& rival = *race.getModels().at(1);
        seen.rivalModelType = rival.getType();
        seen.rivalModelX = rival.m_matrix.m[12];
        seen.rivalX = race.getRivals()->rival(0).getPostureMatrix().m[12];
        if (race.getFrame() % 100 == 50) {
            FindBike(seen);
            ProjectBody(*race.getModels().at(0), seen);
        }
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
    // The posed model of the bike in the chase view: ahead of the eye, in the screen's
    // middle third across and its lower half.
    EXPECT_GT(seen.bikePixels, 50);
    EXPECT_GT(seen.bikeX, SCREEN_W / 3.0f);
    EXPECT_LT(seen.bikeX, SCREEN_W * 2.0f / 3.0f);
    EXPECT_LT(seen.bikeY, SCREEN_H / 2.0f);
    EXPECT_NEAR(seen.bikeX, seen.viewX, 10.0f);
    EXPECT_NEAR(seen.bikeY, seen.viewY, 10.0f);
    // The rival's model posed where the rival rides.
    EXPECT_GE(seen.rivalModelType, 0);
    EXPECT_FLOAT_EQ(seen.rivalModelX, seen.rivalX);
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

namespace {

struct stColourSpot {
    int pixels = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The pixels of the bike body's colour and of the rider's in the frame drawn so far.
void FindBikeAndRider(stColourSpot& bike, stColourSpot& rider)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    glReadPixels(0, 0, SCREEN_W, SCREEN_H, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    double sum[2][2] = {};
    int count[2] = {};
    for (int y = 0; y < SCREEN_H; ++y) {
        for (int x = 0; x < SCREEN_W; ++x) {
            const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * SCREEN_W + x) * 3];
            const int which = p[0] > 128 && p[1] < 64 && p[2] < 64 ? 0 : p[2] > 128 && p[0] < 64 && p[1] < 64 ? 1 : -1;
            if (which >= 0) {
                count[which] += 1;
                sum[which][0] += x;
                sum[which][1] += y;
            }
        }
    }
    stColourSpot* spots[2] = {&bike, &rider};
    for (int i = 0; i < 2; ++i) {
        spots[i]->pixels = count[i];
        spots[i]->x = count[i] > 0 ? static_cast<float>(sum[i][0] / count[i]) : 0.0f;
        spots[i]->y = count[i] > 0 ? static_cast<float>(sum[i][1] / count[i]) : 0.0f;
    }
}

}  // namespace

TEST_F(RaceFixtureRun, RiddenIntoTheWallTheBikeCrashesAndTumblesApartFromItsRider)
{
    // Round the oval by the ride's driver, in automatic gears, into the wall across the
    // second straight at full speed; the run ends well before the crash would.
    constexpr int FRAMES = 1150;
    // The crash starts at the physics body's wall limit, 250 km/h.
    constexpr float CRASH_WALL_KMH = 250.0f;
    int crashFrame = -1;
    float speedBefore = 0.0f;
    float lastSpeed = 0.0f;
    // The farthest the bike's pixels lay from the rider's while he rode it, and while the
    // crash ran with both in the picture; the crash's drawn frames with the rider alone.
    float ridingApart = 0.0f;
    float crashApart = 0.0f;
    int crashDraws = 0;
    int riderAlone = 0;
    stRaceFixtureSetup setup;
    setup.frames = FRAMES;
    setup.rivals = 1;
    setup.wall = true;
    setup.automatic = true;
    setup.onFrame = [&](const clRaceFixtureSequence& race) {
        const clPlayerBike& bike = *race.getPlayer();
        const stRideInput in = RideControl(bike.getCar(), race.getCentreLine());
        m_input.setHandle(in.steer);
        m_input.setAccel(in.accel);
        if (crashFrame < 0 && !race.getModels().empty() && race.getModels()[0]->getWipe() != 0) {
            crashFrame = race.getFrame();
            speedBefore = lastSpeed;
        }
        lastSpeed = bike.getSpeed();
    };
    setup.onDraw = [&](const clRaceFixtureSequence& race) {
        const bool crashing = race.getModels()[0]->getWipe() != 0;
        if (!crashing && race.getFrame() % 10 != 0) {
            return;
        }
        stColourSpot bike;
        stColourSpot rider;
        FindBikeAndRider(bike, rider);
        const float apart = std::hypot(bike.x - rider.x, bike.y - rider.y);
        if (!crashing && bike.pixels > 50 && rider.pixels > 50) {
            ridingApart = std::max(ridingApart, apart);
        } else if (crashing) {
            crashDraws += 1;
            if (bike.pixels > 50 && rider.pixels > 50) {
                crashApart = std::max(crashApart, apart);
            }
            riderAlone += bike.pixels == 0 && rider.pixels > 50 ? 1 : 0;
        }
    };

    EXPECT_EQ(run(setup), 0);
    ASSERT_GT(crashFrame, 0) << "the bike crashed into the wall";
    EXPECT_GT(speedBefore, CRASH_WALL_KMH);
    ASSERT_GT(crashDraws, 0);
    ASSERT_GT(ridingApart, 0.0f);
    // The tumbling bike leaves the rider, who stays where the body is, and then the view.
    EXPECT_GT(crashApart, ridingApart + 100.0f);
    EXPECT_GT(riderAlone, 0);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
    EXPECT_EQ(clLap::getCenterMax(), 0);
}
