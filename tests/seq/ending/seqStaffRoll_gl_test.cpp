/*
 * Runs the staff roll screen in a harness and checks its background pictures, its overlay fade and
 * its ending. Each test opens the screen through the fixture, steps or runs it, then reads the
 * roll's getters or the harness's frame log. A test that needs a roll writes it before opening the
 * screen.
 */
#include "seq/ending/seqStaffRoll.h"

#include <gtest/gtest.h>

#include "tests/seq/ScreenTest.h"
#include "tests/support/seq/EndingWriter.h"

namespace {

class StaffRollTest : public UnrasterisedScreenTest {
protected:
    ScreenHarness& open(int bike)
    {
        ScreenHarness& h = start({});
        h.work().setBikeType(bike);
        m_roll = static_cast<clSeqStaffRollThread*>(seqStaffRoll(h.manager()));
        return h;
    }
    clSeqStaffRollThread* m_roll = nullptr;
};

TEST_F(StaffRollTest, TheBackgroundShowsItsTenPicturesThenTheBikesThenNone)
{
    struct Case {
        int bike;
        int picture;
    };
    // A type outside 0..4 shows the nearest type's bike.
    for (const Case& c :
         {Case{0, 341}, Case{1, 344}, Case{2, 343}, Case{3, 345}, Case{4, 342}, Case{-2, 341}, Case{7, 342}}) {
        WriteStaffRoll(m_dir.path(), 300, 10);
        ScreenHarness& h = open(c.bike);
        // Seeded before the first frame, so back() is valid and only changes of picture are added,
        // however long each one stays.
        std::vector<int> shown{m_roll->getBackgroundPicture()};
        h.runUntil([&] {
            // Tested before the roll is read, so m_roll is not used once the screen has stopped.
            if (!h.last().running) {
                return true;
            }
            if (m_roll->getBackgroundPicture() != shown.back()) {
                shown.push_back(m_roll->getBackgroundPicture());
            }
            return false;
        });
        EXPECT_EQ(shown, (std::vector<int>{331, 332, 333, 334, 335, 336, 337, 338, 339, 340, c.picture, 1})) << c.bike;
        m_harness.reset();
    }
}

TEST_F(StaffRollTest, TheOverlayFadesFromFrameSixteenHundredAndTheMusicStopsAfterTheRollsEnd)
{
    constexpr int ROLL = 1650;
    WriteStaffRoll(m_dir.path(), ROLL, 100);
    ScreenHarness& h = open(0);
    // 10 fade frames, then 120 to the roll's start; the roll's frame 1600 is body frame 1600.
    h.frames(10 + 110 + 1600);
    EXPECT_FLOAT_EQ(m_roll->getOverlayAlpha(), 1.0f);
    h.frames(20);
    EXPECT_NEAR(m_roll->getOverlayAlpha(), 0.0f, 1e-5f);
    h.runToEnd();
    const std::vector<int> stops = framesOf("music stop");
    // Fatal on a mismatch, because stops[0] is read below.
    ASSERT_EQ(stops.size(), 1u);
    // The roll ends about ROLL frames after its start, and the music fades out over 90
    // frames; 90 frames later the 10-frame fade, then the music stops.
    const int fadeOut = h.firstFrame([](const stScreenFrame& f) { return f.frame > 10 && f.fadeTarget == 0.0f; });
    EXPECT_EQ(framesOf("music fade out 90"), std::vector<int>{fadeOut - 90});
    EXPECT_EQ(stops[0], fadeOut + 10);
    // 10 + 110 + 1650 + 90 is 1860, so the fade may start from frame 1858 to 1862.
    EXPECT_GE(fadeOut, 10 + 110 + ROLL + 90 - 2);
    EXPECT_LE(fadeOut, 10 + 110 + ROLL + 90 + 2);
}

TEST_F(StaffRollTest, ARollThatCannotBeReadEndsNinetyFramesAfterItsStart)
{
    // No roll is written first, which makes this the unreadable case.
    ScreenHarness& h = open(0);
    EXPECT_LT(h.runToEnd(), 10 + 120 + 20) << "the end counter counts from the first frame";
}

}  // namespace
