#pragma once

#include "common/math/clMatrix.h"

class clPlayerBike;
class clEnemy;
class clGhostBike;

// The bike classes, which pick each element's artwork.
enum emBikeID {
    BIKE_NAKED = 0,
    BIKE_SUPER_SPORTS = 1,
    BIKE_BIG_SCOOTER = 2,
    BIKE_AMERICAN = 3,
    BIKE_MOTARD = 4,
};

// What the HUD shows of one other rider.
struct stConsoleOtherParam {
    int burningTurnCount = 0;
    int burningTurnLevel = 0;
};

// The state of the player's bike that the race fills once a frame for the HUD; a plain
// record, copied by value into every element.
struct stConsoleUpdateParam {
    static constexpr int OTHER_PLAYER_COUNT = 9;

    clMatrix posture{};
    int burningTurnLevel = 0;
    int burningTurnPoint = 0;
    int burningTurnCount = 0;
    int burningTurnDash = 0;
    bool useBurningTurn = false;
    bool burningTurnStart = false;
    float burningTurnStartAngle = 0.4f;
    int burningTurnWaitCount = 60;
    int burningTurnFireWait = 0;
    int slipStreamLevel = 0;
    int gear = 1;
    float drawSpeed = 0.0f;
    int drawRPM = 0;
    float steer = 0.0f;
    bool wallHit = false;
    stConsoleOtherParam otherPlayer[OTHER_PLAYER_COUNT] = {};

    // A null bike leaves every field as it was.
    void setupPlayer(const clPlayerBike* bike);
    // A null rider or an index outside 0..8 leaves the record as it was.
    void setupOtherPlayer(int index, const clPlayerBike* bike);
    void setupOtherPlayer(int index, const clEnemy* enemy);
    void setupOtherPlayer(int index, const clGhostBike* ghost);

private:
    stConsoleOtherParam* other_(int index);
};
