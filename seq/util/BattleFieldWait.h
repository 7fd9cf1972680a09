#pragma once

#include "network/clBattle.h"

// How long a selection screen's linked wait waits for its battle's field: thirty
// seconds, as the line-up waits for its members.
inline constexpr int FIELD_WAIT_FRAMES = 1800;

// A selection screen's linked wait: this cabinet shows `scene` (again after each of the
// screen's own `yield`s) until every seat of its field does; true then. A cabinet in no
// battle's group (idle, group 0, or still asking to enter) has no field to wait for: the
// idle cabinets on the link that share its group 0 never show the scene. That, and a
// field that has not all come within FIELD_WAIT_FRAMES, means the battle cannot be raced
// alike: this cabinet gives it up (`clBattle::giveUp`), which the game flow's battle
// watch ends as a battle called off, back to the play before it, as when a member is
// lost; false then.
template <class tYield>
bool WaitForBattleField(clBattle& battle, int scene, tYield yield)
{
    constexpr int FIRST_BATTLE_GROUP = 2;
    battle.setScene(scene);
    if (battle.getGroup(battle.getPCBID()) >= FIRST_BATTLE_GROUP) {
        for (int frame = 0; frame < FIELD_WAIT_FRAMES; ++frame) {
            if (battle.getSceneCount(scene, true) == battle.getFieldMember()) {
                return true;
            }
            yield();
            battle.setScene(scene);
        }
    }
    battle.giveUp();
    return false;
}
