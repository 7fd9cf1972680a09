/*
 * Runs the title's three entry functions frame by frame and checks in which frame the fade-out
 * begins. Each test opens an entry with separate limits for the plain and the credit title, and
 * runToFadeOut() compares the recorded frames with a length worked out by Passes(). A coin, files
 * still loading or a linked partner can move that frame. The other tests follow the camera track:
 * how the position on it drives the scene's fade, what an unusable track leaves behind, and how
 * its records are read.
 */
#include "seq/title/seqTitle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/io/clCoin.h"
#include "common/seq/clSeqControl.h"
#include "race/clWorkSpace.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/HeldFileCache.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/TitleTrackWriter.h"

namespace {

// Used for both fades: the fade-in takes this many frames before the title proper begins, and the
// fade-out as many at the end.
constexpr int FADE = clSeqTitleThread::FADE_FRAMES;

// The passes of a title proper of `seconds`: the last pass finds no time left.
int Passes(float seconds)
{
    // Subtracts frame by frame in float, as a countdown does, because the rounding adds up and a
    // plain division could be one pass off. A limit of 0 gives 1, the pass that finds no time
    // left.
    int passes = 1;
    for (float t = seconds - clSeqControl::FRAME_SECONDS; t > 0.0f; t -= clSeqControl::FRAME_SECONDS) {
        ++passes;
    }
    return passes;
}

class TitleTest : public UnrasterisedScreenTest {
protected:
    // `entry` chooses the kind of title. It returns a plain fiber, and the cast is not checked, so
    // it must be a function that makes a clSeqTitleThread.
    ScreenHarness& open(clFiber* (*entry)(clFiberManager&), double title, double coin, bool link = false)
    {
        ScreenHarness& h = start({{"title", title}, {"title_coin", coin}}, link);
        h.work().setCourse(COURSE);
        m_title = static_cast<clSeqTitleThread*>(entry(h.manager()));
        return h;
    }
    // The coin object goes too, so that a cost or a coin set by one test does not reach the next.
    void TearDown() override
    {
        ScreenTest::TearDown();
        clCoin::destroy();
    }
    // Runs the title to its end; the frame in which the fade-out began (the title
    // proper's last pass), 0 when none did.
    int runToFadeOut()
    {
        m_harness->runToEnd();
        // Frame 1 is left out so that a target of 0 there, before the fade-in, is not taken for
        // the fade-out.
        const int end =
            m_harness->firstFrame([](const stScreenFrame& f) { return f.frame > 1 && f.fadeTarget == 0.0f; });
        EXPECT_EQ(m_harness->last().frame, end + FADE + 2) << "20 fade-out frames, then the slot is freed";
        return end;
    }

    static constexpr int COURSE = 2;
    clSeqTitleThread* m_title = nullptr;
};

TEST_F(TitleTest, ThePlainTitleFadesInShowsItsTimeAndFadesOut)
{
    ScreenHarness& h = open(seqTitle, 1.0, 5.0);
    ASSERT_NE(m_title, nullptr);
    EXPECT_EQ(runToFadeOut(), FADE + Passes(1.0f));
    // The records count from 0, so this is frame FADE, the last of the fade-in.
    EXPECT_FLOAT_EQ(h.records()[FADE - 1].fade, 1.0f);
    EXPECT_FLOAT_EQ(h.last().fade, 0.0f);
    EXPECT_EQ(framesOf("play 142"), std::vector<int>{FADE + clSeqTitleThread::VOICE_FRAME});
}

TEST_F(TitleTest, TheVoiceNeedsTheTwentyNinthFrameOfTheTitleProper)
{
    struct Case {
        double seconds;
        bool voice;
    };
    // With 0 seconds the title proper has a single pass and ends long before the voice is due.
    for (const Case& c : {Case{0.0, false}, Case{1.0, true}}) {
        open(seqTitle, c.seconds, 5.0);
        runToFadeOut();
        EXPECT_EQ(heard("play 142"), c.voice) << c.seconds;
        m_harness.reset();
    }
}

TEST_F(TitleTest, EachCoinRestartsTheTimeAtTheCreditTitlesLimit)
{
    ScreenHarness& h = open(seqTitle, 1.0, 2.0);
    clCoin* coin = clCoin::getInstance();
    coin->setCost(clCoin::COST_START, 4);
    // The coin falls after 30 passes, while the plain title's one second is still running.
    h.frames(FADE + 30);
    coin->addCoin(0, 1);
    // Pass 31 sees the coin and starts 2 s from there.
    EXPECT_EQ(runToFadeOut(), FADE + 30 + Passes(2.0f));
}

// Files the next screens still wait for keep the title on past its time, up to 1,200
// passes of the title proper; once they are read it ends at its next pass.
TEST_F(TitleTest, WaitingFilesHoldItAtMost1200FramesFromTheStartOfTheTitleProper)
{
    const std::string file = "data/title_hold.bin";
    std::ofstream(file) << "next screen";
    {
        HeldFileCache files;
        // The hold stands for a file that is still waiting to be read, which keeps the title on
        // past its one second.
        ASSERT_TRUE(files.hold(file, 7));
        open(seqTitle, 1.0, 1.0).setDrawEvery(10);
        // The allowance counts from the start of the title proper and is not added to the time
        // limit, so only the fade-in comes on top.
        EXPECT_EQ(runToFadeOut(), FADE + clSeqTitleThread::LOADING_ALLOWANCE);
        // The harness goes while the held cache still exists; the end of the block then removes
        // that cache before the second one is made.
        m_harness.reset();
    }
    HeldFileCache files;
    ASSERT_TRUE(files.hold(file, 7));
    ScreenHarness& h = open(seqTitle, 1.0, 1.0);
    h.setDrawEvery(10);
    h.frames(FADE + 300);
    EXPECT_TRUE(h.last().running);
    EXPECT_NE(h.last().fadeTarget, 0.0f) << "held past its time";
    files.release(1);
    // Makes sure that nothing is left to wait for, or the frame checked next would say nothing
    // about the release.
    ASSERT_EQ(files.cache().getLoadWaitCount(), 0);
    EXPECT_EQ(runToFadeOut(), FADE + 300 + 1);
}

TEST_F(TitleTest, TheCreditTitleTakesTheCoinLimit)
{
    // The plain limit is the longer one, so ending after one second shows that the credit limit
    // was used.
    open(seqCreditTitle, 5.0, 1.0);
    EXPECT_EQ(runToFadeOut(), FADE + Passes(1.0f));
}

TEST_F(TitleTest, TheCameraTrackFadesToBlackBeforeItsEndAndFromBlackAfterTheWrap)
{
    constexpr int N = 200;
    WriteTitleCameraTrack(m_dir.path(), COURSE, CirclingTrack(0.0f, 0.0f, 300.0f, N));
    ScreenHarness& h = open(seqTitle, 10.0, 10.0);
    // Each frame moves one record on, so with 200 records the fade starts after frame 139 and the
    // track is back at record 0 after frame 200.
    ASSERT_EQ(m_title->getPathCount(), N);
    // One record a frame from the first turn; the first pass has no fade until N − 61.
    h.frames(N - 61);
    EXPECT_EQ(m_title->getPathFrame(), N - 61);
    EXPECT_FLOAT_EQ(m_title->getSceneFade(), 1.0f);
    h.frame();
    EXPECT_LT(m_title->getSceneFade(), 1.0f);
    h.frames(60);
    EXPECT_EQ(m_title->getPathFrame(), 0);
    EXPECT_FALSE(m_title->isFirstPass());
    EXPECT_FLOAT_EQ(m_title->getSceneFade(), 0.0f);
    h.frame();
    EXPECT_GT(m_title->getSceneFade(), 0.0f);
    // Updated only up to record 59: it stops one step short of clear until N − 61.
    h.frames(70);
    // Frame 271 is record 71 of the second pass. The fade was last set at record 59, which gives
    // 59 / 60, and it stays there.
    EXPECT_NEAR(m_title->getSceneFade(), 59.0f / 60.0f, 1e-4f);
}

TEST_F(TitleTest, ATrackWithoutRecordsLeavesNoPathAndTheCourseCovered)
{
    struct Case {
        const char* name;
        std::vector<stLookAtData> poses;
        long long count;
    };
    const std::vector<stLookAtData> three = CirclingTrack(0.0f, 0.0f, 300.0f, 3);
    // A count of -2 is this loop's own mark for removing the file; -1 is handed to the writer and
    // leaves the count at the number of poses, here 0. The second case claims 4 records but holds
    // 3.
    for (const Case& c : {Case{"count 0", {}, -1}, Case{"shorter than its count", three, 4}, Case{"missing", {}, -2}}) {
        if (c.count == -2) {
            std::filesystem::remove(m_dir.path() / nsTitleCameraTrack::path(COURSE));
        } else {
            WriteTitleCameraTrack(m_dir.path(), COURSE, c.poses, c.count);
        }
        open(seqTitle, 1.0, 1.0);
        EXPECT_EQ(m_title->getPathCount(), 0) << c.name;
        // A scene fade of 0 keeps the course covered, while the title's own timing below is the
        // same as with a track.
        EXPECT_FLOAT_EQ(m_title->getSceneFade(), 0.0f) << c.name;
        EXPECT_EQ(runToFadeOut(), FADE + Passes(1.0f)) << c.name;
        m_harness.reset();
    }
    WriteTitleCameraTrack(m_dir.path(), COURSE, {});
    // A track without poses is its 4-byte count and nothing else.
    EXPECT_EQ(std::filesystem::file_size(m_dir.path() / nsTitleCameraTrack::path(COURSE)), 4u);
}

TEST_F(TitleTest, TrackRecordsReadAsEyeGazeAndUp)
{
    const stLookAtData pose{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};
    // Two equal records, so that reading the second one also checks the size of a record.
    WriteTitleCameraTrack(m_dir.path(), 4, {pose, pose});
    const std::vector<stLookAtData> track = nsTitleCameraTrack::read(4);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[1].eye.x, 1.0f);
    EXPECT_EQ(track[1].gaze.y, 5.0f);
    EXPECT_EQ(track[1].up.z, 9.0f);
    EXPECT_TRUE(nsTitleCameraTrack::read(5).empty());
    EXPECT_EQ(nsTitleCameraTrack::path(0), "data/camera/sy_title_camera.bin");
    EXPECT_EQ(nsTitleCameraTrack::path(-1), "");
}

TEST_F(TitleTest, TheSyncTitleWaitsForAPartnerStillInTheAttractSceneAndThenMeetsIt)
{
    ScreenHarness& h = open(seqSyncTitle, 1.0, 1.0, true);
    FakeBattle& battle = *h.battle();
    battle.connect(1);
    // The partner is still in the attract scene, so this title may not end, although its own time
    // runs out.
    battle.seat(1).setScene(clSeqTitleThread::SCENE_ATTRACT_END);
    const int titleEnd = FADE + Passes(1.0f);
    h.frames(titleEnd + 100);
    EXPECT_NE(h.last().fadeTarget, 0.0f) << "still showing past its time";
    EXPECT_EQ(battle.getScene(), clSeqTitleThread::SCENE_TITLE);
    battle.seat(1).setScene(clSeqTitleThread::SCENE_TITLE);
    h.frames(5);
    // Seeing the partner in the title scene moves this side on to the met scene, but that alone
    // does not end the title.
    EXPECT_EQ(battle.getScene(), clSeqTitleThread::SCENE_TITLE_MET);
    EXPECT_TRUE(h.last().running) << "a partner at 1 holds it";
    battle.seat(1).setScene(clSeqTitleThread::SCENE_TITLE_MET);
    const int met = h.frameNumber();
    // Once the partner reports the met scene as well, the fade-out begins in the very next frame,
    // since the time ran out long ago.
    EXPECT_EQ(runToFadeOut(), met + 1);
    EXPECT_EQ(battle.getScene(), clSeqTitleThread::SCENE_TITLE_MET);
}

}  // namespace
