#pragma once

#include "seq/util/clMenuBattlePanels.h"

// The linked cabinets' panels of the course select and the battle overlay: each shows
// the bike and the course its cabinet has chosen, and turns decided once that cabinet
// has chosen its course (its scene is past 12). Without a link they stay empty.
class clMenuAllBattleInfo : public clMenuBattlePanels {
public:
    static constexpr int ANIME = 159;
    static constexpr int DECIDED_SCENE = 12;
    static constexpr int FIRST_COURSE_IMAGE = 884;

    // Four hidden panels on the frame's normal sprite list.
    clMenuAllBattleInfo();

    // Shows the connected battle members' panels: this cabinet's with the player's bike.
    void start();
    // One frame: each connected seat's bike, course and decision, then the segments.
    void update();
};
