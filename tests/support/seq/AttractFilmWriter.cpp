/*
 * Writes the data an attract film reads and builds the fixtures that refer to it. WriteFilmCamera
 * stores its keys under fixed relative paths, and FilmScene names the same paths, so both must be
 * used with one root before the scene plays. FilmBikeAhead writes a key file and returns the
 * fixture to put into a scene's bike list. The film's own files and the lamp take their paths and
 * ids mostly from the program's tables.
 */
#include "tests/support/seq/AttractFilmWriter.h"

#include <string>

#include "effect/clCourseLightManager.h"
#include "race/scene/clScene.h"
#include "seq/attract/seqAttract.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/effect/CourseLightTreeWriter.h"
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
constexpr const char* TURNED_GAZE = "data/demo/film_gaze_turned.bin";
constexpr const char* PROJECTION = "data/demo/film_proj.bin";

}  // namespace

void WriteAttractFilmFiles(const std::filesystem::path& root)
{
    for (int row = 0; row < clSeqAttract::MOTION_NUM; ++row) {
        // Row 2 ends at frame 62, for example, so no two rows share a length.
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
    // The eye stays at z -30. The usual gaze at z 0 looks along +z, while a target at z -60 lies
    // behind the eye and turns the view round.
    WriteCameraKeyFile(root, TURNED_GAZE, StraightKeys(1, lastFrame, {1, 0.0f, 2.0f, -60.0f}, 0.0f, 0.0f));
    WriteProjectionKeyFile(root, PROJECTION, {{1, 40.0f}, {lastFrame, 40.0f}});
}

stAttractSceneFixture FilmScene(int end, const std::vector<int>& bikeTypes, bool turned)
{
    stAttractSceneFixture scene;
    scene.startFrame = 1;
    scene.endFrame = end;
    scene.cameraPos = EYE;
    scene.gaze = turned ? TURNED_GAZE : GAZE;
    scene.projection = PROJECTION;
    scene.activeFlag = 1;
    for (int type : bikeTypes) {
        scene.bikes.push_back({type, true, "nofile"});
    }
    return scene;
}

stAttractBikeFixture FilmBikeAhead(const std::filesystem::path& root, int type, float ahead, int lastFrame)
{
    // The name depends on the type alone, so bikes at different distances under one root need
    // different types.
    const std::string file = "data/demo/film_bike_" + std::to_string(type) + ".bin";
    WriteFrameBikeFile(root, file, StraightKeys(1, lastFrame, {1, 0.0f, 0.0f, ahead}, 0.0f, 0.0f), {});
    return {type, true, file};
}

void WriteFilmLamp(const std::filesystem::path& root, const std::array<float, 3>& at)
{
    WriteCourseLightTree(root);
    const clCourseLightManager::stLightData& lamps = clCourseLightManager::LightData[0];
    // Model 0 carries the one lamp, under the first node name of the course's table; the remaining
    // models get an empty node list, so that they exist but add no lamp.
    for (int i = 0; i < lamps.modelCount; ++i) {
        WriteModelFile(
            root, lamps.models[i],
            LampNodeModel(i == 0 ? std::vector<stLampNode>{{lamps.nodes[0].name, at}} : std::vector<stLampNode>{}));
    }
}
