#pragma once

#include <utility>

#include "race/clBikeModel.h"

namespace nsMakeStatus {

// The wheelie keys of the make-status sheet and the values of a bike's wheelie record
// they set, in the file's order.
inline constexpr std::pair<const char*, float stWheelieData::*> WHEELIE_KEYS[] = {
    {"wheelie-up_speed", &stWheelieData::up_speed},
    {"wheelie-up_speed_min", &stWheelieData::up_speed_min},
    {"wheelie-up_speed_delete", &stWheelieData::up_speed_delete},
    {"wheelie-angle", &stWheelieData::angle},
    {"wheelie-max", &stWheelieData::max},
    {"wheelie-down_speed", &stWheelieData::down_speed},
    {"wheelie-down_speed_min", &stWheelieData::down_speed_min},
    {"wheelie-down_speed_delete", &stWheelieData::down_speed_delete},
};

// Turns data/excel/bike_status/bike_status_make.csv into the nine handling sources under
// planner/ (brake.dat, correct.dat, jump.dat, burningturn.h, correct.h, drift.h, jump.h,
// wheelie.dat, wipe.h), each written whole, and stores every value the running game has
// into its live table, so the next race rides with them: the brake drag, the centre-line
// help, the jumps, the wheelie and the DEF_ tuning values. A jump the course was not
// built with is written to jump.dat only. Without the sheet it prints "can't open file
// : " and its path and changes nothing; a section, column or key the sheet lacks stops
// the program with "nothing parameter : " and the name. A burning-turn wait or charge
// maximum is read as the header's int initialiser takes its cell (truncated, never
// wrapped): one that a linked battle's records cannot carry (nsBattleLimits::TUNING_WAIT
// and TUNING_POINTS) stops the program with "out of range : ", one that makes no number
// ("12abc", "inf", an empty cell) with "not a number : ", each with the sheet and the key,
// the burning-turn header keeping its old text.
void l_Reset();

}  // namespace nsMakeStatus
