/*
 * Defines the shared stopwatch; MonotonicClock builds its clock on first call, so initialisation
 * order does not matter.
 */
#include "common/system/clSimpleTimer.h"

clSimpleTimer SoundUpdateTimer;
