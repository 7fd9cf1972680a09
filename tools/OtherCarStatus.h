#pragma once

namespace nsOtherCarStatus {

// Writes data/lua/cpu/othercarData.lua, the traffic cars' driving values per course and
// their hit data, from the sheets under data/excel/cpu_othercar/. Every copied cell must
// be a plain number; anything else, a missing sheet, car kind or value stops the program
// and leaves the old script as it was. So does ("out of range : ", the sheet, the car
// kind and the value) a cruising speed, an acceleration, a hit box size, a weight or a
// resistance beyond what a linked battle's records carry of the car
// (nsBattleLimits::TUNING_TRAFFIC_SPEED and the others beside it), read as the game reads
// the script's number.
void l_Reset();

}  // namespace nsOtherCarStatus
