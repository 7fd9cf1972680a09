#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"

// One seat's panel on the linked cabinets' screens (battle information, versus line-up):
// a marker that makes its entrance at the seat's place and then idles, and the panel
// hung at the marker's anchor once the entrance is over, showing one 59-frame range of
// its animation at a time, with the seat's bike and win count.
class clLinkSeatPanel {
public:
    static constexpr int MARKER_ANIME = 138;
    static constexpr int ANCHOR_PART = 266;
    static constexpr int FRAME_PART = 1425;
    static constexpr int BIKE_PART = 1420;
    static constexpr int WIN_TENS_PART = 1139;
    static constexpr int WIN_ONES_PART = 1140;
    static constexpr int WIN_MARK_PART = 887;
    static constexpr int RANGE_FRAMES = 59;
    static constexpr int FrameReplaceID[4] = {1425, 1426, 1427, 1428};
    static constexpr int BikeReplaceID[5] = {1422, 1424, 1421, 1420, 1423};
    // Digit pictures 0..9.
    static constexpr int WinReplaceID[10] = {1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148};

    // Seat 0..3's panel playing animation `anime`; the marker's entrance starts.
    clLinkSeatPanel(int seat, int anime);
    clLinkSeatPanel(const clLinkSeatPanel&) = delete;
    clLinkSeatPanel& operator=(const clLinkSeatPanel&) = delete;

    // Another animation for the panel (read anew, its part replacements kept).
    void setPanelAnime(int anime);
    // Restarts the panel at the first of the range from `first`.
    void showRange(int first);
    // The win count's two digits; none (and no mark) for 0.
    void showWins(int wins);
    void update();
    void draw();

    int getSeat() const { return m_seat; }
    int getPanelAnime() const { return m_anime; }
    clSpriteAnime& panel() { return m_panel; }
    const clSpriteAnime& panel() const { return m_panel; }

private:
    int m_seat;
    int m_position;
    int m_anime;
    bool m_entered = false;
    clSpriteAnime m_panel;
    clSpriteAnime m_marker;
    clSpriteAnimeDummyBox m_anchor;
};
