/*
 * Checks the text and binary files that carry start frames, tutorial scene lengths and camera
 * poses. Two tests compare generated text alone; the others write real files and read them back
 * through the title's own readers. File paths are relative, so each of those tests holds a
 * temporary working folder for its whole length. The writers make no folders themselves, which the
 * last test relies on to make them fail.
 */
#include "tools/GhostRecordFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/RecorderScriptWriter.h"

namespace {

using nsGhostRecordFiles::tCourseFrames;

// Poses differ by index so that a lost or swapped record shows: record 2 has its eye at (2, 2.5,
// -2) and looks at (3, 0, 3).
std::vector<stLookAtData> Track(int records)
{
    std::vector<stLookAtData> track;
    for (int i = 0; i < records; ++i) {
        const float f = static_cast<float>(i);
        track.push_back({{f, 2.5f, -f}, {f + 1.0f, 0.0f, 3.0f}, {0.0f, 1.0f, 0.0f}});
    }
    return track;
}

}  // namespace

TEST(GhostRecordFiles, StartFramesAreOneLinePerCourse)
{
    EXPECT_EQ(TextLines(nsGhostRecordFiles::startFrameText({120, 0, 0, 3000, 75})),
              (std::vector<std::string>{"startFrame = {", "  120,", "  0,", "  0,", "  3000,", "  75,", "}"}));
}

TEST(GhostRecordFiles, TutorialScenesAreDefines)
{
    // The number in each name is the value's position from zero, so the fourth value, 309, becomes
    // DEF_SCENE3_FRAME; a zero still gets its line.
    EXPECT_EQ(TextLines(nsGhostRecordFiles::tutorialSceneText({30, 60, 1, 309, 0})),
              (std::vector<std::string>{"#define DEF_SCENE0_FRAME 30", "#define DEF_SCENE1_FRAME 60",
                                        "#define DEF_SCENE2_FRAME 1", "#define DEF_SCENE3_FRAME 309",
                                        "#define DEF_SCENE4_FRAME 0"}));
}

// The frames the title reads are the frames the recorder reads, and written back they
// read the same; scripts that do not answer give nothing to write back.
TEST(GhostRecordFiles, StartFramesReadBackAsWritten)
{
    TempWorkDir work;
    WriteTitleScripts(work.path(), {120, 0, 0, 3000, 75});
    const std::optional<tCourseFrames> read = nsGhostRecordFiles::readStartFrames();
    // An assertion that ends the test here, since dereferencing an empty optional below would be
    // undefined.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (tCourseFrames{120, 0, 0, 3000, 75}));

    ASSERT_TRUE(nsGhostRecordFiles::writeStartFrames({1, 2, 3, 4, 5}));
    EXPECT_EQ(nsGhostRecordFiles::readStartFrames(), (tCourseFrames{1, 2, 3, 4, 5}));

    struct Case {
        const char* script;
        const char* text;
    };
    // The first text does not parse, the second parses but raises an error when called, and the
    // third leaves the table unclosed.
    for (const Case& c : {Case{nsGhostRecordFiles::TITLE_SCRIPT, "function getFrameData(c) return (end\n"},
                          Case{nsGhostRecordFiles::TITLE_SCRIPT, "function getFrameData(c) error('no') end\n"},
                          Case{nsGhostRecordFiles::START_FRAME_SCRIPT, "startFrame = {\n"}}) {
        // Good scripts are put back each round, so only the one this case overwrites is broken.
        WriteTitleScripts(work.path(), {120, 0, 0, 3000, 75});
        WriteDataFile(work.path().string(), c.script, c.text);
        EXPECT_FALSE(nsGhostRecordFiles::readStartFrames().has_value()) << c.script << ": " << c.text;
    }
}

// A camera file is the count and 36-byte records, and the title reads back the poses.
TEST(GhostRecordFiles, CameraTrackReadsBackAsRecorded)
{
    TempWorkDir work;
    std::filesystem::create_directories("data/camera");
    const std::vector<stLookAtData> track = Track(3);
    ASSERT_TRUE(nsGhostRecordFiles::writeCameraTrack(3, track));
    const std::string bytes = FileText("data/camera/wg_title_camera.bin");
    ASSERT_EQ(bytes.size(), 4u + 3u * 36u);
    // The explicit length keeps the zero bytes, which would otherwise end the string after the
    // first byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\0\0\0", 4));
    float eyeY = 0.0f;
    // Skips the 4-byte count, one whole record and one float, landing on the second record's eye
    // height at byte 44.
    std::memcpy(&eyeY, bytes.data() + 4 + 36 + 4, 4);
    EXPECT_EQ(eyeY, 2.5f);
    const std::vector<stLookAtData> read = nsTitleCameraTrack::read(3);
    ASSERT_EQ(read.size(), track.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].eye.x, track[i].eye.x) << i;
        EXPECT_EQ(read[i].gaze.x, track[i].gaze.x) << i;
        EXPECT_EQ(read[i].up.y, track[i].up.y) << i;
    }
    // The folder exists here, so the refusal comes from the number: courses run from 0 to 4.
    EXPECT_FALSE(nsGhostRecordFiles::writeCameraTrack(5, track));
}

// A file that cannot be made leaves nothing behind and says so, in its result and in
// the log.
TEST(GhostRecordFiles, AMissingFolderWritesNothing)
{
    TempWorkDir work;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(nsGhostRecordFiles::writeCameraTrack(0, Track(1)));
    EXPECT_FALSE(nsGhostRecordFiles::writeStartFrames({}));
    EXPECT_FALSE(nsGhostRecordFiles::writeTutorialScenes({}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "nsGhostRecordFiles - could not write " + nsTitleCameraTrack::path(0) +
                  "\nnsGhostRecordFiles - could not write data/lua/title_data.lua"
                  "\nnsGhostRecordFiles - could not write data/tutorial_scene_def.dat\n");
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
}
