#pragma once

#include <vector>

#include "race/BattlePlayer.h"
#include "tests/support/race/RecordEvents.h"

// What the game's own producers put into a linked battle's records in play, recorded frame
// by frame in one process and without a window, so that a test of what a cabinet takes
// from its peers takes its "what the game sends" from the game itself.
//
// The play is the fixture race (clFixtureRace) in the working folder, on the ride oval
// with seven rivals and slow traffic on the two outer rival lines, so that the rivals
// there close in on it, avoid it and change lines; the player's bike in automatic gear,
// ridden by the ride's driver (RideControl): it shifts up to its top speed, leans
// through each bend long enough for its burning turn to charge and fires it on the
// straight after. Each frame it records what the master of a battle sends of
// these vehicles and what the rider's cabinet sends of its bike: the rivals' records
// (clEnemy::getNetworkData and the posture, two to a master record, every rival in one of
// them) and the traffic cars in play (each in an entry of its own: its position, target,
// generation entry, centre-line point, slot and speed), and the rider's record (its
// physics snapshot, clPlayerBike::getNetworkData, with its line point and laps).
struct stRecordedRider {
    _battleplayer player;
    int linePoint;  // clPlayerBike::getMaxLineNum
    int lap;        // clPlayerBike::getRapNum
    int trackLap;   // the lap tracker's lap of the bike's runner
};

struct stRecordedBattlePlay {
    std::vector<_battlemaster> masters;
    std::vector<stRecordedRider> riders;
    // What the play went through, so that a test can tell that it did.
    stRecordEvents events;
};

// The play of `frames` frames in the working folder, which it fills with the fixture
// race's data first.
stRecordedBattlePlay RecordBattlePlay(int frames);
