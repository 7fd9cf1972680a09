/*
 * Runs queued start-up steps in order, checking for an exit request before each.
 */
#include "common/app/clStartUpSteps.h"

#include "common/io/clInputDevice.h"

bool clStartUpSteps::runNext()
{
    if (m_steps.empty() || clInputDevice::isExitPending()) {
        return false;
    }
    // Dequeued before it runs, so isDone() is already true inside the last step.
    const tStep step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
    return true;
}

bool clStartUpSteps::runAll()
{
    while (runNext()) {
    }
    return isDone();
}
