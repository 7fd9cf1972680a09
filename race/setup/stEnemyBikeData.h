#pragma once

#include "race/hit/stHitData.h"

// The handling of one rival bike type, read from the rival bike scripts; the set-up
// keeps one record per course and bike slot and five for the demo races, and the rivals
// read them without writing.
struct stEnemyBikeData {
    // The share of the largest lean that bounds the lean the rival steers to.
    static constexpr double ROLL_LIMIT_SHARE = 0.85;

    float turn;       // radians per frame
    float accel;      // speed gained per frame
    float rollLimit;  // radians: ROLL_LIMIT_SHARE of rollMax
    float rollMax;    // radians
    int btLvMax;
    int btChargeMax;
    float btMinAng;
    float btLv1Ang;
    float btLv2Ang;
    float btLv3Ang;
    int btGaugeDec;
    int btLv1Charge;
    int btLv2Charge;
    int btLv3Charge;
    float btLv1Accel;
    float btLv2Accel;
    float btLv3Accel;
    float btTimeDown;
    float btHitDown;
    float wipeSpdCar;   // km/h
    float wipeSpdBike;  // km/h
    int wipeCatenaLimit;
    float wipeCatenaSpd;
    int wipeCatenaMax;
    float yawScale;
    float yOffs;
    float handleBrake;
    int gearCount;
    cchc::stHitData hitData;
};
static_assert(sizeof(stEnemyBikeData) == 196);
