/*
 * Copies the state of the race's riders into the record that the HUD elements read. The player's
 * bike fills the main fields, while player, enemy and ghost riders fill one slot each of the
 * other-rider table, through three overloads that share one bounds check. The values are those at
 * the moment of the call, so the record is a snapshot that grows stale until it is filled again.
 */
#include "race_console/stConsoleUpdateParam.h"

#include "common/math/TruncToInt.h"
#include "race/clEnemy.h"
#include "race/clGhostBike.h"
#include "race/clPlayerBike.h"

void stConsoleUpdateParam::setupPlayer(const clPlayerBike* bike)
{
    if (bike == nullptr) {
        return;
    }
    posture = bike->getPostureMatrix();
    burningTurnLevel = bike->getBurningtrunLevel();
    burningTurnPoint = bike->getBurningturnPoint();
    burningTurnCount = bike->getBurningturnCount();
    burningTurnDash = bike->getBurningturnDash();
    // This answer depends on the speed passed in, which is the bike's own speed and not the
    // drawSpeed shown on the meter.
    useBurningTurn = bike->getUseBurningturn(bike->getSpeed());
    burningTurnStart = bike->getBurningturnStart();
    burningTurnStartAngle = bike->getBurningturnStartAngle();
    burningTurnWaitCount = bike->getBurningturnWaitCount();
    burningTurnFireWait = bike->getBurningturnFireWait();
    slipStreamLevel = bike->getSripStreamLevel();
    gear = bike->getGear();
    drawSpeed = bike->getDrawSpeed();
    // A design sheet's engine may make the displayed rpm any size (its curves' rpm, the
    // displayed rpm's steps).
    drawRPM = TruncToInt(bike->getDrawRPM2());
    steer = bike->getSteer();
    wallHit = bike->isWallHit();
}

// The cast to unsigned makes a negative index huge, so one comparison guards both ends: 8 passes,
// while 9 and -1 give null. The callers take null as nothing to write.
stConsoleOtherParam* stConsoleUpdateParam::other_(int index)
{
    return static_cast<unsigned>(index) < OTHER_PLAYER_COUNT ? &otherPlayer[index] : nullptr;
}

void stConsoleUpdateParam::setupOtherPlayer(int index, const clPlayerBike* bike)
{
    stConsoleOtherParam* slot = other_(index);
    if (slot != nullptr && bike != nullptr) {
        *slot = {bike->getBurningturnCount(), bike->getBurningtrunLevel()};
    }
}

void stConsoleUpdateParam::setupOtherPlayer(int index, const clEnemy* enemy)
{
    stConsoleOtherParam* slot = other_(index);
    if (slot != nullptr && enemy != nullptr) {
        *slot = {enemy->getBurningTurnCount(), enemy->getBurningTurnLevel()};
    }
}

void stConsoleUpdateParam::setupOtherPlayer(int index, const clGhostBike* ghost)
{
    stConsoleOtherParam* slot = other_(index);
    if (slot != nullptr && ghost != nullptr) {
        *slot = {ghost->getBurningTurnCount(), ghost->getBurningTurnLevel()};
    }
}
