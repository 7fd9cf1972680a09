/*
 * Runs the continue that follows a linked battle, with one bike slot per seat, and follows it from
 * the line-up through the answer to the closing fade. The fixture links the battle and pays in the
 * credits before it creates the screen, then reads the stage through the screen object it keeps.
 * The line-up is checked as soon as the screen exists. The later tests tap START at a chosen frame
 * and judge the ride-off by the riders' pose frames, which decide when the bikes leave and when
 * the fade begins.
 */
#include "seq/continue/seqContinueTimeUp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/draw/clDrawMotion.h"
#include "common/io/clCoin.h"
#include "race/clBikeModel.h"
#include "seq/continue/ContinueStage.h"
#include "tests/seq/continue/ContinueSceneTest.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/ContinueSceneWriter.h"

namespace {

using namespace nsContinueUtil;

constexpr int COURSE = 1;

class TimeUpContinueTest : public ContinueSceneTest {
protected:
    // This cabinet at `own`; the seats in `members` take part in the battle.
    ScreenHarness& open(int own, const std::vector<int>& members, int credits, double seconds = 2.0)
    {
        ScreenHarness& h = startLinked(COURSE, own, members, credits, seconds);
        m_seq = static_cast<clSeqContinueTimeUp*>(seqContinueTimeUp(h.manager()));
        return h;
    }
    // Slots are indexed by seat number and not by place in the line-up, so slot(2) is the own bike
    // when this cabinet sits at 2.
    const stContinueSlot& slot(int seat) { return m_seq->getStage().m_slots[static_cast<std::size_t>(seat)]; }

    clSeqContinueTimeUp* m_seq = nullptr;
};

TEST_F(TimeUpContinueTest, TheOwnSeatStandsInFrontAndTheOthersInSeatOrderBehind)
{
    ScreenHarness& h = open(2, {0, 2}, 0);
    ASSERT_NE(m_seq, nullptr);
    const clMatrix reference = clContinueStage::ContinueFrame();
    // The heading is read back from the reference matrix, because the turns in the table are
    // relative to it.
    const float heading = std::atan2(reference.m[8], reference.m[0]);
    struct Case {
        int seat;
        stVector3 offset;
        float turn;
    };
    // With the own seat at 2, seat 2 gets the front place and seats 0, 1 and 3 fill the three
    // places behind in rising order. Their turns are -60, -10 and 30 degrees in radians. Seats 1
    // and 3 did not take part in the battle but still get a place.
    for (const Case& c :
         {Case{2, {-25.0f, 0.0f, -63.0f}, 0.0f}, Case{0, {10.0f, 0.0f, -20.0f}, -1.0471976f},
          Case{1, {-10.0f, 0.0f, -55.0f}, -0.17453292f}, Case{3, {-50.0f, 0.0f, -40.0f}, 0.52359879f}}) {
        stVector3 at{};
        // The offset is carried through the reference frame first, so the expected position
        // follows the stage wherever that frame lies on the course.
        reference.calcVector(&at, &c.offset);
        EXPECT_NEAR(slot(c.seat).matrix.m[12], at.x, 1e-3f) << c.seat;
        EXPECT_NEAR(slot(c.seat).matrix.m[14], at.z, 1e-3f) << c.seat;
        EXPECT_NEAR(slot(c.seat).matrix.m[0], std::cos(heading + c.turn), 1e-5f) << c.seat;
    }
    EXPECT_EQ(m_seq->getStage().m_console.m_makers.m_list.size(), 2u) << "labels for the battle's seats only";
    // The two seats outside the battle show colour 3, while the fixture gave the members colour 1,
    // so the colour tells the filled-in bikes from the real ones.
    EXPECT_EQ(slot(1).model->getColor(), 3);
    EXPECT_EQ(slot(3).model->getColor(), 3);
    EXPECT_FALSE(slot(1).present);
    EXPECT_EQ(h.battle()->getScene(), clSeqContinueTimeUp::SCENE_SHOWN);
}

TEST_F(TimeUpContinueTest, AloneThePaidContinueLetsTheThreeCpuBikesRideOffAfterTheShift)
{
    ScreenHarness& h = open(0, {0}, 1);
    EXPECT_EQ(m_seq->getStage().m_console.m_makers.m_list.size(), 1u);
    // Taken on the fifth pass: every pose is still on its way to 160, which a looping
    // pose would leave for 100 and a riding one passes.
    h.frames(14);
    // Fourteen frames are the ten of the opening fade and four passes of the countdown, so the tap
    // is read on the fifth pass.
    h.tapStart();
    h.frame();
    EXPECT_TRUE(h.work().isContinue());
    EXPECT_EQ(h.battle()->getScene(), clSeqContinueTimeUp::SCENE_TAKEN);
    // The 10-frame camera shift, then 120 frames in which the CPU bikes keep looping.
    for (int i = 0; i < 10 + 120; ++i) {
        h.frame();
        for (int seat = 1; seat < 4; ++seat) {
            ASSERT_LE(slot(seat).motion->m_frame, 160.0f) << seat << " frame " << i;
        }
    }
    // Forty more frames carry the three poses across 160. A pose that was still looping would have
    // dropped back to 100 there and would fail the check below.
    h.frames(40);
    for (int seat = 1; seat < 4; ++seat) {
        EXPECT_GT(slot(seat).motion->m_frame, 160.0f) << seat;
    }
    float highest = 0.0f;
    h.runUntil([&] {
        // The end of the screen is tested before slot() is used, because slot() reads through the
        // screen object, which must not be touched once the screen has gone.
        if (!h.last().running) {
            return true;
        }
        highest = std::max(highest, slot(0).motion->m_frame);
        return false;
    });
    EXPECT_EQ(highest, 243.0f);
    EXPECT_EQ(framesOf("play 122").size(), 1u);
}

// A pose shorter than the ride-off ends it at its own last frame; the fade then closes
// the screen as after a full ride-off.
TEST_F(TimeUpContinueTest, AShortOwnPoseEndsTheRideOffAtItsLastFrameBeforeTheFade)
{
    constexpr float SHORT_END = 200.0f;
    // Both poses of all five motion rows are shortened, so the test holds whichever file the own
    // rider loads. They must be written before open(), since the screen loads its poses as it is
    // created.
    for (int row = 0; row < 5; ++row) {
        for (bool win : {true, false}) {
            WriteContinuePose(m_dir.path(), row, win, SHORT_END);
        }
    }
    ScreenHarness& h = open(0, {0}, 1);
    h.frames(14);
    h.tapStart();
    h.frame();
    const int taken = h.frameNumber();
    ASSERT_TRUE(h.work().isContinue());
    int reached = 0;
    float highest = 0.0f;
    h.runUntil([&] {
        if (!h.last().running) {
            return true;
        }
        highest = std::max(highest, slot(0).motion->m_frame);
        // Only the first frame at the end value is kept, as the pose may stay there while the
        // screen fades.
        if (reached == 0 && highest >= SHORT_END) {
            reached = h.frameNumber();
        }
        return false;
    });
    ASSERT_GT(reached, taken);
    EXPECT_EQ(highest, SHORT_END);
    // Records up to the tap are skipped, so nothing before the answer can be taken for the closing
    // fade.
    const int fade = h.firstFrame([&](const stScreenFrame& f) { return f.frame > taken && f.fadeTarget == 0.0f; });
    EXPECT_EQ(fade, reached + 1) << "the fade begins as the pose ends";
    EXPECT_EQ(h.frameNumber(), fade + 10 + 2) << "ten fade frames, the end, then the slot freed";
}

}  // namespace
