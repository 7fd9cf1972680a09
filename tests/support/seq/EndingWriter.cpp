/*
 * Builds the ending's scenes, motions and staff roll as fixtures on disk. AddEndingScenes writes
 * the key and motion files but leaves the scenes in the caller's script; they reach the disk when
 * WriteAttractScript stores that script, which WriteEndingScenes and
 * WriteTreeAttractAndEndingScenes do as their last step. WriteStaffRoll stands apart and can be
 * called on its own.
 */
#include "tests/support/seq/EndingWriter.h"

#include <string>
#include <vector>

#include "seq/ending/seqEnding.h"
#include "seq/ending/seqStaffRoll.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/seq/StillAnimation.h"

void AddEndingScenes(const std::filesystem::path& root, stAttractScriptFixture& script, int frames, int bikes,
                     int message)
{
    for (int number = 12; number <= 15; ++number) {
        stAttractSceneFixture scene;
        scene.startFrame = 1;
        scene.endFrame = frames;
        scene.cameraPos = "data/demo/ending_eye.bin";
        scene.gaze = "data/demo/ending_gaze.bin";
        scene.activeFlag = 1;
        for (int i = 0; i < bikes; ++i) {
            const std::string file = "data/demo/ending_bike" + std::to_string(i) + ".bin";
            // The file name depends on the bike's index alone, so the four scenes share these
            // files and each pass writes the same keys again. Bike 1 starts at x 10, ten units
            // beside bike 0.
            WriteFrameBikeFile(root, file,
                               StraightKeys(1, frames, {1, 10.0f * static_cast<float>(i), 0.0f, 0.0f}, 0.0f, 1.0f), {});
            scene.bikes.push_back({0, true, file});
        }
        // The action is meant for the first bike, so a scene without bikes gets none.
        if (bikes > 0) {
            scene.actions.push_back({2, 0, 1});
        }
        // A negative message, the default, leaves the cut-in out; 0 is a valid message number.
        if (number == 12 && message >= 0) {
            scene.messages.push_back({2, message, 1});
        }
        // A scene the script already holds under this number is replaced.
        script.scenes[number] = scene;
    }
    WriteCameraKeyFile(root, "data/demo/ending_eye.bin",
                       StraightKeys(1, frames, {1, 0.0f, 30.0f, -100.0f}, 0.0f, 1.0f));
    WriteCameraKeyFile(root, "data/demo/ending_gaze.bin", StraightKeys(1, frames, {1, 0.0f, 5.0f, 0.0f}, 0.0f, 1.0f));
    for (int course = 0; course < 5; ++course) {
        WriteMotionFile(root, clSeqEndingThread::motionFilePath[course],
                        RiderFixtureMotion(ENDING_MOTION_END + static_cast<float>(course)));
    }
}

void WriteEndingScenes(const std::filesystem::path& root, int frames, int bikes, int message)
{
    stAttractScriptFixture script;
    AddEndingScenes(root, script, frames, bikes, message);
    WriteAttractScript(root, script);
}

void WriteTreeAttractAndEndingScenes(const std::filesystem::path& root)
{
    stAttractScriptFixture script;
    // The film has to come first: this assignment replaces the script's scenes and would drop
    // ending scenes added before it.
    script.scenes = TreeAttractFilm();
    AddEndingScenes(root, script, TREE_ENDING_FRAMES, TREE_ENDING_BIKES);
    WriteAttractScript(root, script);
}

void WriteStaffRoll(const std::filesystem::path& root, int rollFrames, int backgroundFrames)
{
    const std::vector<int> roll(std::begin(clSeqStaffRollThread::StaffRollImageID),
                                std::end(clSeqStaffRollThread::StaffRollImageID));
    WriteStillAnimation(root, clSeqStaffRollThread::OVERLAY_ANIME, 30, {1000});
    WriteStillAnimation(root, clSeqStaffRollThread::ROLL_ANIME, rollFrames, roll);
    WriteStillAnimation(root, clSeqStaffRollThread::BACKGROUND_ANIME, backgroundFrames, {331});
    std::vector<int> pictures(std::begin(clSeqStaffRollThread::ReplaceImageID),
                              std::end(clSeqStaffRollThread::ReplaceImageID));
    // Both replacement tables go into one list; an id found in both would just have its picture
    // written twice.
    pictures.insert(pictures.end(), std::begin(clSeqStaffRollThread::ReplaceBikeImageID),
                    std::end(clSeqStaffRollThread::ReplaceBikeImageID));
    for (int id : pictures) {
        WriteImagePicture(root.string(), id, LabelledPicture(id));
    }
}
