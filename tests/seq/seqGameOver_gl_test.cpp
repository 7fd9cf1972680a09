// The game-over screen: its opening from a dark or a visible picture, START, the voice,
// the tune's end and the last frame.
#include "seq/seqGameOver.h"

#include <gtest/gtest.h>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clFader.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeSoundService.h"

namespace {

constexpr int COVER = clSeqGameOverThread::COVER_IMAGE;
// From a dark screen the wait begins after the 10-frame fade-in.
constexpr int WAIT_FRAME = 11;

// Each test makes its screen through open(), steps the harness frame by frame and then reads what
// was recorded. The frame numbers in the checks count from 1, the first frame after the screen was
// made.
class GameOverTest : public UnrasterisedScreenTest {
protected:
    // Sets the state the screen starts from: the fader fully open or fully dark, and the sequence
    // buffer stopped. This comes before seqGameOver(), so the opening finds it in place, and the
    // stopped buffer lets a test see the screen release it.
    ScreenHarness& open(bool visible)
    {
        ScreenHarness& h = start({});
        clGraphicFrame::getInstance()->getFader()->setFade(visible ? 1.0f : 0.0f, visible ? 1.0f : 0.0f, 0.0f, true);
        clGraphicFrame::getInstance()->stoppedBuffer(true);
        m_screen = seqGameOver(h.manager());
        return h;
    }
    // The opacity of the cover in frame `frame`; −1 when it was not drawn.
    float coverAt(int frame) const
    {
        // Frame 1 is records()[0], hence the minus one. The frame must already have been run, as
        // the index is not checked.
        for (const stScreenFrame::stSprite& sprite :
             m_harness->records()[static_cast<std::size_t>(frame - 1)].sprites) {
            if (sprite.image == COVER) {
                return sprite.alpha;
            }
        }
        // A drawn cover can have opacity 0, so a negative value marks the frames without one.
        return -1.0f;
    }

    clSeqGameOverThread* m_screen = nullptr;
};

// One frame of a ten-frame fade gives 1/10 = 0.1. firstFrame() answers 0 when no frame matches,
// which here means the cover was never drawn.
TEST_F(GameOverTest, FromADarkScreenItFadesInWithoutTheCover)
{
    ScreenHarness& h = open(false);
    h.frame();
    EXPECT_FALSE(clGraphicFrame::getInstance()->isStopped()) << "the sequence buffer drawn again";
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 1.0f);
    EXPECT_FLOAT_EQ(h.last().fade, 0.1f) << "ten frames";
    h.frames(WAIT_FRAME);
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.shows(COVER); }), 0);
    EXPECT_EQ(h.lampLog().front(), std::to_string(WAIT_FRAME) + ": view on");
    EXPECT_EQ(h.soundLog(), (std::vector<std::string>{"0: listener reset", "1: loop off", "1: music 7 0"}));
}

// The cover's opacity in frame n is 1 − (n − 1)/60: 1 in frame 1, 0.5 in frame 31 and 1/60 in
// frame 60. In frame 61 it is no longer drawn and the wait begins, shown by the view lamps.
TEST_F(GameOverTest, FromAVisibleScreenTheCoverFadesAwayOverSixtyFramesAndTheFaderStays)
{
    ScreenHarness& h = open(true);
    h.frames(62);
    EXPECT_FLOAT_EQ(coverAt(1), 1.0f);
    EXPECT_FLOAT_EQ(coverAt(31), 0.5f);
    EXPECT_FLOAT_EQ(coverAt(60), 1.0f - 59.0f / 60.0f);
    EXPECT_FLOAT_EQ(coverAt(61), -1.0f);
    for (const stScreenFrame& f : h.records()) {
        EXPECT_FLOAT_EQ(f.fade, 1.0f) << f.frame;
        EXPECT_FLOAT_EQ(f.fadeTarget, 1.0f) << f.frame;
    }
    EXPECT_EQ(h.lampLog().front(), "61: view on");
}

// The tap made after frame 11 is taken in frame 12, which darkens the lamps, stops the music and
// starts the fade-out together.
TEST_F(GameOverTest, StartAtOnceEndsTheScreenWithTheSelectionLampsAndNoVoice)
{
    ScreenHarness& h = open(false);
    h.frames(WAIT_FRAME);
    h.tapStart();
    h.frame();
    EXPECT_EQ(h.lampLog(), (std::vector<std::string>{std::to_string(WAIT_FRAME) + ": view on",
                                                     std::to_string(WAIT_FRAME + 1) + ": select dark"}));
    EXPECT_EQ(framesOf("music stop"), std::vector<int>{WAIT_FRAME + 1});
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 0.0f);
    EXPECT_EQ(h.runToEnd(), 12) << "the 10-frame fade-out, then its slot is freed";
    EXPECT_FALSE(heard("play 164"));
    EXPECT_FALSE(lampsDid("view off"));
}

TEST_F(GameOverTest, TheVoiceComesNineFramesIntoTheWaitAndTheWaitEndsAfter539Frames)
{
    ScreenHarness& h = open(false);
    h.runToEnd();
    EXPECT_EQ(framesOf("play 164"), std::vector<int>{WAIT_FRAME + 9});
    EXPECT_EQ(h.lampLog().back(), std::to_string(WAIT_FRAME + 539) + ": view off");
    EXPECT_EQ(framesOf("music stop"), std::vector<int>{WAIT_FRAME + 539});
    // The bound on the frame number keeps the opening out of the search for the fade-out.
    EXPECT_EQ(h.firstFrame([](const stScreenFrame& f) { return f.fadeTarget == 0.0f && f.frame > 20; }),
              WAIT_FRAME + 539);
}

TEST_F(GameOverTest, TheTunesEndEndsTheWait)
{
    // The tune ends after frame 111, so the wait sees it in frame 112, which is WAIT_FRAME + 101.
    ScreenHarness& h = open(false);
    h.frames(WAIT_FRAME + 100);
    h.sound().endMusic();
    h.frame();
    EXPECT_EQ(h.lampLog().back(), std::to_string(WAIT_FRAME + 101) + ": view off");
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 0.0f);
}

TEST_F(GameOverTest, ATuneThatCannotPlayEndsTheScreenAfterItsOpening)
{
    // The tune is started in frame 1, and ending it right after that frame acts as a tune that
    // could not play. The fade-in still runs its ten frames, so the wait begins and ends in the
    // same frame, 11.
    ScreenHarness& h = open(false);
    h.frame();
    h.sound().endMusic();
    h.runToEnd();
    EXPECT_EQ(h.lampLog(), (std::vector<std::string>{std::to_string(WAIT_FRAME) + ": view on",
                                                     std::to_string(WAIT_FRAME) + ": view off"}));
}

TEST_F(GameOverTest, TheTitleLoopsOnceItsOpeningHasPlayed)
{
    // The change of state falls somewhere in frames 99 to 101; the test leaves the exact frame
    // open.
    ScreenHarness& h = open(false);
    h.frames(98);
    EXPECT_EQ(m_screen->getTitleState(), clSeqGameOverThread::TITLE_OPENING);
    h.frames(3);
    EXPECT_EQ(m_screen->getTitleState(), clSeqGameOverThread::TITLE_LOOP);
}

}  // namespace
