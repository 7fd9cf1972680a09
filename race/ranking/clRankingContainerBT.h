#pragma once

#include <algorithm>
#include <string>

// The battle part of a ranking record: the number of wins (0..999). Records order by
// wins, most first.
class clRankingContainerBT {
public:
    using tKey = int;
    static constexpr int WIN_MAX = 999;

    int getWin() const { return m_win; }
    void setWin(int wins) { m_win = std::clamp(wins, 0, WIN_MAX); }

    tKey getKey() const { return m_win; }
    static tKey toKey(int wins) { return wins; }
    static bool isAhead(tKey a, tKey b) { return a > b; }

protected:
    // Battle file names hold the id alone.
    std::string getFileName_() const { return std::string(); }
    // A battle default counts one win.
    void setDefault_() { m_win = 1; }
    void clampRead_() { m_win = std::clamp(m_win, 0, WIN_MAX); }

    template <class VISITOR>
    void apply_(VISITOR& visitor)
    {
        visitor.field("win_", 10, m_win);
    }
    template <class VISITOR>
    void apply_(VISITOR& visitor) const
    {
        visitor.field("win_", 10, m_win);
    }

private:
    int m_win = 0;
};
