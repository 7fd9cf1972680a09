// The title and tutorial recorder through its entries on the race console's data tree,
// run frame by frame as the frame loop runs it, with the marks pressed by the test.
#include "tools/clSeqGhostRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/seq/clFiberManager.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "seq/title/TitleCameraTrack.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/RecorderScriptWriter.h"
#include "tests/support/tools/ToolSceneFolder.h"
#include "tools/GhostRecordFiles.h"
#include "tools/clGhostRecording.h"

namespace {

constexpr int MARK = 0x1;
constexpr int END = 0x100;
constexpr int FRAME_LIMIT = 400;
const nsGhostRecordFiles::tCourseFrames OLD_FRAMES = {120, 0, 0, 3000, 75};

class SeqGhostRecordTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
        WriteTitleScripts(m_dir.path(), OLD_FRAMES);
        std::filesystem::create_directories("data/camera");
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        m_harness->setDrawEvery(4);
        m_harness->work().setGameMode(GAME_MODE_TIME_ATTACK);
        m_harness->work().setCourse(2);
        m_harness->work().setBikeType(1);
    }
    void TearDown() override { m_harness.reset(); }

    // The files a recording may write, as they are now.
    std::string files() const
    {
        std::string all;
        for (const std::string& path :
             {std::string(nsGhostRecordFiles::START_FRAME_SCRIPT), std::string(nsGhostRecordFiles::TUTORIAL_SCENE_FILE),
              nsTitleCameraTrack::path(0), nsTitleCameraTrack::path(2), std::string("save0/ghost/gh_tutorial.bin")}) {
            all += path + ":" + FileText(path) + "|";
        }
        return all;
    }

    // Runs the scene from `factory` with the buttons tapped on the given frames (counted
    // from the scene's first), killing it after `killAt` frames when that is above 0;
    // the frames it ran.
    int ride(clFiber* (*factory)(clFiberManager&), const std::map<int, int>& taps, int killAt = 0)
    {
        ScreenHarness& h = *m_harness;
        EXPECT_NE(factory(h.manager()), nullptr);
        int n = 0;
        while (h.manager().getMember() && n < FRAME_LIMIT) {
            n += 1;
            if (n == killAt) {
                h.manager().killAll();
                h.runToEnd(5);
                break;
            }
            h.input().setAccel(0.6f);
            if (const auto tap = taps.find(n); tap != taps.end()) {
                h.tap(tap->second);
            }
            h.frame();
        }
        return n;
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
};

}  // namespace

// The title mark sets the ridden course's start frame, the other four kept, and the
// camera poses drawn from it on become the course's track; a press of the end button
// before the mark does nothing.
TEST_F(SeqGhostRecordTest, TitleRideRecordsItsCourseFromTheMark)
{
    m_harness->setDrawEvery(1);
    const int frames = ride(seqGhostRecordTitle, {{3, END}, {10, MARK}, {13, MARK}, {15, END}});
    EXPECT_FALSE(m_harness->manager().getMember());
    EXPECT_LT(frames, FRAME_LIMIT);
    const std::optional<nsGhostRecordFiles::tCourseFrames> read = nsGhostRecordFiles::readStartFrames();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)[0], 120);
    EXPECT_EQ((*read)[3], 3000);
    EXPECT_GE((*read)[2], 8);
    EXPECT_LE((*read)[2], 10);
    // From the mark's frame to the end button's, then the fade-out's 20 frames.
    const std::vector<stLookAtData> track = nsTitleCameraTrack::read(2);
    EXPECT_GE(track.size(), 25u);
    EXPECT_LE(track.size(), 27u);
    EXPECT_FALSE(std::filesystem::exists(nsTitleCameraTrack::path(0)));
    EXPECT_EQ(m_harness->work().getCourse().getIndex(), 2);
}

// Six marks (a tap is a new press only after a frame released): five scene lengths and the end of the ride, which
// leaves the tutorial's ghost, on course 0.
TEST_F(SeqGhostRecordTest, TutorialMarksMeasureTheScenesAndTheSixthEndsTheRide)
{
    ride(seqGhostRecordTutorial, {{30, MARK}, {90, MARK}, {92, MARK}, {120, MARK}, {125, MARK}, {130, MARK}});
    EXPECT_FALSE(m_harness->manager().getMember());
    EXPECT_EQ(TextLines(FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE)),
              (std::vector<std::string>{"#define DEF_SCENE0_FRAME 30", "#define DEF_SCENE1_FRAME 60",
                                        "#define DEF_SCENE2_FRAME 2", "#define DEF_SCENE3_FRAME 28",
                                        "#define DEF_SCENE4_FRAME 5"}));
    EXPECT_TRUE(std::filesystem::exists(std::string("save0/ghost/") + clGhostManager::TUTORIAL_GHOST));
    EXPECT_EQ(m_harness->work().getCourse().getIndex(), 0);
    EXPECT_EQ(FileText(nsGhostRecordFiles::START_FRAME_SCRIPT), nsGhostRecordFiles::startFrameText(OLD_FRAMES));
}

// A ride killed on the way, marked or not, and a title ride without its mark leave every
// file as it was.
TEST_F(SeqGhostRecordTest, AKilledOrUnmarkedRideLeavesTheFilesAsTheyWere)
{
    ASSERT_TRUE(nsGhostRecordFiles::writeCameraTrack(2, {{{1, 2, 3}, {4, 5, 6}, {0, 1, 0}}}));
    ASSERT_TRUE(nsGhostRecordFiles::writeTutorialScenes({1, 2, 3, 4, 5}));
    const std::string before = files();
    struct Case {
        clFiber* (*factory)(clFiberManager&);
        std::map<int, int> taps;
    };
    for (const Case& c : {Case{seqGhostRecordTitle, {{10, MARK}}}, Case{seqGhostRecordTitle, {{10, END}}},
                          Case{seqGhostRecordTutorial, {{10, MARK}, {12, MARK}}}}) {
        ride(c.factory, c.taps, 30);
        EXPECT_FALSE(m_harness->manager().getMember());
        EXPECT_EQ(files(), before) << c.taps.begin()->second;
    }
}
