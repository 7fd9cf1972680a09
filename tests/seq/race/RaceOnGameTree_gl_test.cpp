// A single race on the generated game tree, as its player sees it: ridden along the demo
// line among the tree's rivals and traffic, the drawn frames that have a rival and a
// traffic car in front of the camera show their paint where they stand, one of them with
// both near the camera, and the goal shows the finish over the race. With SHOT_DIR set,
// the first frame where both are near (as the screen shows it, and its scene under the HUD)
// and the finish are written there as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/lua/clConfig.h"
#include "race/clEnemy.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SpriteProbe.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/DrawnCamera.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqRaceSingleProbe.h"

namespace {

constexpr int SCREEN_W = 1360;
constexpr int SCREEN_H = 768;
// Frames between two drawn frames while a shot of the race is looked for, from the
// start to the goal: the rivals leave the rider behind at the rolling start and are
// caught again laps later, when the rider also passes traffic. A drawn frame costs the
// software renderer far more than the race's update, so a search frame is drawn only
// when the last drawn camera sees a rival and a car near enough (at half the shot's
// size), and the camera is read again on every CAMERA_READ_EVERY-th frame.
constexpr int SEARCH_DRAW_EVERY = 8;
constexpr int CAMERA_READ_EVERY = 32;
// Frames after the goal at which the finish is drawn: its animation well under way.
constexpr int RESULT_FRAME = 20;
constexpr int FRAME_LIMIT = 12000;
// Heights above a posture's origin of the painted body: a bike's and a traffic car's
// (2.5 times as large).
constexpr float BIKE_BODY_Y = 2.0f;
constexpr float CAR_BODY_Y = 5.0f;
// The least half size in pixels of a vehicle's box for the shot: near enough to see.
constexpr float MIN_HALF = 6.0f;
// The least pixels of a vehicle's paint round its place that count as showing it.
constexpr int MIN_PAINTED = 10;
// How far a pixel's hue may stray from its paint's and still show it.
constexpr float PAINT_TOLERANCE = 0.12f;
// The least half size in pixels of the smaller of the two in the shot: both near the
// camera, not specks at the horizon.
constexpr float MIN_NEAR_HALF = 20.0f;
// A label's or a frame's pixel of a stand-in picture, and how many of them show one.
constexpr uint8_t LIGHT = 200;
constexpr int MIN_LIGHT_PIXELS = 500;

using tPaint = std::array<float, 4>;

// The pixels of any of `paints` in the box round `at` of `picture`.
int PaintedPixels(const stPicture& picture, const stOnScreen& at, const std::vector<tPaint>& paints)
{
    int count = 0;
    const int half = static_cast<int>(at.half);
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y) {
        for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
            if (!picture.contains(x, y)) {
                continue;
            }
            const stPicture::tRGBA pixel = picture.at(x, y);
            for (const tPaint& paint : paints) {
                if (IsOfPaint(pixel, paint, PAINT_TOLERANCE)) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// Whether some rival and some traffic car would show at least half the shot's least size
// through `camera`, a camera of some frames before.
bool BothLikelyNear(const stDrawnCamera& camera, clSeqRaceSingleProbe& race)
{
    const auto near = [&](const clMatrix& posture, float height) {
        const std::optional<stOnScreen> at = camera.project(posture, height);
        return at && at->half >= MIN_NEAR_HALF / 2.0f;
    };
    bool rival = false;
    for (int i = 0; i < race.rivalCount() && !rival; ++i) {
        rival = near(race.rival(i).getPostureMatrix(), BIKE_BODY_Y);
    }
    bool car = false;
    for (int k = 0; k < race.trafficCount() && !car; ++k) {
        car = near(race.traffic(k).getPostureMatrix(), CAR_BODY_Y);
    }
    return rival && car;
}

class RaceOnGameTreeTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteGameDataTree(m_dir.path());
        MakeSaveArea(m_dir.path().string());
    }
    void TearDown() override
    {
        m_rider.restart();
        m_harness.reset();
        m_lights.reset();
        m_draw.reset();
        clConfig::init();
        clConsole::Quit();
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<clDrawManager> m_draw;
    std::unique_ptr<clLightControl> m_lights;
    clDemoLineRider m_rider;
};

// The part of `picture` at (x, y), cut to the picture.
stPicture CropPicture(const stPicture& picture, int x, int y, int width, int height)
{
    stPicture part(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (picture.contains(x + column, y + row)) {
                part.set(column, row, picture.at(x + column, y + row));
            }
        }
    }
    return part;
}

// The largest half size among `places` that show at least MIN_PAINTED pixels of
// `paints` in `picture`, or 0 when none does.
float LargestPainted(const stPicture& picture, const std::vector<stOnScreen>& places, const std::vector<tPaint>& paints)
{
    float largest = 0.0f;
    for (const stOnScreen& at : places) {
        if (at.half > largest && PaintedPixels(picture, at, paints) >= MIN_PAINTED) {
            largest = at.half;
        }
    }
    return largest;
}

TEST_F(RaceOnGameTreeTest, ARivalAndATrafficCarShowInTheirPaintAndTheGoalShowsTheFinish)
{
    m_harness = std::make_unique<ScreenHarness>();
    // The frame loop's draw manager and lamps, which the race's models are lit through.
    m_draw = std::make_unique<clDrawManager>();
    m_lights = std::make_unique<clLightControl>();
    ScreenHarness& h = *m_harness;
    h.setComposed(true);
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    h.work().setCourse(0);
    h.work().setBikeType(0);
    clFiber* race = seqRaceSingle(h.manager());
    ASSERT_NE(race, nullptr);
    clSeqRaceSingleProbe probe(*race);
    RaceDrawProbe draws;
    stDrawnCamera camera;
    stPicture scene;
    draws.setHook([&](const std::string& step) {
        // The race camera's view is set as the map begins.
        if (draws.steps().size() == 1 && step.rfind("map ", 0) == 0) {
            camera = stDrawnCamera::Read();
        }
        // The race scene composed onto the main screen, before the HUD is drawn over it.
        if (step == "flip") {
            scene = ReadDrawnRegion(0, 0, SCREEN_W, SCREEN_H);
        }
    });
    const std::vector<tPaint> bikePaint(TREE_BIKE_PAINT.begin(), TREE_BIKE_PAINT.end());
    const std::vector<tPaint> carPaint(TREE_CAR_PAINT.begin(), TREE_CAR_PAINT.end());

    const clWorkSpace& work = h.work();
    int started = 0;
    int goal = 0;
    int candidates = 0;
    float bestHalf = 0.0f;
    stPicture raceShot;
    stPicture raceScene;
    stPicture resultShot;
    std::vector<stProbedSprite> finish;
    while (h.manager().getMember() && h.frameNumber() < FRAME_LIMIT) {
        m_rider.ride(h.input());
        // The search ends at the first shot with both near the camera.
        const bool searching = started > 0 && goal == 0 && bestHalf < MIN_NEAR_HALF;
        const bool resultFrame = goal > 0 && h.frameNumber() + 1 == goal + RESULT_FRAME;
        const int next = h.frameNumber() + 1;
        const bool looked = searching && (next % CAMERA_READ_EVERY == 0 ||
                                          (next % SEARCH_DRAW_EVERY == 0 && BothLikelyNear(camera, probe)));
        const bool drawn = resultFrame || looked;
        h.setDrawEvery(drawn ? 1 : ScreenHarness::NEVER_DRAWN);
        draws.clear();
        h.frame();
        started = started == 0 && work.isStart() ? h.frameNumber() : started;
        goal = goal == 0 && (work.isGoal() || work.isTimeUp()) ? h.frameNumber() : goal;
        if (resultFrame) {
            resultShot = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
            finish = ProbeSprites();
        }
        if (!drawn || !searching || work.getPlayer() == nullptr) {
            continue;
        }
        // The drawn rivals and the traffic cars that stand in the window's middle part,
        // near enough to see and apart from the player's bike.
        const std::optional<stOnScreen> player = camera.project(work.getPlayer()->getPostureMatrix(), BIKE_BODY_Y);
        const auto inView = [&](const clMatrix& posture, float height, std::vector<stOnScreen>& places) {
            const std::optional<stOnScreen> at = camera.project(posture, height);
            if (at && at->half >= MIN_HALF &&
                (!player || std::hypot(at->x - player->x, at->y - player->y) > at->half + player->half)) {
                places.push_back(*at);
            }
        };
        std::vector<stOnScreen> rivals;
        std::vector<stOnScreen> cars;
        for (const std::string& step : StepsOf(draws.steps(), "rival ")) {
            inView(probe.rival(std::stoi(step.substr(6))).getPostureMatrix(), BIKE_BODY_Y, rivals);
        }
        if (!StepsOf(draws.steps(), "car ").empty()) {
            for (int k = 0; k < probe.trafficCount(); ++k) {
                inView(probe.traffic(k).getPostureMatrix(), CAR_BODY_Y, cars);
            }
        }
        if (rivals.empty() || cars.empty()) {
            continue;
        }
        // The shot: a frame whose scene (the HUD's pictures may cover them on the screen)
        // shows a rival and a car in their paint, the smaller of the two largest.
        ++candidates;
        const float half = std::min(LargestPainted(scene, rivals, bikePaint), LargestPainted(scene, cars, carPaint));
        if (half > bestHalf) {
            bestHalf = half;
            raceShot = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
            raceScene = scene;
        }
    }
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);

    ASSERT_GT(started, 0);
    ASSERT_GT(candidates, 0) << "no drawn frame had a rival and a traffic car in view";
    EXPECT_GT(bestHalf, 0.0f) << "the rival's and the traffic car's paint round their places";
    EXPECT_GE(bestHalf, MIN_NEAR_HALF) << "a rival and a traffic car near the camera at once";
    EXPECT_TRUE(KeepShot(raceShot, "race-rival-and-traffic.png"));
    EXPECT_TRUE(KeepShot(raceScene, "race-rival-and-traffic-under-the-hud.png"));

    ASSERT_GT(goal, 0);
    EXPECT_TRUE(work.isGoal()) << "the ride reached the goal before the time ran out";
    ASSERT_FALSE(resultShot.rgba.empty());
    EXPECT_TRUE(KeepShot(resultShot, "race-goal-result.png"));
    // The finish animation's picture is laid over the race: its light label and frame
    // show where its sprite lies.
    ASSERT_FALSE(finish.empty()) << "the finish is drawn";
    const stProbedSprite& picture = finish.front();
    const stPicture drawn = CropPicture(resultShot, static_cast<int>(picture.x), static_cast<int>(picture.y),
                                        static_cast<int>(picture.width), static_cast<int>(picture.height));
    EXPECT_GT(CountPixels(drawn,
                          [](const stPicture::tRGBA& p) {
                              return std::min({p[0], p[1], p[2]}) >= LIGHT;
                          }),
              MIN_LIGHT_PIXELS)
        << "image " << picture.image;
}

}  // namespace
