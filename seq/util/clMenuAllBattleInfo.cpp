/*
 * Fills the battle panels with pictures of each cabinet's bike and course. start() resets the
 * panels, gives the linked ones their first pictures and makes them appear; update() then rewrites
 * the pictures from the received records each frame and moves the animations on. The base class
 * holds the sprites and the number of the own panel, which decides the parts and the picture
 * column used.
 */
#include "seq/util/clMenuAllBattleInfo.h"

#include "network/clBattle.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenSteps.h"

using namespace nsMenuBattleAllInfo;

namespace {

// The parts of a panel's group: the bike part of another cabinet's panel and of the own
// panel, the frame of another cabinet's panel and of the own panel, the course.
constexpr int OTHER_BIKE = 0;
// These constants are positions within a panel's row of BaseReplaceID, not part numbers
// themselves.
constexpr int OWN_BIKE = 1;
constexpr int OTHER_FRAME = 2;
constexpr int OWN_FRAME = 3;
constexpr int COURSE = 4;

}  // namespace

clMenuAllBattleInfo::clMenuAllBattleInfo() : clMenuBattlePanels(ANIME, BaseReplaceID)
{
    for (clSpriteAnime& sprite : m_sprites) {
        PlayFile(sprite, ANIME, MENU_HIDE_WHOLE);
    }
}

void clMenuAllBattleInfo::start()
{
    reset_();
    // Done ahead of the loop, so it also applies when the own panel is skipped there.
    m_sprites[m_own_panel].setImageReplace(BaseReplaceID[m_own_panel][OWN_BIKE], 0);
    const clBattle* battle = clBattle::getInstance();
    for (int panel = 0; panel < PANEL_NUM; ++panel) {
        // This test has to fail for a null battle, because the branch for other cabinets
        // dereferences it.
        if (!isLinkedMember_(battle, panel)) {
            continue;
        }
        clSpriteAnime& sprite = m_sprites[panel];
        const int* parts = BaseReplaceID[panel];
        if (panel == m_own_panel) {
            // The own bike comes from the work space and uses picture column 1; the other
            // cabinets' bikes come from their received records and use column 0.
            sprite.setImageReplace(parts[OWN_BIKE], ReplaceBikeID[PlayerBike()][1]);
            sprite.setImageReplace(parts[OWN_FRAME], 0);
        } else {
            const int bike = MenuTableIndex(battle->getReciveMenuData(panel).getBikeType());
            sprite.setImageReplace(parts[OTHER_BIKE], ReplaceBikeID[bike][0]);
            sprite.setImageReplace(parts[OTHER_FRAME], 0);
        }
        // A first picture for every shown panel, replaced by the recorded course in update().
        sprite.setImageReplace(parts[COURSE], FIRST_COURSE_IMAGE);
        appear_(panel);
    }
}

void clMenuAllBattleInfo::update()
{
    const clBattle* battle = clBattle::getInstance();
    for (int panel = 0; panel < PANEL_NUM; ++panel) {
        if (battle != nullptr && battle->isConnect(panel)) {
            const _battlemenudata& record = battle->getReciveMenuData(panel);
            const int* parts = BaseReplaceID[panel];
            clSpriteAnime& sprite = m_sprites[panel];
            // Received numbers pass through MenuTableIndex before they index a picture table. From
            // here on the own panel is fed from its record too, not from the work space.
            sprite.setImageReplace(parts[COURSE], ReplaceCourseID[MenuTableIndex(record.getCourse())]);
            const int bike = MenuTableIndex(record.getBikeType());
            if (panel == m_own_panel) {
                sprite.setImageReplace(parts[OWN_BIKE], ReplaceBikeID[bike][1]);
            } else {
                sprite.setImageReplace(parts[OTHER_BIKE], ReplaceBikeID[bike][0]);
            }
            decideAfter_(*battle, panel, DECIDED_SCENE);
        }
        // Outside the connection test, so a panel whose cabinet drops out keeps animating with its
        // last pictures.
        advance_(panel);
    }
}
