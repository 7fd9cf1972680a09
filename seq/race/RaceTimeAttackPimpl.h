#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/fbo.h"
#include "common/sprite/clFader.h"
#include "race/camera/clDemoCamera.h"
#include "race/camera/clRaceCamera.h"
#include "race/clAutoRun.h"
#include "race/clBikeCamera.h"
#include "race/clBikeModel.h"
#include "race/clGhostManager.h"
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
#include "race_console/clRaceConsole.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"

// The time attack's private record, shared by the files of the race.
struct clSeqRaceTimeAttackThread::stPimpl {
    // One ghost: a bike fed with recorded keys and what the race keeps of it.
    struct stGhost {
        enum emKind { KIND_BEST = 0, KIND_LAP = 1 };
        std::unique_ptr<clBikeModel> model;
        std::unique_ptr<clPlayerBike> bike;
        int kind = KIND_LAP;
        int key = 0;
        int runner = -1;
        int voice = -1;
        int burningCount = 0;
        int frame = 0;
        bool airborne = false;
        bool visible = false;
        bool voiceOn = false;
    };

    float lapStartTime = 0.0f;
    std::unique_ptr<clRaceCamera> camera;
    std::unique_ptr<clMap> map;
    std::unique_ptr<clBikeModel> model;
    std::unique_ptr<clPlayerBike> player;
    int runner = -1;
    int voice = -1;
    std::unique_ptr<clAutoRun> autoRun;
    std::vector<stGhost> ghosts;
    std::vector<std::unique_ptr<clObstacle>> obstacles;
    std::array<std::unique_ptr<clObstacleModel>, nsObs::MODEL_NUM> obstacleModels;
    std::unique_ptr<clFrameDrawObjectEf> obstacleFigure;
    std::unique_ptr<clRaceConsole> hud;
    std::unique_ptr<clFader> fader;
    std::unique_ptr<clFrameBufferObject> ghostBuffer;
    bool reapplyView = false;
    int burningCount = 0;
    bool airborne = false;
    int view = 0;
    const stBikeCameraData* cameraData = nullptr;
    std::unique_ptr<clDemoCamera> demoCamera;
    std::unique_ptr<clEnvironment> environment;
    std::unique_ptr<clAnnounce> announce;

    // Read once at construction.
    int course = 0;
    int bikeType = 0;
    bool dump = false;

    // The scene objects this race made and therefore ends.
    std::unique_ptr<clBikeSoundManager> ownSounds;
    std::unique_ptr<clCPUSetUp> ownSetUp;
    std::unique_ptr<clObstacleManager> ownObstacles;
    std::unique_ptr<clGhostManager> ownGhosts;
    bool lapCreated = false;
    bool lineCreated = false;
    bool wallCreated = false;

    int ghostCount() const { return static_cast<int>(ghosts.size()); }
    stGhost& ghost(int slot) { return ghosts[static_cast<std::size_t>(slot)]; }
    const stGhost& ghost(int slot) const { return ghosts[static_cast<std::size_t>(slot)]; }
};
