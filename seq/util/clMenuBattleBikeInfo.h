#pragma once

#include "seq/util/clMenuBattlePanels.h"

// The linked cabinets' bike panels of the transmission and bike select screens: each
// shows the bike its cabinet has chosen, and turns decided once that cabinet's scene
// has passed the screen's decided scene.
class clMenuBattleBikeInfo : public clMenuBattlePanels {
public:
    static constexpr int ANIME = 92;
    // The pictures of bike type 0, which a panel shows until its cabinet's bike is known.
    static constexpr int FIRST_BIKE_IMAGE[3] = {672, 673, 674};

    clMenuBattleBikeInfo();

    // Shows the panels: all four without a link, the connected battle members with one.
    void setup(int decidedScene);
    // One frame: each connected seat's bike and decision, then the segments.
    void update();

    int getDecidedScene() const { return m_decided_scene; }

private:
    int m_decided_scene = 0;
};
