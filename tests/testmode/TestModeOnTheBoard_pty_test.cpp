// The calibration and bookkeeping screens of the operator test mode on a simulated I/O
// board on the far side of a pseudo-terminal: the board step runs on the real signal
// thread, and every test-mode frame takes the board's game-side records over first and
// reads the operator's switches through the cabinet's own input device, as the frame
// loop does.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputBits.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSignalService.h"
#include "testmode/clTestModeInitialize.h"
#include "tests/support/common/BoardBoot.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/ScopedCalibration.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

constexpr uint8_t TEST_BYTE = 0x80;
constexpr uint8_t VIEW_CHANGE_BYTE = 0x01;  // the first switch byte's bit of VIEW CHANGE
constexpr uint16_t COINS_AT_START = 37;
constexpr int FRAME_LIMIT = 600;

// Not multiples of 64, so that a value stored anew shows.
const tCalibration OldValues = {30001, 50001, 5001, 6001, 60001, 27501, 40001};
// The board input each step reads.
const int StepInput[] = {0, 0, 0, 1, 1, 2, 2};

// The board connected at boot with TEST on, the controls at rest, its step on the
// signal thread, the bookkeeping and the coin counter; the test mode opens on `first`
// when the test asks. The process's calibration is put back afterwards.
class TestModeOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCalibration(OldValues);
        ForgetLink();
        board.setCoin(0, 0, COINS_AT_START);
        board.setSystemByte(TEST_BYTE);
        for (int input = 0; input < 3; ++input) {
            board.setAnalogue(input, 30000);
        }
        testing::internal::CaptureStdout();
        const bool booted = BootBoard(board);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(booted);
        clSignalService::create();
        clSignalSystemJ8::start();
    }
    void TearDown() override
    {
        if (harness != nullptr) {
            harness->close();
        }
        clCoin::destroy();
        book.reset();
        harness.reset();
        testing::internal::CaptureStdout();
        clSignalSystemJ8::stop();
        testing::internal::GetCapturedStdout();
        clSignalService::destroy();
        ForgetLink();
    }

    void makeCabinet(enTestModeId first)
    {
        testing::internal::CaptureStdout();
        harness =
            std::make_unique<TestModeHarness>(first, TestModeHarness::DEFAULT_NOW, TestModeHarness::enSwitches::Board);
        testing::internal::GetCapturedStdout();
        WriteBookKeepingFactory(harness->root());
        book = std::make_unique<clBookKeeping>();
    }
    // Waits until the board has answered a fresh exchange.
    void awaitExchange()
    {
        ASSERT_TRUE(board.waitForRequests(board.requestCount() + 2, SimulatedJvsBoard::EXCHANGE_WAIT_MS));
    }
    // Runs test-mode frames, each after a fresh exchange, until `seen` holds.
    bool framesUntil(const std::function<bool()>& seen)
    {
        for (int i = 0; i < FRAME_LIMIT && !HasFatalFailure(); ++i) {
            awaitExchange();
            harness->step();
            if (seen()) {
                return true;
            }
        }
        return false;
    }
    bool reach(enTestModeId id)
    {
        return framesUntil([&] {
            const clTestModeScreen* screen = harness->frame().getScreen();
            return screen != nullptr && screen->getId() == id && harness->frame().getLineCount() > 0;
        });
    }
    const clTestModeInitialize* calibration()
    {
        return dynamic_cast<const clTestModeInitialize*>(harness->frame().getScreen());
    }
    // Presses VIEW CHANGE on the board until the calibration screen has taken it
    // (`taken`), and lets it go again.
    bool pressViewChange(const std::function<bool()>& taken)
    {
        board.setSwitchBytes(0, {VIEW_CHANGE_BYTE, 0});
        const bool seen = framesUntil(taken);
        board.setSwitchBytes(0, {0, 0});
        return framesUntil([&] { return !harness->device().getButton(nsInputBit::VIEW_CHANGE, 0xff); }) && seen;
    }
    // Sets the open step's control on the board and runs frames until the screen's record
    // of the board holds it.
    bool show(int step, uint16_t raw)
    {
        board.setAnalogue(StepInput[step], raw);
        return framesUntil([&] { return j8jvio[1].analogue_in[StepInput[step]] == raw; });
    }
    // Sets the open step's control on the board and takes it once the screen shows it.
    bool take(int step, uint16_t raw)
    {
        return show(step, raw) && pressViewChange([&] { return calibration()->getStep() == step + 1; });
    }
    std::string savedCalibration() const { return ReadSavePayload(harness->root(), 0, clHandleSetting::LUA_FILE_NAME); }

    ScopedCalibration calibrationKept;
    SimulatedJvsBoard board{SimulatedJvsBoard::cabinetConfig()};
    std::unique_ptr<TestModeHarness> harness;
    std::unique_ptr<clBookKeeping> book;
};

TEST_F(TestModeOnTheBoard, SevenViewChangePressesCalibrateInUnitsOf64WithTheLampLitWhileOpen)
{
    makeCabinet(TEST_MODE_INITIALIZE);
    ASSERT_TRUE(reach(TEST_MODE_INITIALIZE));
    EXPECT_EQ(harness->device().getLamp() & 0x80, 0x80);
    const tCalibration readings = {30000, 55000, 4000, 5900, 60000, 27500, 40000};
    for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
        ASSERT_TRUE(take(step, static_cast<uint16_t>(readings[step]))) << step;
    }
    EXPECT_NE(harness->find("GO TO [SWITCH TEST]"), nullptr);
    EXPECT_EQ(harness->device().getLamp() & 0x80, 0x80);
    ASSERT_TRUE(pressViewChange([&] { return harness->frame().getScreen() == nullptr; }));
    ASSERT_TRUE(reach(TEST_MODE_SWITCH));
    EXPECT_EQ(harness->device().getLamp() & 0x80, 0);
    tCalibration stored{};
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i] = readings[i] / 64 * 64;
    }
    EXPECT_EQ(ReadCalibration(), stored);
    EXPECT_NE(savedCalibration().find("HANDLE_CENTER = 29952\n"), std::string::npos) << savedCalibration();
}

TEST_F(TestModeOnTheBoard, TheOpenStepShowsTheBoardsReadingInUnitsOf64)
{
    struct Case {
        uint16_t raw;
        const char* shown;
    };
    makeCabinet(TEST_MODE_INITIALIZE);
    ASSERT_TRUE(reach(TEST_MODE_INITIALIZE));
    for (const Case& c : {Case{65535, "1023"}, Case{600, "  9"}}) {
        ASSERT_TRUE(show(0, c.raw)) << c.raw;
        const std::vector<stTestModeLine> value = harness->linesAfter("STEER CENTER", clTestMode::TEXT_FONT_3);
        ASSERT_FALSE(value.empty()) << c.raw;
        EXPECT_EQ(value.front().text, c.shown) << c.raw;
        EXPECT_EQ(value.front().color, clTestMode::COLOR_RED) << c.raw;
    }
}

TEST_F(TestModeOnTheBoard, TestOffAtTheThrottleStepStoresTheSteeringOnly)
{
    makeCabinet(TEST_MODE_INITIALIZE);
    ASSERT_TRUE(reach(TEST_MODE_INITIALIZE));
    ASSERT_TRUE(take(0, 32000));
    ASSERT_TRUE(take(1, 60000));
    ASSERT_TRUE(take(2, 3000));
    board.setAnalogue(1, 65000);  // the grip turned while TEST goes off
    board.setSystemByte(0);
    bool left = false;
    for (int i = 0; i < FRAME_LIMIT && !left; ++i) {
        awaitExchange();
        left = !harness->step();
    }
    ASSERT_TRUE(left);
    harness->close();
    const tCalibration expected = {32000,           60000 / 64 * 64, 3000 / 64 * 64, 6001 / 64 * 64,
                                   60001 / 64 * 64, 27501 / 64 * 64, 40001 / 64 * 64};
    EXPECT_EQ(ReadCalibration(), expected);
    EXPECT_EQ(harness->device().getLamp() & 0x80, 0);
}

TEST_F(TestModeOnTheBoard, SevenPressesWithTheControlsUntouchedChangeNothing)
{
    makeCabinet(TEST_MODE_INITIALIZE);
    ASSERT_TRUE(reach(TEST_MODE_INITIALIZE));
    for (int step = 0; step < clTestModeInitialize::STEP_NUM; ++step) {
        ASSERT_TRUE(pressViewChange([&] { return calibration()->getStep() == step + 1; })) << step;
    }
    for (const char* warning :
         {"STEER NOT CHANGED : NO RANGE", "ACCEL NOT CHANGED : NO RANGE", "BRAKE NOT CHANGED : NO RANGE"}) {
        EXPECT_EQ(harness->colorOf(warning), clTestMode::COLOR_RED) << warning;
    }
    ASSERT_TRUE(pressViewChange([&] { return harness->frame().getScreen() == nullptr; }));
    EXPECT_EQ(ReadCalibration(), OldValues);
    EXPECT_NE(savedCalibration().find("HANDLE_CENTER = 30001\n"), std::string::npos) << savedCalibration();
}

TEST_F(TestModeOnTheBoard, CoinsInsertedBeforeTestShowAsTheCoinCountOfTheFirstBookkeepingPage)
{
    makeCabinet(TEST_MODE_BOOKKEEPING_11);
    clCoin* coin = clCoin::create();
    // The game before TEST: its frames take the board's records over and count coins.
    auto gameFrames = [&](const std::function<bool()>& seen) {
        for (int i = 0; i < FRAME_LIMIT; ++i) {
            awaitExchange();
            j8JvioClearTestSwitch();
            coin->update();
            if (seen()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(gameFrames([] { return j8jvio[1].coin[0].coin == COINS_AT_START; }));
    board.setCoin(0, 0, COINS_AT_START + 3);
    ASSERT_TRUE(gameFrames([&] { return book->getCounter(clBookKeeping::COINT_COUNT) == 3; }));
    ASSERT_TRUE(reach(TEST_MODE_BOOKKEEPING_11));
    const clTestMode::stDrawData* label = harness->find("COIN COUNT");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 455.0f);
    const clTestMode::stDrawData* value = nullptr;
    for (int i = 0; i < harness->frame().getLineCount(); ++i) {
        const clTestMode::stDrawData& line = harness->frame().getLine(i);
        if (line.y == label->y && line.x == 860.0f && line.just == clTestMode::JUST_RIGHT) {
            value = &line;
        }
    }
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->text, "3");
}

}  // namespace
