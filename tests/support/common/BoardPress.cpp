/*
 * Works switches on the simulated board in step with what the game reads. `press` is a small state
 * machine called once a turn, moving on when the game's button state has caught up.
 */
#include "tests/support/common/BoardPress.h"

#include "common/io/clInputDevice.h"
#include "tests/support/common/SimulatedJvsBoard.h"

bool clPress::press(const std::function<void(bool)>& hand, uint32_t bit)
{
    const clInputDevice* input = clInputDevice::getInstance();
    const bool seen = input != nullptr && input->getButton(static_cast<int>(bit), clInputDevice::BACKEND_BOARD);
    if (!m_down) {
        // A bit still on from earlier delays the new press until it has gone off.
        if (!seen) {
            hand(true);
            m_down = true;
        }
        return false;
    }
    if (seen) {
        hand(false);
        m_released = true;
        return false;
    }
    // Off before the release means the press has not reached the game yet, so keep holding.
    if (!m_released) {
        return false;
    }
    m_down = false;
    m_released = false;
    return true;
}

void HoldSwitchWord(SimulatedJvsBoard& board, uint16_t word)
{
    board.setSwitchBytes(0, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)});
}

void WaitUntilTheGameSideHasIt(SimulatedJvsBoard& board)
{
    // Counted from the requests already made, so earlier traffic does not satisfy the wait.
    constexpr size_t REQUESTS = 4;
    board.waitForRequests(board.requestCount() + REQUESTS, SimulatedJvsBoard::EXCHANGE_WAIT_MS);
}
