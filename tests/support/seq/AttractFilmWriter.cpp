#include "tests/support/seq/AttractFilmWriter.h"

#include "race/scene/clScene.h"
#include "seq/attract/seqAttract.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/seq/StillAnimation.h"

namespace {

constexpr int STILL_FRAMES = 60;
// The pause decoration and the title, each one picture of its own.
constexpr int PAUSE_PICTURE = 513;
constexpr int TITLE_PICTURE = 514;
// The cut-ins' pictures, one for each of the five.
constexpr int CUTIN_PICTURE[5] = {26, 27, 28, 29, 30};
constexpr const char* EYE = "data/demo/film_eye.bin";
constexpr const char* GAZE = "data/demo/film_gaze.bin";
constexpr const char* PROJECTION = "data/demo/film_proj.bin";

}  // namespace

void WriteAttractFilmFiles(const std::filesystem::path& root)
{
    for (int row = 0; row < clSeqAttract::MOTION_NUM; ++row) {
        WriteMotionFile(root, clSeqAttract::motionDataList[row].file,
                        RiderFixtureMotion(ATTRACT_MOTION_END + static_cast<float>(row)));
    }
    WriteModelFile(root, clSeqAttract::RIDER_MODEL, RiderFixtureModel());
    WriteStillAnimation(root, clSeqAttract::PAUSE_ANIME, STILL_FRAMES, {PAUSE_PICTURE});
    WriteStillAnimation(root, clSeqAttract::TITLE_ANIME, STILL_FRAMES, {TITLE_PICTURE});
    for (int picture = 0; picture < 5; ++picture) {
        WriteStillAnimation(root, clScene::animID[picture], STILL_FRAMES, {CUTIN_PICTURE[picture]});
    }
}

void WriteFilmCamera(const std::filesystem::path& root, int lastFrame)
{
    WriteCameraKeyFile(root, EYE, StraightKeys(1, lastFrame, {1, 0.0f, 6.0f, -30.0f}, 0.0f, 0.0f));
    WriteCameraKeyFile(root, GAZE, StraightKeys(1, lastFrame, {1, 0.0f, 2.0f, 0.0f}, 0.0f, 0.0f));
    WriteProjectionKeyFile(root, PROJECTION, {{1, 40.0f}, {lastFrame, 40.0f}});
}

stAttractSceneFixture FilmScene(int end, const std::vector<int>& bikeTypes)
{
    stAttractSceneFixture scene;
    scene.startFrame = 1;
    scene.endFrame = end;
    scene.cameraPos = EYE;
    scene.gaze = GAZE;
    scene.projection = PROJECTION;
    scene.activeFlag = 1;
    for (int type : bikeTypes) {
        scene.bikes.push_back({type, true, "nofile"});
    }
    return scene;
}
