/*
 * Steadies a rank received frame by frame, and works out the ranks of the four seats from their
 * finish times and lap positions.
 */
#include "seq/race/clBattleRankFilter.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int SEATS = 4;
constexpr int RANK_MAX = 3;

template <class T>
std::array<std::pair<T, int>, SEATS> SortedBySeat(const T keys[SEATS])
{
    std::array<std::pair<T, int>, SEATS> pairs;
    for (int seat = 0; seat < SEATS; ++seat) {
        pairs[static_cast<std::size_t>(seat)] = {keys[seat], seat};
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}

}  // namespace

bool clBattleRankFilter::take(int value, int& rank)
{
    if (value < 0 || value > RANK_MAX) {
        return false;
    }
    if (value != m_last) {
        m_last = value;
        // Four repeats bring this count from 4 to 0, so the fifth frame takes the value, as does
        // each repeat after it.
        m_count = HOLD;
        return false;
    }
    if (m_count > 0) {
        m_count -= 1;
    }
    if (m_count != 0) {
        return false;
    }
    rank = value;
    return true;
}

void OrderBattleRanks(const float finishTime[SEATS], const int lapPosition[SEATS], int8_t rank[SEATS])
{
    int next = 0;
    for (const auto& [time, seat] : SortedBySeat(finishTime)) {
        if (time > 0.0f) {
            rank[seat] = static_cast<int8_t>(next++);
        }
    }
    for (const auto& [position, seat] : SortedBySeat(lapPosition)) {
        // Finished seats are passed over here, so no seat is ranked twice. Times {0, 62, 0, 60}
        // with positions {1, -1, 0, 0} give seat 3 rank 0, seat 1 rank 1, seat 2 rank 2 and seat 0
        // rank 3.
        if (position >= 0 && !(finishTime[seat] > 0.0f)) {
            rank[seat] = static_cast<int8_t>(next++);
        }
    }
}
