#pragma once

#include "network/BattleRecords.h"
#include "race/BattlePlayer.h"

// Whether every number a battle record carries is finite. A record with a NaN or an
// infinity anywhere (a corrupt one, or a peer gone wrong) is not taken: placed or stepped
// from it, a bike, rival or car would carry the fault on into every vehicle it touches.
namespace nsBattleRecordCheck {

bool IsFinite(const _battledata& record);
bool IsFinite(const _battlemaster& record);

}  // namespace nsBattleRecordCheck
