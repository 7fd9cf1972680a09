/*
 * Takes a snapshot of the lamp outputs from the simulated board's general and analogue outputs. An
 * output the board does not hold yet reads as 0, so the call also works before any were sent.
 */
#include "tests/support/common/BoardLamps.h"

#include <vector>

#include "common/jvs/clSystemJ8.h"
#include "tests/support/common/SimulatedJvsBoard.h"

stLampOutputs LampOutputs(SimulatedJvsBoard& board)
{
    const std::vector<uint8_t> general = board.generalOutputs();
    const std::vector<uint16_t> analogue = board.analogueOutputs();
    stLampOutputs outputs;
    outputs.view = general.size() > 0 ? general[0] : 0;
    outputs.others = general.size() > 1 ? general[1] : 0;
    outputs.bright = analogue.size() > clSystemJ8::LAMP_BRIGHT_OUTPUT ? analogue[clSystemJ8::LAMP_BRIGHT_OUTPUT] : 0;
    return outputs;
}
