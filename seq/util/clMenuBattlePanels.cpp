/*
 * Keeps one animation row per seat panel and turns row changes into sprite segments. reset_ hides
 * the four panels and picks the own one, appear_ starts a panel, decideAfter_ marks it decided and
 * advance_ settles finished segments and steps the sprite. They all work on m_row, so reset_ has
 * to run before the others for the own panel to be known.
 */
#include "seq/util/clMenuBattlePanels.h"

#include "network/clBattle.h"
#include "seq/util/MenuSprite.h"

// Only a reference to the parts table is kept, so the table must outlive this object.
clMenuBattlePanels::clMenuBattlePanels(int anime, const int (&base)[PANEL_NUM][5]) : m_anime(anime), m_base(base) {}

void clMenuBattlePanels::setAnim_(int panel, int row)
{
    m_row[panel] = row;
    // On the own panel steady (1) plays table row 5, while m_row still holds 1, so the row checks
    // are the same for all panels.
    PlayRow(m_sprites[panel], MenuBattlePanelAnimData[panel == m_own_panel ? row + OWN_ROW_OFFSET : row]);
}

void clMenuBattlePanels::reset_()
{
    const clBattle* battle = clBattle::getInstance();
    m_own_panel = battle != nullptr ? battle->getPCBID() : 0;
    for (int panel = 0; panel < PANEL_NUM; ++panel) {
        m_row[panel] = ROW_HIDDEN;
        PlayFile(m_sprites[panel], m_anime, MENU_HIDE_WHOLE);
        for (const auto& parts : m_base) {
            EmptyParts(m_sprites[panel], parts);
        }
    }
}

bool clMenuBattlePanels::isLinkedMember_(const clBattle* battle, int panel)
{
    return battle != nullptr && battle->isConnect(panel) && battle->isMember(panel);
}

void clMenuBattlePanels::appear_(int panel)
{
    setAnim_(panel, ROW_APPEAR);
    m_sprites[panel].loadSprite();
}

void clMenuBattlePanels::decideAfter_(const clBattle& battle, int panel, int decidedScene)
{
    const bool waiting = m_row[panel] == ROW_APPEAR || m_row[panel] == ROW_STEADY;
    // Rows 2 and 3 fail the test, so the decided segment is not restarted on later frames.
    if (waiting && battle.getReciveMenuData(panel).getScene() > decidedScene) {
        setAnim_(panel, ROW_DECIDED);
    }
}

void clMenuBattlePanels::advance_(int panel)
{
    clSpriteAnime& sprite = m_sprites[panel];
    if (m_row[panel] == ROW_APPEAR && sprite.isBound()) {
        setAnim_(panel, ROW_STEADY);
    } else if (m_row[panel] == ROW_DECIDED && sprite.isBound()) {
        setAnim_(panel, ROW_STEADY_DECIDED);
    }
    sprite.update();
}

void clMenuBattlePanels::draw()
{
    for (clSpriteAnime& sprite : m_sprites) {
        sprite.draw();
    }
}

void clMenuBattlePanels::setSpriteManager(clSpriteManager* manager)
{
    for (clSpriteAnime& sprite : m_sprites) {
        sprite.setSpriteManager(manager);
    }
}
