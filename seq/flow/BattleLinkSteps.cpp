/*
 * Wraps clBattle's resets around a play, looking the instance up on each call so that unlinked
 * programs pass straight through.
 */
#include "seq/flow/BattleLinkSteps.h"

#include "network/clBattle.h"

namespace nsBattleLink {

void StartPlay()
{
    if (clBattle* battle = clBattle::getInstance()) {
        battle->clearMaster();
        battle->clearFrame();
    }
}

void EndBattle()
{
    if (clBattle* battle = clBattle::getInstance()) {
        battle->cancelEntry();
        battle->clearBattle();
    }
}

}  // namespace nsBattleLink
