/*
 * Copies a runner's lap record into a plain struct, left untouched when there is no record.
 */
#include "race/sound/RunnerLap.h"

#include "race/clLap.h"

bool ReadRunnerLap(int slot, stRunnerLap& out)
{
    const clLap::_stlap* lap = clLap::getStLap(slot);
    if (lap == nullptr || lap->owner == -1) {
        return false;
    }
    out = {lap->lap, lap->point, lap->rank, lap->pos.x, lap->pos.z};
    return true;
}
