#pragma once

// The rubber-band settings of a linked battle, one row per lap and course: the bike
// physics and the battle race read a runner's row (17 values: the battle race the first
// eight, the physics element 8 + bike type as its speed factor, 13 its move scale and 15
// its grip-limit add).
class clBattleRubber {
public:
    static constexpr int VALUE_NUM = 17;
    static constexpr int ROW_NUM = 11;

    // The row of the work space's course for lap runner `slot` (a lap tracker slot): row
    // 10 once it has passed the final corner, otherwise its lap - 1 kept within 0..9;
    // row 0 for a slot without a lap record, and row 0 of course 0 without a work space.
    static const float* getRubber(int slot);
};
