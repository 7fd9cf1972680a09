#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "tests/support/common/BoardBoot.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

// Boots the board layer on the simulated board with the boot clock, keeping what it
// prints in `printed` when asked; whether the board started.
inline bool BootOnBoard(SimulatedJvsBoard& board, std::string* printed = nullptr)
{
    testing::internal::CaptureStdout();
    const bool ok = BootBoard(board);
    const std::string output = testing::internal::GetCapturedStdout();
    if (printed != nullptr) {
        *printed = output;
    }
    return ok;
}

// Drives the library against a simulated board one step at a time, and after every
// step that sent a frame waits until the board has dealt with it, so that the reply
// (if any) is waiting when the next step reads it, however slow the machine.
class JvsTestLink {
public:
    explicit JvsTestLink(SimulatedJvsBoard& board) : m_board(board) {}

    int open(const char* options = "R")
    {
        char scratch[1024];
        const int result = j8JvioInit(m_board.portPath().c_str(), options, scratch, sizeof(scratch));
        m_sent = m_board.requestCount();
        return result;
    }

    // Takes over a link that something else drove: once all it sent has crossed to the
    // board and been dealt with, counts from what the board received.
    void adopt()
    {
        EXPECT_TRUE(m_board.waitUntilHandedOver());
        m_sent = m_board.requestCount();
    }

    // Runs `step` and waits for the board when it sent something.
    template <class tStep>
    auto run(tStep step)
    {
        j8jvio_info.txed_ix = 0;
        const size_t replies = m_board.replyCount();
        auto result = step();
        settle(replies);
        return result;
    }

    // After a step: when it sent a frame, waits until the board has dealt with it and
    // until its reply, if it wrote one since `replies`, is there to be read.
    void settle(size_t replies)
    {
        if (j8jvio_info.txed_ix <= 0) {
            return;
        }
        m_sent += 1;
        EXPECT_TRUE(m_board.waitForRequests(m_sent, SimulatedJvsBoard::EXCHANGE_WAIT_MS));
        j8jvio_info.txed_ix = 0;
        if (m_board.replyCount() > replies) {
            EXPECT_TRUE(waitUntilReadable());
        }
    }

    // Waits until at least `bytes` written to the line can be read from the port, however
    // late the kernel hands them over; false when they are not there within
    // `SimulatedJvsBoard::EXCHANGE_WAIT_MS`.
    static bool waitUntilReadable(size_t bytes = 1)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(SimulatedJvsBoard::EXCHANGE_WAIT_MS);
        while (static_cast<size_t>(SimulatedJvsBoard::readable(j8jvio_info.fd)) < bytes) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One connection step; its progress line is appended to `log` when it wrote one.
    int connectionStep(std::vector<std::string>* log = nullptr)
    {
        char line[256];
        const int mode = run([&] { return j8JvioConnection(line, sizeof(line)); });
        if (log != nullptr && line[0] != '\0') {
            log->push_back(line);
        }
        return mode;
    }

    // Runs the connection to its end; the number of steps it took, -1 beyond `limit`.
    int connect(std::vector<std::string>* log = nullptr, int limit = 500)
    {
        for (int step = 1; step <= limit; ++step) {
            if (connectionStep(log) == 0) {
                return step;
            }
        }
        return -1;
    }

    // One tick of the board system layer, as the signal thread runs it.
    void tick() { run([] { return clSystemJ8::execSystemJ8Step2(true); }); }

private:
    SimulatedJvsBoard& m_board;
    size_t m_sent = 0;
};
