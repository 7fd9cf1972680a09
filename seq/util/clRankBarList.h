#pragma once

#include <array>
#include <memory>

#include "race/clEffCourseType.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/RankingTables.h"
#include "seq/util/clRankBar.h"

class clSpriteManager;

// One page of the ranking screen: the twenty records of one ranking as bars that roll
// down from above, slowing as they near their stop, so that the player's own record (or
// the top of the list) ends in view; the bars beyond the kept range roll on and out at
// the bottom. Decide during the roll jumps to the stop once. Leaving, the page fades.
class clRankBarList {
public:
    enum emState { STATE_WAITING = 0, STATE_SCROLLING, STATE_LEAVING, STATE_GONE };
    static constexpr float APPEAR_Y = 120.0f;
    static constexpr float LEAVE_Y = 546.0f;

    // The kept range and stop of a page whose player stands at index `place` (−1 none).
    struct stLayout {
        int first;
        int last;
        float target;
    };
    static stLayout Layout(int place);

    // Reads the ranking's records (the work space gives the player's place) and enters
    // the bars into `manager`.
    clRankBarList(clSpriteManager* manager, emGameModeID mode, clEffCourseType course,
                  clRankingDataManager::emTypeID type);

    void start() { m_state = STATE_SCROLLING; }
    void leave();
    // Jumps the roll to its stop, once a page, while it has not passed it.
    void skip();
    void update();
    void draw();

    int getState() const { return m_state; }
    int getPlace() const { return m_place; }
    bool isReady() const { return m_ready; }
    int getFirst() const { return m_layout.first; }
    int getLast() const { return m_layout.last; }
    float getStart() const { return m_start; }
    float getPosition() const { return m_position; }
    const clRankBar& getBar(int index) const { return *m_bars[static_cast<std::size_t>(index)]; }

private:
    void layOut_();

    int m_place = -1;
    std::array<std::unique_ptr<clRankBar>, nsRankBar::BAR_NUM> m_bars;
    int m_state = STATE_WAITING;
    bool m_skipped = false;
    bool m_ready = false;
    stLayout m_layout{};
    float m_start = 0.0f;
    float m_position = 0.0f;
    float m_alpha = 1.0f;
};
