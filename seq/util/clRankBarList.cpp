/*
 * Rolls the ranking bars down until the group around the player's place has reached its resting
 * height. The constructor fills the bars and works out the layout; while scrolling, each update
 * places the bars, starts their appearing and leaving by height, and then advances the roll.
 * m_position is the height of the last bar, and the others are stacked upwards from it. Leaving
 * stops the roll and fades the whole list.
 */
#include "seq/util/clRankBarList.h"

#include <algorithm>

namespace {

constexpr float ROLL_STEP = 8.0f;
constexpr float ROLL_SPAN = 400.0f;
constexpr float ROLL_MIN_FACTOR = 0.15f;
constexpr float READY_DISTANCE = 0.5f;
constexpr float FADE_STEP = 0.08f;

// The distance from bar `index` down to the next one; bars from index 3 on share one pitch.
float Pitch(int index) { return nsRankBar::PitchList[std::min(index, 3)]; }

int PlayerPlace(emGameModeID mode, clRankingDataManager::emTypeID type)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        // -1 matches no bar, so none is highlighted, and Layout() falls back to the top of the
        // list.
        return -1;
    }
    const bool monthly = type == clRankingDataManager::TYPE_MONTHLY;
    if (mode == GAME_MODE_BATTLE) {
        return monthly ? work->getBTMonthRanking() : work->getBTRanking();
    }
    return monthly ? work->getTAMonthRanking() : work->getTARanking();
}

}  // namespace

// `place` counts from 0, like the bar index. Bars before `first` do not appear, and those from
// `last` on may leave: place 10 gives 7 and 13, so bars 7 to 12 stay.
clRankBarList::stLayout clRankBarList::Layout(int place)
{
    if (place <= 3) {
        return {0, 4, 225.0f};
    }
    if (place == 4) {
        return {1, 6, 210.0f};
    }
    if (place == 5) {
        return {2, 8, 195.0f};
    }
    if (place <= 17) {
        return {place - 3, place + 3, 195.0f};
    }
    return {14, 20, 195.0f};
}

clRankBarList::clRankBarList(clSpriteManager* manager, emGameModeID mode, clEffCourseType course,
                             clRankingDataManager::emTypeID type)
    : m_place(PlayerPlace(mode, type))
{
    const clRankingDataManager* ranking = clRankingDataManager::getInstance();
    for (int i = 0; i < nsRankBar::BAR_NUM; ++i) {
        auto bar = std::make_unique<clRankBar>(manager);
        if (mode == GAME_MODE_BATTLE) {
            bar->init(ranking != nullptr ? ranking->getDataBT(i, type) : tRankingRecordBT::makeDefault(), i,
                      i == m_place);
        } else if (ranking != nullptr) {
            bar->init_(ranking->getDataTA(course, i, type), i, i == m_place);
        }
        m_bars[static_cast<std::size_t>(i)] = std::move(bar);
    }
    m_layout = Layout(m_place);
    m_start = m_layout.target;
    // The sum stops one pitch short of the resting position, so at m_start the first bar is still
    // one pitch above its target.
    for (int i = m_layout.first; i < nsRankBar::BAR_NUM - 2; ++i) {
        m_start += Pitch(i);
    }
}

void clRankBarList::leave()
{
    if (m_state == STATE_SCROLLING) {
        m_state = STATE_LEAVING;
    }
}

void clRankBarList::skip()
{
    // Works once, and only before m_start is reached, as a later jump would move the list back.
    if (!m_skipped && m_state == STATE_SCROLLING && m_position <= m_start) {
        m_skipped = true;
        m_position = m_start;
    }
}

void clRankBarList::layOut_()
{
    float y = m_position;
    float firstY = y;
    for (int i = nsRankBar::BAR_NUM - 1; i >= 0; --i) {
        if (i < nsRankBar::BAR_NUM - 1) {
            y -= Pitch(i);
        }
        clRankBar& bar = *m_bars[static_cast<std::size_t>(i)];
        bar.setY(y);
        if (bar.getState() == clRankBar::STATE_HIDDEN && i >= m_layout.first && y >= APPEAR_Y) {
            bar.setState(clRankBar::STATE_APPEAR);
        } else if (bar.getState() == clRankBar::STATE_NORMAL && i >= m_layout.last && y > LEAVE_Y) {
            bar.setState(clRankBar::STATE_LEAVE);
        }
        if (i == m_layout.first) {
            firstY = y;
        }
    }
    const float remaining = m_layout.target - firstY;
    // Full speed is 8 per frame. It falls over the last 400 before m_start, so at 200 before it
    // the step is 4, and it does not drop below 0.15 (1.2 per frame). In the last 8 units the step
    // shrinks with the remaining distance.
    const float factor = std::clamp((m_start - m_position) / ROLL_SPAN, ROLL_MIN_FACTOR, 1.0f);
    m_position += factor * std::min(remaining, ROLL_STEP);
    if (remaining <= READY_DISTANCE) {
        m_ready = true;
    }
}

void clRankBarList::update()
{
    if (m_state == STATE_SCROLLING) {
        layOut_();
    } else if (m_state == STATE_LEAVING) {
        m_alpha = std::max(0.0f, m_alpha - FADE_STEP);
        if (m_alpha <= 0.0f) {
            m_state = STATE_GONE;
        }
    }
    for (auto& bar : m_bars) {
        bar->update(m_alpha);
    }
}

void clRankBarList::draw()
{
    if (m_state == STATE_WAITING || m_state == STATE_GONE) {
        return;
    }
    for (auto& bar : m_bars) {
        bar->draw();
    }
}
