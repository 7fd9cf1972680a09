#pragma once

#include <vector>

#include "network/BattleRecords.h"
#include "tests/support/race/RecordedBattlePlay.h"

// The race records of a recorded play (RecordedBattlePlay) as seat `seat`'s cabinet sends
// its rider's: a reset race record with the rider's snapshot, its line point and its laps,
// its seat and, for each, the frame of its play (from 1).
std::vector<_battledata> RecordedDataRecords(const stRecordedBattlePlay& play, int seat);
