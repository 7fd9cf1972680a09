#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "common/sprite/clFader.h"
#include "race/camera/clDemoCamera.h"
#include "race/camera/clRaceCamera.h"
#include "race/clAutoRun.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clGenerator.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/map/clMap.h"
#include "race/obs/ObstacleData.h"
#include "race/obs/clObstacle.h"
#include "race/obs/clObstacleManager.h"
#include "race/obs/clObstacleModel.h"
#include "race/scene/clFrameDrawObjectEf.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clAnnounce.h"
#include "race/sound/clBikeSoundManager.h"
#include "race/sound/clEnvironment.h"
#include "race_console/clCutIn.h"
#include "race_console/clRaceConsole.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "seq/util/clDrawOtherCarManager.h"

// The race camera's viewport and clip distances.
namespace nsRaceSingle {
constexpr int SCREEN_WIDTH = 1360;
constexpr int SCREEN_HEIGHT = 768;
constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 80000.0f;
}  // namespace nsRaceSingle

// The single race's private record, shared by the files of the race.
struct clSeqRaceSingleThread::stPimpl {
    // One rival with what the race keeps of it.
    struct stEnemy {
        std::unique_ptr<clBikeModel> model;
        std::unique_ptr<clEnemy> enemy;
        int runner = -1;
        int voice = -1;
        int burningCount = 0;
        bool airborne = false;
        int sector = -1;
        bool displayed = true;
        bool lookBack = true;
    };

    // One traffic-car slot with what the race keeps of it.
    struct stOtherCar {
        std::unique_ptr<clOtherCar> car;
        int sector = -1;
        bool displayed = true;
        bool lookBack = false;
        // In play: the generator has placed a car in the slot.
        bool placed() const { return car->getType() != -1; }
        // Giving way behind the player: left out of the contacts and not drawn.
        bool avoiding() const { return car->isBehind(); }
    };
    static constexpr int TRAFFIC_TYPES = 4;
    static constexpr int TRAFFIC_COLORS = 3;

    float lapStartTime = 0.0f;
    std::unique_ptr<clRaceCamera> camera;
    std::unique_ptr<clMap> map;
    std::unique_ptr<clBikeModel> model;
    std::unique_ptr<clPlayerBike> player;
    int runner = -1;
    int voice = -1;
    std::unique_ptr<clAutoRun> autoRun;
    std::vector<stEnemy> rivals;
    std::unique_ptr<clGenerator> generator;
    std::vector<stOtherCar> traffic;
    // By car type and colour (type × 3 + colour).
    std::array<std::unique_ptr<clBikeModel>, TRAFFIC_TYPES * TRAFFIC_COLORS> trafficModels;
    std::unique_ptr<clDrawOtherCarManager> trafficPool;
    std::vector<std::unique_ptr<clObstacle>> obstacles;
    std::unique_ptr<clFrameDrawObjectEf> obstacleFigure;
    std::array<std::unique_ptr<clObstacleModel>, nsObs::MODEL_NUM> obstacleModels;
    std::unique_ptr<clRaceConsole> hud;
    std::unique_ptr<clCutIn> cutIn;
    std::unique_ptr<clFader> fader;
    bool reapplyView = false;
    int burningCount = 0;
    int view = 0;
    bool airborne = false;
    const stBikeCameraData* cameraData = nullptr;
    std::unique_ptr<clDemoCamera> demoCamera;
    stVector3 cameraPos = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<clAnnounce> announce;
    std::unique_ptr<clEnvironment> environment;

    // Read once at construction.
    int course = 0;
    int bikeType = 0;
    bool singleLoop = false;
    // A normal single race holds its last rival back as the guest.
    bool hasGuest = false;
    bool lostFadeArmed = false;

    // The scene objects this race made and therefore ends.
    std::unique_ptr<clBikeSoundManager> ownSounds;
    std::unique_ptr<clCPUSetUp> ownSetUp;
    std::unique_ptr<clObstacleManager> ownObstacles;
    bool lapCreated = false;
    bool lineCreated = false;
    bool wallCreated = false;

    int rivalCount() const { return static_cast<int>(rivals.size()); }
    int trafficCount() const { return static_cast<int>(traffic.size()); }
    // The guest rival's index, or -1 in a race without one.
    int guest() const { return hasGuest ? rivalCount() - 1 : -1; }
    clCPUSetUp* setUp() const { return clCPUSetUp::getInstance(); }
    const nsSystem::nsMath::clMatrix44f playerMatrix() const
    {
        return nsSystem::nsMath::clMatrix44f::from(player->getPostureMatrix().m);
    }
};

// A rival's speed in km/h (rivals keep world units per frame) and its velocity.
float RivalKmh(const clEnemy& rival);
clVector3d RivalVelocity(const clEnemy& rival);
// The three axes of `matrix` scaled by `scale`, its translation kept.
void ScaleAxes(nsSystem::nsMath::clMatrix44f& matrix, float scale);
// A posture with its axes scaled by 0.9 and its translation kept: the drawn size of
// bikes and obstacles.
nsSystem::nsMath::clMatrix44f DrawScaled(const clMatrix& posture);
