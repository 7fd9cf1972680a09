/*
 * Each answer is read from the battle state when asked, never cached.
 */
#include "network/clBattleRaceLink.h"

#include "network/clBattle.h"

bool clBattleRaceLink::isMaster() const { return m_battle.isMaster(); }

bool clBattleRaceLink::isFieldMember(int seat) const { return m_battle.isFieldMember(seat); }
