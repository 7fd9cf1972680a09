#pragma once

class clLuaObject;

namespace nsEnemyStatus {

// Defines in `lua` the getter "get" + `key` (hbikeID), which returns field `key` of entry
// hbikeID + 1 of the global array `table`. A failure sets the state's error flag and is
// reported; a success clears the flag, so calls reach a state whose script had failed.
void l_addLuaFunc(clLuaObject* lua, const char* table, const char* key);
// The same for field `key` of the entry's group `group`: "get" + `group` + "_" + `key`.
void l_addLuaFunc(clLuaObject* lua, const char* table, const char* group, const char* key);

// Rewrites data/lua/cpu/enemyBikeData.lua, the CPU rivals' bikes: each course sheet's
// handling values per bike kind from data/excel/cpu_bike/, the display and burning-turn
// values of each bike kind read back from the previous script, and each kind's hit box
// from enemy_hit_data.csv. A missing sheet, bike line or parameter, or a copied cell that
// is not a plain number, stops the program; a previous script that cannot be read back
// (it fails to load, lacks an entry, or holds a value that is no number) is reported on
// the log and the script stays as it was, the run going on.
void l_Reset();

}  // namespace nsEnemyStatus
