#pragma once

class clBikeModel;
class clEnemy;
class clPlayerBike;

// What a race keeps of one bike between frames for its model's burning-turn pose: the
// burning-turn count and whether the bike was airborne, both of the last frame.
struct stModelPoseMemory {
    int burningTurnCount = 0;
    bool airborne = false;
};

// One frame of the player's model posed from its bike, after the bike's hit movement, as
// a single race poses it: the world matrix; unless the crash tumbles, the tyres, the
// suspension, the handlebar and the rider action (the time-up pose of a slow bike, else
// the cue of the bike's runner `runner` in the lap tracker); before the goal, the bike's
// wipe-out following the model's, the burning-turn pose and the crash; then the rider.
void PosePlayerModel(clBikeModel& model, clPlayerBike& bike, int runner, stModelPoseMemory& memory);

// The same for a rival's model, after the rival's hit movement: the rider action is the
// cue of the rival's runner `runner`, the crash the rival's crash reaction (pushed on by
// six times its move), and the rider takes the player's curve test `playerCurve` and a
// full throttle.
void PoseRivalModel(clBikeModel& model, clEnemy& rival, int runner, bool playerCurve, stModelPoseMemory& memory);
