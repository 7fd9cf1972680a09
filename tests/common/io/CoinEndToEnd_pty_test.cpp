// Coins and controls from a simulated I/O board on the far side of a pseudo-terminal,
// through the board step on the real signal thread, into credits, bookkeeping counts
// and the board back-end's input, one game frame at a time as the frame loop runs them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSignalService.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The board's coin counter when the program starts: it survives a restart of the program.
constexpr uint16_t COINS_AT_START = 37;

class CabinetOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (j8jvio_node& node : j8jvio) {
            std::memset(&node, 0, sizeof(node));
        }
        board.setCoin(0, 0, COINS_AT_START);
        MakeSaveArea(root());
        WriteBookKeepingFactory(root());
        WriteLampSheet(root(), {{"ATTRACT_LOOP", {{"TAIL2", "x", "9"}, {"VIEW", "x", "1"}}}});
        ASSERT_TRUE(BootOnBoard(board));
        clSignalService::create();
        clSignalSystemJ8::start();
        testing::internal::CaptureStdout();
        book = new clBookKeeping();
        input = new clInputDevice();
        testing::internal::GetCapturedStdout();
        coin = clCoin::create();
        lamps = new clLampSwitch();
    }
    void TearDown() override
    {
        delete lamps;
        clCoin::destroy();
        delete input;
        delete book;
        testing::internal::CaptureStdout();
        clSignalSystemJ8::stop();
        testing::internal::GetCapturedStdout();
        clSignalService::destroy();
        ForgetLink();
    }

    std::string root() const { return work.path().string(); }

    // The cabinet part of one frame's system update.
    void frame()
    {
        lamps->update();
        coin->update();
        j8JvioClearTestSwitch();
        input->update();
    }
    // Runs frames until `seen` holds (at most 3 s).
    bool framesUntil(const std::function<bool()>& seen)
    {
        for (int i = 0; i < 600; ++i) {
            frame();
            if (seen()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Runs frames for about `ms` milliseconds.
    void framesFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The program's shut-down of the cabinet part: the lamp switch, then the board step.
    void shutDown()
    {
        delete lamps;
        lamps = nullptr;
        testing::internal::CaptureStdout();
        clSignalSystemJ8::stop();
        testing::internal::GetCapturedStdout();
    }

    TempWorkDir work;
    SimulatedJvsBoard board{SimulatedJvsBoard::cabinetConfig()};
    clBookKeeping* book = nullptr;
    clInputDevice* input = nullptr;
    clCoin* coin = nullptr;
    clLampSwitch* lamps = nullptr;
};

TEST_F(CabinetOnTheBoard, CoinsTheBoardCountedBeforeStartUpAreNeitherCreditedNorCounted)
{
    framesFor(150);
    EXPECT_EQ(coin->getCoin(0, false), 0);
    EXPECT_EQ(coin->getTotalCoin(0, false), 0);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 0);
}

TEST_F(CabinetOnTheBoard, InsertedCoinsBecomeCreditsAndCountsThatSurviveARestart)
{
    // The coins go in once the game has read the board's counter (a slow machine may
    // miss the board's first answers). The answer can land between a frame's coin update
    // and this check, so one more frame makes sure the coin object has taken it in.
    ASSERT_TRUE(framesUntil([&] { return clCoin::getDeviceCoin(0) == COINS_AT_START; }));
    frame();
    board.setCoin(0, 0, COINS_AT_START + 1);
    ASSERT_TRUE(framesUntil([&] { return coin->getCoin(0, false) == 1; }));
    board.setCoin(0, 0, COINS_AT_START + 4);  // three more between two ticks
    ASSERT_TRUE(framesUntil([&] { return coin->getCoin(0, false) == 4; }));
    framesFor(100);
    EXPECT_EQ(coin->getCoin(0, false), 4);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 4);

    // The SERVICE switch held for more than six ticks counts one service credit.
    board.setSwitchBytes(0, {0x40, 0x00});
    ASSERT_TRUE(framesUntil([&] { return coin->getCoin(0, false) == 5; }));
    board.setSwitchBytes(0, {0x00, 0x00});
    framesFor(100);
    EXPECT_EQ(coin->getCoin(0, false), 5);
    EXPECT_EQ(book->getCounter(clBookKeeping::SERVICE_COUNT), 1);
    EXPECT_TRUE(coin->enoughCoin(0, clCoin::COST_START));
    EXPECT_EQ(coin->getCoin(0, false), 3);

    // A restart: the counts were written on the way down and are read back.
    delete book;
    book = nullptr;
    const std::string stored = ReadSavePayload(root(), 0, clBookKeeping::FILE_NAME);
    EXPECT_NE(stored.find("\nCOINT_COUNT = 4\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nSERVICE_COUNT = 1\n"), std::string::npos) << stored;
    book = new clBookKeeping();
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 4);
    EXPECT_EQ(book->getCounter(clBookKeeping::SERVICE_COUNT), 1);
    // Even with save0 lost, the mirror keeps them.
    delete book;
    std::filesystem::remove(work.path() / "save0" / clBookKeeping::FILE_NAME);
    book = new clBookKeeping();
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 4);
}

TEST_F(CabinetOnTheBoard, TheBoardsControlsReachTheInputDevice)
{
    board.setAnalogue(0, 4000);             // steering
    board.setAnalogue(1, 60000);            // throttle
    board.setSwitchBytes(0, {0x01, 0x00});  // VIEW CHANGE
    ASSERT_TRUE(framesUntil([&] { return input->getButton(0x2, clInputDevice::BACKEND_BOARD); }));
    ASSERT_TRUE(framesUntil([&] { return input->getHandle() == -1.0f && input->getAccel() == 1.0f; }));
    EXPECT_TRUE(input->getButton(0x40000000, clInputDevice::BACKEND_BOARD));
    board.setSystemByte(0x80);
    EXPECT_TRUE(framesUntil([&] { return input->getButton(0x100000, clInputDevice::BACKEND_BOARD); }));
}

// The board's outputs as it last received them: two general output bytes, then the
// analogue outputs.
std::vector<uint16_t> ReceivedOutputs(SimulatedJvsBoard& board)
{
    std::vector<uint16_t> outputs;
    const std::vector<uint8_t> general = board.generalOutputs();
    for (size_t i = 0; i < 2 && i < general.size(); ++i) {
        outputs.push_back(general[i]);
    }
    const std::vector<uint16_t> analogue = board.analogueOutputs();
    outputs.insert(outputs.end(), analogue.begin(), analogue.end());
    return outputs;
}

// The attract pattern lights VIEW and TAIL2 at brightness 9: TAIL2's nibble is the top
// one of the brightness word, which goes out as analogue output 1.
const std::vector<uint16_t> AttractLit = {0x80, 0x80, 0x0000, 0x9000};
const std::vector<uint16_t> AllOff = {0, 0, 0, 0};

TEST_F(CabinetOnTheBoard, TheLampsAndTheirBrightnessReachTheBoard)
{
    lamps->startAttract();
    EXPECT_TRUE(framesUntil([&] { return ReceivedOutputs(board) == AttractLit; }));
    lamps->setTestmode(true);
    EXPECT_TRUE(framesUntil([&] { return ReceivedOutputs(board) == std::vector<uint16_t>{0, 0, 0, 0xFFFF}; }));
}

TEST_F(CabinetOnTheBoard, TheLastOutputsTheBoardReceivesBeforeThePortClosesAreAllOff)
{
    lamps->startAttract();
    ASSERT_TRUE(framesUntil([&] { return ReceivedOutputs(board) == AttractLit; }));
    shutDown();
    EXPECT_FALSE(clSystemJ8::sm_init_flag);
    // The port is closed: whatever the board holds now came before it.
    for (int i = 0; i < 200 && ReceivedOutputs(board) != AllOff; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ReceivedOutputs(board), AllOff);
}

}  // namespace
