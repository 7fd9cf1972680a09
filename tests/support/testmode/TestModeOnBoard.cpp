/*
 * Couples the test-mode harness to a simulated I/O board that answers from the signal thread. The
 * harness's frame-start hook hands the board's records to the input device before each frame, and
 * every wait goes through framesUntil_, which paces frames by the board's answers instead of by
 * time. Check isReady() before running frames.
 */
#include "tests/support/testmode/TestModeOnBoard.h"

#include <string>

#include "common/io/clInputDevice.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSignalService.h"
#include "tests/support/common/BoardBoot.h"

namespace {

constexpr int64_t SIGNAL_REAL_SLEEP_NS = 1000000;
constexpr uint8_t TEST_HELD = 0x80;
// Requests the board answers between two frames, and the frames a change may take.
constexpr size_t ANSWERS_A_FRAME = 2;
constexpr int FRAME_LIMIT = 600;

}  // namespace

TestModeOnBoard::TestModeOnBoard(enTestModeId first) : m_harness(first), m_signal_clock(1000.0, SIGNAL_REAL_SLEEP_NS)
{
    m_board.setSystemByte(TEST_HELD);
    m_booted = BootBoard(m_board);
    // A failed boot leaves the signal service unmade and isReady() false; the destructor reads the
    // same flag to know what there is to stop.
    if (!m_booted) {
        return;
    }
    clSignalService::create(m_signal_clock);
    clSignalSystemJ8::start();
    m_input = std::make_unique<clInputDevice>();
    m_harness.setFrameStart([this] { handOver_(); });
    m_ready = m_input->isDevice(clInputDevice::DEVICE_JAMMA);
}

TestModeOnBoard::~TestModeOnBoard()
{
    // Undone in reverse: the frame closes while its input still exists, and the signal step stops
    // before its service is destroyed.
    m_harness.close();
    m_input.reset();
    if (m_booted) {
        clSignalSystemJ8::stop();
        clSignalService::destroy();
    }
    ForgetLink();
}

// The frame loop's part before the sequences: the game-side records take the board's
// newest inputs and hand it the outputs, then the input device reads them.
void TestModeOnBoard::handOver_()
{
    j8JvioClearTestSwitch();
    m_input->update();
}

bool TestModeOnBoard::framesUntil_(const std::function<void()>& frame, const std::function<bool()>& seen)
{
    for (int turn = 0; turn < FRAME_LIMIT; ++turn) {
        // Counting from the present request total makes every frame wait for new answers. A board
        // that falls silent ends the run as a failure instead of hanging the test.
        if (!m_board.waitForRequests(m_board.requestCount() + ANSWERS_A_FRAME, SimulatedJvsBoard::EXCHANGE_WAIT_MS)) {
            return false;
        }
        frame();
        if (seen()) {
            return true;
        }
    }
    return false;
}

bool TestModeOnBoard::stepUntil(const std::function<bool()>& seen)
{
    return framesUntil_([this] { m_running = m_harness.step(); }, seen);
}

bool TestModeOnBoard::handOverUntil(const std::function<bool()>& seen)
{
    return framesUntil_([this] { handOver_(); }, seen);
}

bool TestModeOnBoard::stepUntilShown(const std::string& text)
{
    return stepUntil([&] { return m_harness.find(text) != nullptr; });
}

void TestModeOnBoard::setSwitches(uint16_t word)
{
    // High byte first: 0x4000 goes out as 0x40, 0x00.
    m_board.setSwitchBytes(0, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)});
}

bool TestModeOnBoard::tap(uint16_t word, uint32_t bits)
{
    auto held = [this, bits] { return m_input->getButton(static_cast<int>(bits), clInputDevice::BACKEND_BOARD); };
    setSwitches(word);
    const bool pressed = stepUntil(held);
    setSwitches(0);
    // The release is awaited even when the press was never seen, so no switch stays down for the
    // next tap; with the operands swapped, a failed press would skip it.
    return stepUntil([&] { return !held(); }) && pressed;
}
