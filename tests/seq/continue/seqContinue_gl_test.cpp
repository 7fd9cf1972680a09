/*
 * Follows the single-player continue frame by frame: the player's bike beside the rival's, the
 * camera's run-up, the countdown, and then either the ride-off or the kept picture. The fixture
 * writes the models and poses first, fills in the game work and the coins, and only then creates
 * the screen, which reads them as it starts. Timing is counted from the first frame, with
 * COUNTDOWN_FRAME as the frame of the first countdown pass. The synthetic poses and camera keys
 * carry values that reveal which file or which frame is in use, so the tests can read them back
 * from the stage.
 */
#include "seq/continue/seqContinue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clGraphicFrame.h"
#include "common/io/clCoin.h"
#include "race/clBikeModel.h"
#include "race/scene/clFrameCamera.h"
#include "seq/continue/ContinueStage.h"
#include "tests/seq/continue/ContinueSceneTest.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/ContinueSceneWriter.h"

namespace {

using namespace nsContinueUtil;

// The countdown's first pass: after the 10 fade frames, the zoom and the move.
constexpr int COUNTDOWN_FRAME = 10 + 160 + 1;
constexpr int WANGAN = 3;  // its rival rides a super-sports bike
constexpr int MOTARD = 4;

class ContinueTest : public ContinueSceneTest {
protected:
    // Two seconds to answer and a cost of one coin: open(1) can be taken with START, open(0) runs
    // out. The default motard differs from the rival's super-sports type, so a mix-up of the two
    // riders' poses would show.
    ScreenHarness& open(int credits, int bike = MOTARD)
    {
        ScreenHarness& h = start({{"continue_select", 2.0}});
        // These tests read the stage's state; the time-up and time-attack continues draw it.
        h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
        h.work().setCourse(WANGAN);
        h.work().setBikeType(bike);
        h.work().setBikeColor(1);
        clCoin::getInstance()->setCost(clCoin::COST_CONTINUE, 1);
        clCoin::getInstance()->addCoin(0, credits);
        m_seq = static_cast<clSeqContinueThread*>(seqContinue(h.manager()));
        return h;
    }
    const stContinueSlot& slot(int index) { return m_seq->getStage().m_slots[static_cast<std::size_t>(index)]; }

    clSeqContinueThread* m_seq = nullptr;
};

TEST_F(ContinueTest, ThePlayerStandsBesideTheRivalInTheirPosesUntilTheCountdown)
{
    ScreenHarness& h = open(0);
    ASSERT_NE(m_seq, nullptr);
    const clMatrix& rival = slot(clSeqContinueThread::RIVAL).matrix;
    // The offset is in the rival's own frame, so calcVector turns it with the rival's heading
    // before adding the rival's position.
    const stVector3 offset{-20.0f, 0.0f, -63.0f};
    stVector3 expected{};
    rival.calcVector(&expected, &offset);
    const clMatrix& player = slot(clSeqContinueThread::PLAYER).matrix;
    EXPECT_NEAR(player.m[12], expected.x, 1e-3f);
    EXPECT_NEAR(player.m[14], expected.z, 1e-3f);
    EXPECT_EQ(player.m[13], rival.m[13]);
    // The player has the rival's height and direction, since the offset has no vertical part and
    // no turn is added.
    EXPECT_EQ(player.m[0], rival.m[0]);
    // Motard is motion row 1 (Sm), super sports row 3 (Ss).
    ASSERT_NE(slot(clSeqContinueThread::PLAYER).motion, nullptr);
    // The fixture ends each motion row at a different frame, the base value plus the row number,
    // so the end alone proves which pose file was loaded: plus 1 for the player's losing pose,
    // plus 3 for the rival's winning one.
    EXPECT_EQ(slot(clSeqContinueThread::PLAYER).motion->m_end, CONTINUE_LOSE_END + 1.0f);
    EXPECT_EQ(slot(clSeqContinueThread::RIVAL).motion->m_end, CONTINUE_WIN_END + 3.0f);
    // This stops at frame 170, one short of the first pass. The poses stand still for the ten fade
    // frames and then advance 160 times, which brings the rival to 160 and so back to 100.
    h.frames(COUNTDOWN_FRAME - 1);
    EXPECT_EQ(m_seq->getStage().m_console.m_state, clMenuConsole::IDLE);
    EXPECT_FLOAT_EQ(slot(clSeqContinueThread::RIVAL).motion->m_frame, 160.0f - 60.0f) << "160 poses, looped at 160";
    EXPECT_FLOAT_EQ(slot(clSeqContinueThread::PLAYER).motion->m_frame, 0.0f) << "the loser stands until the count";
    h.frame();
    EXPECT_EQ(m_seq->getStage().m_console.m_state, clMenuConsole::COUNTING);
    EXPECT_EQ(h.soundLog().at(1), "1: loop on");
    EXPECT_EQ(h.soundLog().at(2), "1: music 13 0");
}

// The camera frame the continue camera shows: its eye taken back into the bike frame it
// follows, where the fixture's eye keys go round the bike by 0.01 radian a frame.
int CameraFrame(const clFrameCamera& camera)
{
    const clMatrix& frame = camera.getBikeMatrix();
    const stVector3& eye = camera.getEye();
    // The eye is first taken relative to the bike's position, held in elements 12 to 14.
    const float d[3] = {eye.x - frame.m[12], eye.y - frame.m[13], eye.z - frame.m[14]};
    float local[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the dot product with each of the frame's axes undoes its rotation, as the inverse
        // of a pure rotation is its transpose. It would not hold for a matrix with scaling.
        local[axis] = frame.m[axis * 4] * d[0] + frame.m[axis * 4 + 1] * d[1] + frame.m[axis * 4 + 2] * d[2];
    }
    // An angle of 0.42 gives frame 42. Rounding is needed because a float quotient such as 41.9999
    // would be cut to 41. The angles read here stay near 1.6 at most, well below the half turn
    // where atan2 would jump to negative values.
    return static_cast<int>(std::lround(std::atan2(local[0], -local[2]) / 0.01f));
}

TEST_F(ContinueTest, TheCameraZoomsOverFrames0To99AndMovesOver100To159BeforeTheCountdown)
{
    ScreenHarness& h = open(0);
    ASSERT_NE(m_seq, nullptr);
    const clFrameCamera& camera = *m_seq->getStage().m_camera;
    for (int frame = 1; frame < COUNTDOWN_FRAME; ++frame) {
        h.frame();
        // Ten fade frames held on the camera's first key (the fixture's keys start at
        // frame 1), then one camera frame a frame: the zoom on the winner over 0..99,
        // the move over 100..159.
        const int expected = frame <= 10 ? 1 : frame - 11;
        // Frame 11 gives camera frame 0, frame 110 gives 99, the last of the zoom, frame 111 gives
        // 100, the first of the move, and frame 170 gives 159.
        ASSERT_EQ(CameraFrame(camera), expected) << "frame " << frame;
        ASSERT_EQ(m_seq->getStage().m_console.m_state, clMenuConsole::IDLE) << "frame " << frame;
    }
    for (int pass = 0; pass < 3; ++pass) {
        h.frame();
        // The countdown goes on from 160 without a jump or a held frame, so the camera keeps
        // moving while the player decides.
        EXPECT_EQ(CameraFrame(camera), 160 + pass) << "countdown pass " << pass;
    }
    EXPECT_EQ(m_seq->getStage().m_console.m_state, clMenuConsole::COUNTING);
}

TEST_F(ContinueTest, APaidContinueRidesOffWithTheEngineTheFadeAndTheEndAtItsFrames)
{
    ScreenHarness& h = open(1);
    h.frames(COUNTDOWN_FRAME + 5);
    h.tapStart();
    h.frame();
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_EQ(clCoin::getInstance()->getCoin(0, false), 0);
    int engine = 0;
    int fade = 0;
    float highest = 0.0f;
    h.runUntil([&] {
        // This must come before the pose is read: once the screen has ended, its slots can no
        // longer be used.
        if (!h.last().running) {
            return true;
        }
        const float frame = slot(clSeqContinueThread::PLAYER).motion->m_frame;
        highest = std::max(highest, frame);
        // Comparing floats for equality works here because the pose advances in whole frames. If
        // 225 were stepped over, engine would stay 0 and the check on the sound would fail.
        if (frame == 225.0f && engine == 0) {
            engine = h.frameNumber();
        }
        if (frame == 230.0f && fade == 0) {
            fade = h.frameNumber();
        }
        return false;
    });
    EXPECT_EQ(framesOf("play 122"), std::vector<int>{engine});
    ASSERT_GT(fade, engine);
    // Record n holds frame n + 1. So fade - 2 is the frame before the pose reached 230, with the
    // target still at 1, and fade - 1 is that frame itself, where the target drops to 0.
    EXPECT_EQ(h.records()[static_cast<std::size_t>(fade - 2)].fadeTarget, 1.0f);
    EXPECT_EQ(h.records()[static_cast<std::size_t>(fade - 1)].fadeTarget, 0.0f);
    // The ride-off ends by its own frame marks and not by the end of the pose, which has eleven
    // frames left at 250.
    EXPECT_EQ(highest, 250.0f) << "the pose runs on to 261";
}

TEST_F(ContinueTest, AShortPoseEndsTheRideOffAtItsLastFrameAndStillFades)
{
    // Row 1 with false is the motard's losing pose, the one the player rides off with. An end at
    // 200 lies before both marks of the full ride-off, 225 for the engine and 230 for the fade.
    WriteContinuePose(m_dir.path(), 1, false, 200.0f);
    ScreenHarness& h = open(1);
    h.frames(COUNTDOWN_FRAME);
    h.tapStart();
    // The tap is read in the frame that follows, which is the first one runToEnd() plays, hence
    // the added 1.
    const int taken = h.frameNumber() + 1;
    h.runToEnd();
    EXPECT_FALSE(heard("play 122"));
    const int fade = h.firstFrame([&](const stScreenFrame& f) { return f.frame > taken && f.fadeTarget == 0.0f; });
    // More than the ten frames of the camera shift must pass, which shows that the shortened pose
    // was still played out before the fade.
    EXPECT_GT(fade, taken + 10);
    EXPECT_EQ(h.frameNumber(), fade + 10 + 2) << "ten fade frames, the end, then the slot freed";
}

// A missing pose file leaves the rider a motion without frames: nothing to ride off.
TEST_F(ContinueTest, WithoutAPoseThereIsNoRideOffAndTheFadeFollowsAtOnce)
{
    // The motard's lose pose.
    ASSERT_TRUE(std::filesystem::remove(m_dir.path() / "data/motion" / nsContinueUtil::PATH_DATA[1][1]));
    ScreenHarness& h = open(1);
    ASSERT_NE(slot(clSeqContinueThread::PLAYER).motion, nullptr);
    // The motion object exists but ends at frame 0, so the code that rides off must cope with an
    // empty pose and not with a null pointer.
    ASSERT_EQ(slot(clSeqContinueThread::PLAYER).motion->m_end, 0.0f);
    h.frames(COUNTDOWN_FRAME);
    h.tapStart();
    const int taken = h.frameNumber() + 1;
    h.runToEnd();
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_FALSE(heard("play 122"));
    const int fade = h.firstFrame([&](const stScreenFrame& f) { return f.frame > taken && f.fadeTarget == 0.0f; });
    EXPECT_LE(fade, taken + 10 + 2) << "only the camera's 10-frame shift before the fade";
    EXPECT_EQ(h.frameNumber(), fade + 10 + 2) << "ten fade frames, the end, then the slot freed";
}

// A bike type outside 0..4 stands and poses as the nearest type, through to the end.
TEST_F(ContinueTest, ABikeTypeOutOfRangePosesAsTheNearestType)
{
    struct Case {
        int bike;
        int type;
    };
    for (const Case& c : {Case{-1, 0}, Case{9, MOTARD}}) {
        ScreenHarness& h = open(0, c.bike);
        ASSERT_NE(m_seq, nullptr);
        EXPECT_EQ(slot(clSeqContinueThread::PLAYER).bikeType, c.type) << c.bike;
        ASSERT_NE(slot(clSeqContinueThread::PLAYER).motion, nullptr) << c.bike;
        // FROM_BIKE_TYPE turns the bike type into the motion row that the fixture added to the end
        // frame. For 9, taken as type 4, the row is 1 and the expected end is the base value plus
        // 1.
        EXPECT_EQ(slot(clSeqContinueThread::PLAYER).motion->m_end,
                  CONTINUE_LOSE_END + static_cast<float>(FROM_BIKE_TYPE[c.type]))
            << c.bike;
        h.runToEnd();
        EXPECT_FALSE(h.work().isContinue()) << c.bike;
        // TearDown runs once after the whole loop, so each round clears its own screen and coin
        // store, the screen first.
        m_harness.reset();
        clCoin::destroy();
    }
}

TEST_F(ContinueTest, ADeclinedContinueKeepsTheLastPictureOnceTheMusicEnds)
{
    ScreenHarness& h = open(0);
    h.runToEnd();
    EXPECT_FALSE(h.work().isContinue());
    EXPECT_TRUE(heard("play 133"));
    // A declined continue leaves the graphic frame stopped, which is what keeps the last picture
    // on the display.
    EXPECT_TRUE(clGraphicFrame::getInstance()->isStopped());
}

}  // namespace
