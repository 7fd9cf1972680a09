#include "tools/clGhostRecording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/RecorderScriptWriter.h"

namespace {

using nsGhostRecordFiles::tCourseFrames;
using nsGhostRecordFiles::tSceneFrames;

const tCourseFrames OLD_FRAMES = {120, 0, 0, 3000, 75};

// Runs `frames` passes with the mark pressed on the given frames (counted from 1) and
// the end button on `ends`; the pass that ended the ride, 0 when none did.
int Ride(clGhostRecording& recording, int frames, const std::set<int>& marks, const std::set<int>& ends = {})
{
    for (int n = 1; n <= frames; ++n) {
        if (recording.frame(marks.count(n) > 0, ends.count(n) > 0)) {
            return n;
        }
    }
    return 0;
}

stLookAtData Pose(float x) { return {{x, 1.0f, 2.0f}, {x, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}; }

class GhostRecordingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTitleScripts(m_work.path(), OLD_FRAMES);
        std::filesystem::create_directories("data/camera");
        m_old_frames = FileText(nsGhostRecordFiles::START_FRAME_SCRIPT);
    }

    TempWorkDir m_work;
    std::string m_old_frames;
};

}  // namespace

// Presses on frames 30, 90, 91, 400 and 450 store the frames between them; the sixth
// ends the ride.
TEST(GhostRecording, TutorialMarksMeasureTheScenes)
{
    clGhostRecording recording(clGhostRecording::MODE_TUTORIAL, 0, std::nullopt);
    EXPECT_EQ(Ride(recording, 1000, {30, 90, 91, 400, 450, 520}), 520);
    EXPECT_EQ(recording.getSceneFrames(), (tSceneFrames{30, 60, 1, 309, 50}));

    clGhostRecording few(clGhostRecording::MODE_TUTORIAL, 0, std::nullopt);
    EXPECT_EQ(Ride(few, 500, {30, 90}, {100}), 0);
    EXPECT_EQ(few.getSceneFrames(), (tSceneFrames{30, 60, 0, 0, 0}));
    EXPECT_FALSE(few.isCapturing());
}

// The first mark stores the ridden course's start frame and starts the capture; later
// marks do nothing, and the end button works only after the mark.
TEST(GhostRecording, TitleMarkStartsTheCaptureOnce)
{
    clGhostRecording recording(clGhostRecording::MODE_TITLE, 3, OLD_FRAMES);
    recording.capture(Pose(1.0f));
    EXPECT_EQ(Ride(recording, 40, {}, {10}), 0);
    EXPECT_EQ(Ride(recording, 30, {20, 25}), 0);
    EXPECT_TRUE(recording.isCapturing());
    EXPECT_EQ(recording.getStartFrames(), (tCourseFrames{120, 0, 0, 60, 75}));
    recording.capture(Pose(2.0f));
    EXPECT_EQ(Ride(recording, 10, {}, {4}), 4);
    ASSERT_EQ(recording.getTrack().size(), 1u);
    EXPECT_EQ(recording.getTrack()[0].eye.x, 2.0f);
}

// A finished title ride replaces its course's start frame and camera track only.
TEST_F(GhostRecordingFiles, AFinishedTitleRideWritesItsCourse)
{
    clGhostRecording recording(clGhostRecording::MODE_TITLE, 4, nsGhostRecordFiles::readStartFrames());
    Ride(recording, 200, {200});
    recording.capture(Pose(5.0f));
    recording.capture(Pose(6.0f));
    recording.finish();
    recording.writeFiles();
    EXPECT_EQ(TextLines(FileText(nsGhostRecordFiles::START_FRAME_SCRIPT)),
              (std::vector<std::string>{"startFrame = {", "  120,", "  0,", "  0,", "  3000,", "  200,", "}"}));
    const std::vector<stLookAtData> track = nsTitleCameraTrack::read(4);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[1].eye.x, 6.0f);
    EXPECT_FALSE(std::filesystem::exists(nsTitleCameraTrack::path(3)));
}

// A killed ride, a title ride without its mark and unread start frames leave the files
// as they were.
TEST_F(GhostRecordingFiles, NothingIsWrittenOverGoodDataByAnEmptyOrAbortedRide)
{
    const std::vector<stLookAtData> old = {Pose(9.0f)};
    ASSERT_TRUE(nsGhostRecordFiles::writeCameraTrack(0, old));
    ASSERT_TRUE(nsGhostRecordFiles::writeTutorialScenes({1, 2, 3, 4, 5}));
    const std::string oldTrack = FileText(nsTitleCameraTrack::path(0));
    const std::string oldScenes = FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE);

    clGhostRecording killed(clGhostRecording::MODE_TITLE, 0, OLD_FRAMES);
    Ride(killed, 50, {10});
    killed.capture(Pose(1.0f));
    killed.writeFiles();

    clGhostRecording unmarked(clGhostRecording::MODE_TITLE, 0, OLD_FRAMES);
    Ride(unmarked, 50, {}, {20});
    unmarked.finish();
    unmarked.writeFiles();

    clGhostRecording killedTutorial(clGhostRecording::MODE_TUTORIAL, 0, std::nullopt);
    Ride(killedTutorial, 50, {10, 20});
    killedTutorial.writeFiles();

    EXPECT_EQ(FileText(nsGhostRecordFiles::START_FRAME_SCRIPT), m_old_frames);
    EXPECT_EQ(FileText(nsTitleCameraTrack::path(0)), oldTrack);
    EXPECT_EQ(FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE), oldScenes);

    clGhostRecording unread(clGhostRecording::MODE_TITLE, 0, std::nullopt);
    Ride(unread, 50, {10});
    unread.capture(Pose(3.0f));
    unread.finish();
    unread.writeFiles();
    EXPECT_EQ(FileText(nsGhostRecordFiles::START_FRAME_SCRIPT), m_old_frames);
    ASSERT_EQ(nsTitleCameraTrack::read(0).size(), 1u);
    EXPECT_EQ(nsTitleCameraTrack::read(0)[0].eye.x, 3.0f);

    clGhostRecording tutorial(clGhostRecording::MODE_TUTORIAL, 0, std::nullopt);
    Ride(tutorial, 500, {30, 90, 91, 400});
    tutorial.finish();
    tutorial.writeFiles();
    EXPECT_EQ(TextLines(FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE))[0], "#define DEF_SCENE0_FRAME 30");
    EXPECT_EQ(TextLines(FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE))[4], "#define DEF_SCENE4_FRAME 0");
}
