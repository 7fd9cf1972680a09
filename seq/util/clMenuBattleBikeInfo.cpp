/*
 * Shows the bike of each cabinet on its panel during a battle selection. setup() resets the
 * panels, puts in starting pictures and makes them appear; update() swaps in the bikes from the
 * received records and marks panels decided. The same column order, two pictures for another
 * cabinet's panel and a third for the own one, runs through both steps.
 */
#include "seq/util/clMenuBattleBikeInfo.h"

#include "network/clBattle.h"
#include "seq/util/MenuSprite.h"

using namespace nsMenuBattleBikeInfo;

namespace {

// The parts of a panel's group: the two bike parts of another cabinet's panel, the bike
// part of the own panel, the frame of another cabinet's panel and of the own panel.
constexpr int OTHER_BIKE[2] = {0, 1};
constexpr int OWN_BIKE = 2;
constexpr int OTHER_FRAME = 3;
constexpr int OWN_FRAME = 4;

}  // namespace

clMenuBattleBikeInfo::clMenuBattleBikeInfo() : clMenuBattlePanels(ANIME, BaseReplaceID) {}

void clMenuBattleBikeInfo::setup(int decidedScene)
{
    // Kept because update() compares every connected cabinet's scene against it each frame.
    m_decided_scene = decidedScene;
    reset_();
    const int* own = BaseReplaceID[m_own_panel];
    // Still in force after the loop if the own panel is skipped there; otherwise the first bike's
    // picture replaces it.
    m_sprites[m_own_panel].setImageReplace(own[OWN_BIKE], 0);
    const clBattle* battle = clBattle::getInstance();
    for (int panel = 0; panel < PANEL_NUM; ++panel) {
        // Without a battle object nothing is skipped, so all the panels appear. That works because
        // this loop reads no record and never dereferences battle.
        if (battle != nullptr && !isLinkedMember_(battle, panel)) {
            continue;
        }
        clSpriteAnime& sprite = m_sprites[panel];
        const int* parts = BaseReplaceID[panel];
        if (panel == m_own_panel) {
            sprite.setImageReplace(parts[OWN_FRAME], 0);
            sprite.setImageReplace(parts[OWN_BIKE], FIRST_BIKE_IMAGE[2]);
        } else {
            sprite.setImageReplace(parts[OTHER_FRAME], 0);
            // Another cabinet's panel builds its bike from two parts, so both must be set
            // together, here to 672 and 673, while the own panel needs only 674.
            sprite.setImageReplace(parts[OTHER_BIKE[0]], FIRST_BIKE_IMAGE[0]);
            sprite.setImageReplace(parts[OTHER_BIKE[1]], FIRST_BIKE_IMAGE[1]);
        }
        appear_(panel);
    }
}

void clMenuBattleBikeInfo::update()
{
    const clBattle* battle = clBattle::getInstance();
    for (int panel = 0; panel < PANEL_NUM; ++panel) {
        // While a cabinet is not connected its record is not read, and the panel keeps the
        // pictures it last had.
        if (battle != nullptr && battle->isConnect(panel)) {
            // Brought into table range before it picks a row of ReplaceBikeID.
            const int bike = MenuTableIndex(battle->getReciveMenuData(panel).getBikeType());
            const int* parts = BaseReplaceID[panel];
            if (panel == m_own_panel) {
                m_sprites[panel].setImageReplace(parts[OWN_BIKE], ReplaceBikeID[bike][2]);
            } else {
                m_sprites[panel].setImageReplace(parts[OTHER_BIKE[0]], ReplaceBikeID[bike][0]);
                m_sprites[panel].setImageReplace(parts[OTHER_BIKE[1]], ReplaceBikeID[bike][1]);
            }
            decideAfter_(*battle, panel, m_decided_scene);
        }
        // Runs for every panel, connected or not, so the animations also move when there is no
        // battle.
        advance_(panel);
    }
}
