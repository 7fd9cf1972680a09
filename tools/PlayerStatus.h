#pragma once

namespace nsPlayerStatus {

// Takes the handling and hit data of the player's 25 course bikes from
// data/excel/bike_status/bike_status.csv: stores each value the sheet sets into the
// live course record and writes the record's tuned block as C initialiser text to
// planner/bike/<course>/bike<course>_<bike>_param.dat. Stops the program when the sheet
// has no column for a course bike, and with "out of range : ", the sheet, the course bike
// and the label at a burning-turn, engine or hit value that a linked battle's records
// cannot carry (nsBattleLimits::TUNING_POINTS and the others beside it), that course bike's
// file keeping its old text. Such a value is read, checked and stored as the file's
// constant carries it; a cell of one that makes no constant ("inf", "nan") stops the same
// way with "not a number : ".
void l_Reset();

}  // namespace nsPlayerStatus
