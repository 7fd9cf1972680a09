#pragma once

namespace nsEnemyPerson {

// The keys of a person file, in the order of its lines.
inline constexpr const char* RIDER_KEYS[26] = {
    "position",
    "movelist",
    "srptarget",
    "obslimit",
    "clashlimit",
    "aimlimit",
    "line",
    "basespd_easy",
    "basespd_normal",
    "basespd_difficult",
    "revspd_lap1_medium",
    "revspd_lap2_medium",
    "revspd_lap3_medium",
    "revspd_lap4_medium",
    "revspd_lap5_medium",
    "revspd_lap6_medium",
    "revspd_lap7_medium",
    "revspd_lap8_medium",
    "revspd_lap9_medium",
    "revspd_lap10_medium",
    "revspd_final_medium",
    "startup_spd",
    "startup_time",
    "rubber_delta",
    "bike_type",
    "rubber_distance",
};

// Splits the CPU rider sheets data/excel/cpu_course/<set>enemy_<course>.csv into one
// person file per rider, data/cpu/enemy/<set><course>_chara<n>.txt, a Lua assignment
// per rider key the sheet has. A cell that is not a number, a brace list of numbers or
// empty stops the program before its file is made, as do a missing sheet or rider.
void l_Reset();

}  // namespace nsEnemyPerson
