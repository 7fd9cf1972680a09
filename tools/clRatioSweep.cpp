/*
 * Logs a lap before adding the step, so the entry shows the ridden ratio.
 */
#include "tools/clRatioSweep.h"

#include <sstream>

void clRatioSweep::lapDone(int lap, float seconds)
{
    std::ostringstream line;
    line << "LAP : " << lap << " RATIO : " << m_ratio << " TIME : " << seconds << "\n";
    m_log += line.str();
    m_ratio += m_delta;
}
