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
#include "common/system/clClock.h"
#include "common/system/clSignalService.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/CabinetDataWriter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SaveDataWriter.h"
#include "tests/support/SimulatedJvsBoard.h"
#include "tests/support/TempFolder.h"

namespace {

class CabinetOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (j8jvio_node& node : j8jvio) {
            std::memset(&node, 0, sizeof(node));
        }
        MakeSaveArea(root());
        WriteBookKeepingFactory(root());
        WriteLampSheet(root(), {{"ATTRACT_LOOP", {{"TAIL2", "x", "9"}, {"VIEW", "x", "1"}}}});
        FakeClock bootClock(1000.0, 1000000);
        j8JvioSetClock(bootClock);
        testing::internal::CaptureStdout();
        const bool ok = clSystemJ8::init(true, board.portPath().c_str());
        testing::internal::GetCapturedStdout();
        j8JvioSetClock(MonotonicClock());
        ASSERT_TRUE(ok);
        clSignalService::create();
        clSignalSystemJ8::start();
        testing::internal::CaptureStdout();
        book = new clBookKeeping();
        input = new clInputDevice();
        testing::internal::GetCapturedStdout();
        coin = new clCoin();
        lamps = new clLampSwitch();
    }
    void TearDown() override
    {
        delete lamps;
        delete coin;
        delete input;
        delete book;
        testing::internal::CaptureStdout();
        clSignalSystemJ8::stop();
        testing::internal::GetCapturedStdout();
        delete clSignalService::getInstance();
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

    TempWorkDir work;
    SimulatedJvsBoard board;
    clBookKeeping* book = nullptr;
    clInputDevice* input = nullptr;
    clCoin* coin = nullptr;
    clLampSwitch* lamps = nullptr;
};

TEST_F(CabinetOnTheBoard, InsertedCoinsBecomeCreditsAndCountsThatSurviveARestart)
{
    framesFor(100);
    board.setCoin(0, 0, 1);
    ASSERT_TRUE(framesUntil([&] { return coin->getCoin(0, false) == 1; }));
    board.setCoin(0, 0, 4);  // three more between two ticks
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
    board.setAnalogue(1, 4000);
    board.setAnalogue(2, 60000);
    board.setSwitchBytes(0, {0x01, 0x00});  // VIEW CHANGE
    ASSERT_TRUE(framesUntil([&] { return input->getButton(0x2, clInputDevice::BACKEND_BOARD); }));
    ASSERT_TRUE(framesUntil([&] { return input->getHandle() == -1.0f && input->getAccel() == 1.0f; }));
    EXPECT_TRUE(input->getButton(0x40000000, clInputDevice::BACKEND_BOARD));
    board.setSystemByte(0x80);
    EXPECT_TRUE(framesUntil([&] { return input->getButton(0x100000, clInputDevice::BACKEND_BOARD); }));
}

TEST_F(CabinetOnTheBoard, TheLampsReachTheBoard)
{
    lamps->startAttract();
    EXPECT_TRUE(framesUntil([&] {
        const std::vector<uint8_t> outputs = board.generalOutputs();
        return outputs.size() >= 2 && outputs[0] == 0x80 && outputs[1] == 0x80;
    }));
    lamps->setTestmode(true);
    EXPECT_TRUE(framesUntil([&] {
        const std::vector<uint8_t> outputs = board.generalOutputs();
        return outputs.size() >= 2 && outputs[0] == 0 && outputs[1] == 0;
    }));
}

}  // namespace
