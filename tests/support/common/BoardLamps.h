#pragma once

#include <compare>
#include <cstdint>

class SimulatedJvsBoard;

// What the board was last sent for the cabinet's lamps: the two general-output bytes that
// switch them and the brightness word.
struct stLampOutputs {
    uint8_t view = 0;
    uint8_t others = 0;
    uint16_t bright = 0;
    auto operator<=>(const stLampOutputs&) const = default;
};

stLampOutputs LampOutputs(SimulatedJvsBoard& board);
