// The board step on the real signal thread, with the game thread reading and writing
// its records at the same time, as in the running program.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSignalService.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

// Runs the game thread's once-a-frame hand-over until `seen` holds (at most 3 s).
bool FramesUntil(const std::function<bool()>& seen)
{
    // 600 turns with a 5 ms sleep each make the 3 s. The signal thread ticks at its own pace, so
    // the cases poll for a result instead of counting ticks.
    for (int frame = 0; frame < 600; ++frame) {
        // The hand-over comes before the check, so `seen` judges the records of this very frame;
        // it also passes on the outputs the game has written.
        j8JvioClearTestSwitch();
        if (seen()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Boots the link on the test's own thread first and only then creates the signal service; each
// case starts the step itself, so it can prepare the board beforehand.
class SignalSystemJ8 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BootOnBoard(board));
        clSignalService::create();
    }
    void TearDown() override
    {
        // The step is taken off the service before the service is destroyed. A case may already
        // have stopped it, so `stop` also has to work when there is no instance.
        clSignalSystemJ8::stop();
        clSignalService::destroy();
        ForgetLink();
    }

    SimulatedJvsBoard board;
};

TEST_F(SignalSystemJ8, TheBoardStepRunsEveryTickAndTheGameSeesItsInputs)
{
    board.setAnalogue(1, 0x0456);
    clSignalSystemJ8::start();
    ASSERT_NE(clSignalSystemJ8::getInstance(), nullptr);
    EXPECT_TRUE(FramesUntil([] { return j8jvio[1].analogue_in[1] == 0x0456; }));
    // The coin count changes while the thread is already ticking, so this wait shows that inputs
    // keep coming after the first exchange.
    board.setCoin(0, 0, 3);
    EXPECT_TRUE(FramesUntil([] { return j8jvio[1].coin[0].coin == 3; }));
    EXPECT_FALSE(clSystemJ8::isError());
}

TEST_F(SignalSystemJ8, TheGamesOutputsReachTheBoard)
{
    clSignalSystemJ8::start();
    j8jvio[1].gout[0] = 0x81;
    j8jvio[1].gout[1] = 0x40;
    // Requests sent before the hand-over may still carry older outputs, hence the wait. The whole
    // vector is compared, so exactly two bytes have to arrive, in the order of `gout`.
    EXPECT_TRUE(FramesUntil([&] { return board.generalOutputs() == std::vector<uint8_t>{0x81, 0x40}; }));
}

TEST_F(SignalSystemJ8, ATestPressReachesTheGameAndGoesAgainWhenReleased)
{
    clSignalSystemJ8::start();
    board.setSystemByte(0x80);
    EXPECT_TRUE(FramesUntil([] { return (j8jvio[1].testsw & 0x80) != 0; }));
    // The release has to clear the bit again; a press that was merely latched would run into the 3
    // s limit here.
    board.setSystemByte(0x00);
    EXPECT_TRUE(FramesUntil([] { return (j8jvio[1].testsw & 0x80) == 0; }));
}

TEST_F(SignalSystemJ8, StoppingTakesTheKeyLockClosesThePortAndRemovesTheStep)
{
    clSignalSystemJ8::start();
    // More than 20 requests show that the step is really ticking, so `stop` meets a link in use
    // and not one that is just starting.
    EXPECT_TRUE(FramesUntil([&] { return board.requestCount() > 20; }));
    testing::internal::CaptureStdout();
    clSignalSystemJ8::stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "delete\n");
    EXPECT_EQ(clSignalSystemJ8::getInstance(), nullptr);
    EXPECT_FALSE(clSystemJ8::sm_init_flag);
    EXPECT_EQ(j8jvio_info.fd, -1);
    // The last request may still be on its way to the board, or unread there.
    ASSERT_TRUE(board.waitUntilHandedOver());
    const size_t requests = board.requestCount();
    // With all sent frames already counted, a step that was still running would raise the count
    // during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(board.requestCount(), requests);
}

TEST(SignalSystemJ8WithoutBoard, StartsAndStopsWithoutABoard)
{
    clSignalService::create();
    EXPECT_TRUE(clSystemJ8::init(false));
    clSignalSystemJ8::start();
    // A second start must not add a second instance: the single stop below prints just one
    // "delete".
    clSignalSystemJ8::start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    testing::internal::CaptureStdout();
    clSignalSystemJ8::stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "delete\n");
    EXPECT_FALSE(clSystemJ8::isError());
    clSignalService::destroy();
}

}  // namespace
