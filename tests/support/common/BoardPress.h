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

// Waits until the board step has carried what was just changed on the board to the game
// side: the request under way, the one answered with the change, and the step's hand-over.
// Called in the frame loop, it holds the loop meanwhile, so that a screen's timer cannot
// run out on a change the game has not been handed yet, however late the line hands the
// board's answers over or a busy machine keeps the exchanges from the CPU.
void WaitUntilTheGameSideHasIt(SimulatedJvsBoard& board);
