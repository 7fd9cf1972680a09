#pragma once

namespace nsPlayerEngine {

// Takes the gears of the player's 25 course bikes from
// data/excel/bike_status/bike_engine_status.csv: stores each gear's torque curve points
// and engine values into the live course engine and writes the course bike's engine as
// C initialiser text to planner/bike/<course>/bike<course>_<bike>_engine.dat. Stops the
// program when the sheet has no column for a course bike or lacks a gear's marker or
// label, so no value is ever read from a line that is not there, and with "out of
// range : ", the sheet, the course bike and the label at a value that a linked battle's
// records cannot carry (nsBattleLimits::TUNING_CURVE_SPEED and the others beside it), that
// course bike's file keeping its old text. Such a value is read, checked and stored as the
// file's constant carries it; a cell of one that makes no constant ("inf", "nan") stops the
// same way with "not a number : ".
void l_Reset();

}  // namespace nsPlayerEngine
