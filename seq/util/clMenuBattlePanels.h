#pragma once

#include "common/sprite/clSpriteAnime.h"

class clBattle;
class clSpriteManager;

// Four panels, one per linked seat, that show each cabinet's choices while the players
// of a linked battle choose; the panel of this cabinet's own seat has segments of its
// own. A panel's row is −1 until it is shown, then 0 appearing, 1 steady, 2 decided,
// 3 steady decided. The two kinds (bike panels and bike-and-course panels) share this
// and differ in their pictures.
class clMenuBattlePanels {
public:
    static constexpr int PANEL_NUM = 4;
    static constexpr int ROW_HIDDEN = -1;
    static constexpr int ROW_APPEAR = 0;
    static constexpr int ROW_STEADY = 1;
    static constexpr int ROW_DECIDED = 2;
    static constexpr int ROW_STEADY_DECIDED = 3;
    static constexpr int OWN_ROW_OFFSET = 4;

    // Stores the row for the panel and starts its segment.
    void setAnim_(int panel, int row);
    void draw();
    // Moves the four sprites to another sprite list (null: the frame's normal list).
    void setSpriteManager(clSpriteManager* manager);

    int getOwnPanel() const { return m_own_panel; }
    int getRow(int panel) const { return m_row[panel]; }
    const clSpriteAnime& getSprite(int panel) const { return m_sprites[panel]; }

protected:
    // `base`: the five parts of each panel.
    clMenuBattlePanels(int anime, const int (&base)[PANEL_NUM][5]);

    // Every panel hidden with all panels' parts emptied; the own panel is this cabinet's
    // seat, 0 without a link.
    void reset_();
    // Seat `panel` is linked, connected and takes part in this cabinet's battle.
    static bool isLinkedMember_(const clBattle* battle, int panel);
    // Starts the appearing segment and loads the pictures.
    void appear_(int panel);
    // A seat whose scene has passed `decidedScene` turns decided once.
    void decideAfter_(const clBattle& battle, int panel, int decidedScene);
    // The rest of a frame: finished appearing and deciding segments settle, the sprite steps.
    void advance_(int panel);

    const int m_anime;
    const int (&m_base)[PANEL_NUM][5];
    int m_own_panel = 0;
    int m_row[PANEL_NUM] = {ROW_HIDDEN, ROW_HIDDEN, ROW_HIDDEN, ROW_HIDDEN};
    clSpriteAnime m_sprites[PANEL_NUM];
};
