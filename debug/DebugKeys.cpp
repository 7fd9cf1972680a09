/*
 * Answers key queries from the input device across its backends, with false while no device
 * exists, and asks the sequence control, if there is one, for the top menu.
 */
#include "debug/DebugKeys.h"

#include "common/io/clInputDevice.h"
#include "common/seq/clSeqControl.h"

namespace nsDebugKeys {

bool pressed(int bits)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(bits, clInputDevice::BACKEND_ALL);
}

bool held(int bits)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(bits, clInputDevice::BACKEND_ALL);
}

void backToTop()
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->change(SEQ_ID_TOP);
    }
}

}  // namespace nsDebugKeys
