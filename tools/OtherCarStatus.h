#pragma once

namespace nsOtherCarStatus {

// Writes data/lua/cpu/othercarData.lua, the traffic cars' driving values per course and
// their hit data, from the sheets under data/excel/cpu_othercar/. Every copied cell must
// be a plain number; anything else, a missing sheet, car kind or value stops the program
// and leaves the old script as it was.
void l_Reset();

}  // namespace nsOtherCarStatus
