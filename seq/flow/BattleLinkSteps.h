#pragma once

// What the game flow does to the linked battle state around each play, so that nothing
// of one battle carries into the next. Each does nothing without a battle state.
namespace nsBattleLink {

// Before a play (unless a join-in entry has just made its group): this cabinet's master
// and menu master records, the received menu master record and both master rings start
// over, and so does the link's frame count.
void StartPlay();
// After a battle: this cabinet leaves its entry and its battle: its entry state, entry
// request and play flag, the member-lost and race-over bits of its master record, its
// members.
void EndBattle();

}  // namespace nsBattleLink
