#pragma once

#include <cstdint>

// The rank a cabinet takes from the master's records: a new value counts only once it
// has come in five frames in a row, so that a rank flipping between two players at a
// photo finish does not make the HUD flicker. Values outside 0..3 (none, or bytes no
// master sends) change nothing.
class clBattleRankFilter {
public:
    static constexpr int HOLD = 4;

    // This frame's received value; true with `rank` set when it is taken.
    bool take(int value, int& rank);

private:
    int m_last = 0;
    int m_count = 0;
};

// The master's ranking of the four seats: first the finished ones (finish time above
// 0) by finish time, then the running ones (lap position 0 or more) by lap position,
// equal keys by seat. A ranked seat's rank goes into `rank`; the others keep theirs.
void OrderBattleRanks(const float finishTime[4], const int lapPosition[4], int8_t rank[4]);
