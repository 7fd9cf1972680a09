#pragma once

#include "race_console/clConsoleBase.h"

struct _st_car_status_;

// The burning-turn levels of the player's bike as the HUD shows them: the bike's number
// of levels and the charge points at which each is reached, (0, t1, t2, t3).
struct stBoostLevels {
    int levelMax = 1;
    int thr[4] = {};
};

// From `record` when given, else from the car-status record of the work space's course
// and `bike`; one level at 0 points when neither exists.
stBoostLevels ReadBoostLevels(const _st_car_status_* record, emBikeID bike);

// The charge band of `points`: the highest level whose threshold the points reach,
// counted 0 up to the bike's `levelMax`.
int BoostBand(const stBoostLevels& levels, int points);
