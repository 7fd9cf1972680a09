#pragma once

#include "network/clBattle.h"

// A selection screen's linked wait: this cabinet shows `scene` (again after each of the
// screen's own `yield`s) until every seat of its field does. It has no bound of its own,
// as the versus line-up's waits have none: a member that is lost or leaves the battle
// leaves the field, and the line-up gives up a battle that keeps too few members. The
// game's selects do not take this wait; the battle meets at the line-up.
template <class tYield>
void WaitForBattleField(clBattle& battle, int scene, tYield yield)
{
    battle.setScene(scene);
    while (battle.getSceneCount(scene, true) != battle.getFieldMember()) {
        yield();
        battle.setScene(scene);
    }
}
