#pragma once

#include <functional>
#include <memory>

#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/testmode/TestModeHarness.h"

class clInputDevice;

// The test mode on the simulated I/O board: the board booted as the program boots it,
// its step on the signal thread (on a clock whose every sleep lasts a millisecond of
// real time), the program's own input device reading it, and a test-mode frame that
// first hands the board's records over as the frame loop does. TEST stands held on the
// board, as the operator keeps it while the test mode runs.
class TestModeOnBoard {
public:
    explicit TestModeOnBoard(enTestModeId first = TEST_MODE_TOP);
    ~TestModeOnBoard();
    TestModeOnBoard(const TestModeOnBoard&) = delete;
    TestModeOnBoard& operator=(const TestModeOnBoard&) = delete;

    // Whether the board started and the board back-end reads it.
    bool isReady() const { return m_ready; }
    SimulatedJvsBoard& board() { return m_board; }
    TestModeHarness& harness() { return m_harness; }
    // The answer of the last frame stepUntil ran: false once the test mode ended.
    bool isRunning() const { return m_running; }

    // Runs frames, each after the board has answered twice more, until `seen` holds (at
    // most 600 frames); true when it did. A change on the board reaches the frame within
    // a few of them, however slow the machine.
    bool stepUntil(const std::function<bool()>& seen);
    // Runs frames until the last one queued a line `text` (see stepUntil).
    bool stepUntilShown(const std::string& text);
    // Hands the records over without a test-mode frame (after it ended) until `seen` holds.
    bool handOverUntil(const std::function<bool()>& seen);
    // The board's switch word of player 1 (0x4000 SERVICE ... 0x0040 SHIFT DOWN).
    void setSwitches(uint16_t word);
    // Presses the board's switches `word` until the frame has read the game's input bits
    // `bits` held, then lets them go until it reads them released; whether both happened.
    bool tap(uint16_t word, uint32_t bits);

private:
    void handOver_();
    bool framesUntil_(const std::function<void()>& frame, const std::function<bool()>& seen);

    TestModeHarness m_harness;
    SimulatedJvsBoard m_board{SimulatedJvsBoard::cabinetConfig()};
    FakeClock m_signal_clock;
    std::unique_ptr<clInputDevice> m_input;
    bool m_booted = false;
    bool m_ready = false;
    bool m_running = true;
};
