/*
 * Plays two animations for a seat: the marker enters once and then loops, and its anchor part is
 * tied to a box whose position the panel takes over in draw after the entrance.
 */
#include "seq/link/clLinkSeatPanel.h"

#include <array>

#include "seq/util/MenuSprite.h"

namespace {

// The marker's frame group of each seat.
constexpr int PositionList[] = {0, 2, 3, 5, 1, 4};
constexpr int ENTRANCE_FRAMES = 14;
constexpr int IDLE_FIRST = 41;

}  // namespace

clLinkSeatPanel::clLinkSeatPanel(int seat, int anime) : m_seat(seat), m_position(PositionList[seat]), m_anime(anime)
{
    PlayFile(m_panel, anime, MENU_LOOP_WHOLE);
    PlayFile(m_marker, MARKER_ANIME, MENU_LOOP_WHOLE);
    m_marker.setImageReplace(ANCHOR_PART, &m_anchor);
    // Seats lie 100 frames apart: seat 1 has position 2, so its entrance starts at frame 201 and
    // its idle loop at 241.
    m_marker.setAnime(ANM_ONCE, m_position * 100 + 1, ENTRANCE_FRAMES, 1);
}

void clLinkSeatPanel::setPanelAnime(int anime)
{
    m_anime = anime;
    PlayFile(m_panel, anime, MENU_LOOP_WHOLE);
}

void clLinkSeatPanel::showRange(int first) { m_panel.setAnime(ANM_LOOP, first, RANGE_FRAMES, 1); }

void clLinkSeatPanel::showWins(int wins)
{
    if (wins > 0) {
        // Both digits wrap at 100: 7 wins show as 07 and 123 as 23.
        m_panel.setImageReplace(WIN_TENS_PART, WinReplaceID[(wins / 10) % 10]);
        m_panel.setImageReplace(WIN_ONES_PART, WinReplaceID[wins % 10]);
    } else {
        EmptyParts(m_panel, std::array{WIN_TENS_PART, WIN_ONES_PART, WIN_MARK_PART});
    }
}

void clLinkSeatPanel::update()
{
    if (!m_entered && SegmentEnded(m_marker)) {
        m_entered = true;
        m_marker.setAnime(ANM_LOOP, m_position * 100 + IDLE_FIRST, RANGE_FRAMES, 1);
    }
    m_marker.update();
    m_panel.update();
}

void clLinkSeatPanel::draw()
{
    m_marker.draw();
    if (m_entered) {
        m_panel.setPosition(m_anchor.m_position[0], m_anchor.m_position[1]);
    }
    m_panel.draw();
}
