#pragma once

#include "network/clBattle.h"
#include "network/clBattleWaits.h"

// A selection screen's linked wait: this cabinet shows `scene` (again after each of the
// screen's own `yield`s) until every seat of its field shows it or a later screen of the
// battle (clBattleWaits::fieldAt). It has no bound of its own, as the versus line-up's
// waits have none, and ends on the battle's word: a member that leaves the battle is
// dropped from its seats by the master, and so from the field here; one the link loses
// has the master call the battle off, which the game flow's battle watch ends the screen
// on. The game's selects do not take this wait; the battle meets at the line-up.
template <class tYield>
void WaitForBattleField(clBattle& battle, int scene, tYield yield)
{
    battle.setScene(scene);
    while (clBattleWaits(battle).fieldAt(scene) != clBattleWaits::GO_ON) {
        yield();
        battle.setScene(scene);
    }
}
