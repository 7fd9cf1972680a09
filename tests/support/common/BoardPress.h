#pragma once

#include <cstdint>
#include <functional>

class SimulatedJvsBoard;

// One press of a control at a time, held on the board until the game reads it and let
// go until the game reads it released: however late the board's answer reaches the
// frame loop, the game sees each press once and whole.
class clPress {
public:
    // Holds `hand` on until the game's `bit` is on, then off until it is off again; true
    // in the turn the press is over.
    bool press(const std::function<void(bool)>& hand, uint32_t bit);

private:
    bool m_down = false;
    bool m_released = false;
};

// Holds player 1's switches of `word` on the board, the others let go: the switch word's
// high byte is the first switch byte the board reports, its low byte the second.
void HoldSwitchWord(SimulatedJvsBoard& board, uint16_t word);
