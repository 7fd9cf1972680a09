#pragma once

#include "common/math/stVector3.h"

// The built-in description of the road obstacles: one constant record per kind of
// obstacle, the map's obstacle types onto those kinds, the scatter pairs that make like
// obstacles fly apart differently, and each type's model files and hit sound.
struct stObstacleData {
    // 0 tumbles when hit, 1 a cushion drum, 2 fixed (never flies).
    int kind;
    // The footprint at y 0 used against vehicles and for stacking: (+a, 0, +b),
    // (-a, 0, +b), (-a, 0, -b), (+a, 0, -b).
    stVector3 footprint[4];
    // The height of the centre; the hit box against vehicles reaches twice this.
    float halfHeight;
    // After a vehicle hit the spin rate becomes 1 / inertia.
    float inertia;
    // The sphere radius of obstacle-to-obstacle contact.
    float radius;
    // Four bottom corners, then four top corners in the same order: the ground and wall
    // probes.
    stVector3 box[8];
    // Outward face normals in local space; the first `faceNum` are used.
    stVector3 face[6];
    int faceNum;
    // Added times the hitter's speed to the x and z velocity after a hit.
    float kick;
    // Added times the hitter's speed to the y velocity after a hit.
    float lift;
    // Cap of the speed factor of the tumble rotation.
    float maxSpin;
    unsigned char rolls;      // may roll on its side
    unsigned char stackBase;  // later map entries stack on top of it
};

namespace nsObs {

constexpr int OBS_DATA_NUM = 17;
// The obstacle types of the map: 0..26; 26, the safety figure, has no model here.
constexpr int TYPE_NUM = 27;
constexpr int MODEL_NUM = 26;
constexpr int ADJ_TABLE_NUM = 30;

enum enObstacleKind {
    KIND_TUMBLE = 0,
    KIND_CUSHION = 1,
    KIND_FIXED = 2,
};

// Type numbers the race code names.
enum enObstacleType {
    TYPE_CONE = 0,
    TYPE_PAUL = 1,
    TYPE_CUSHION_DRUM_S = 2,
    TYPE_CUSHION_DRUM_L = 3,
    TYPE_DRUMCAN = 19,
    TYPE_CARD_BOARD_A = 20,
    TYPE_BRIGHT_CONE = 25,
    TYPE_ANZEN = 26,
};

struct stAdjust {
    float x;
    float z;
};

extern const stObstacleData* const dataTable[OBS_DATA_NUM];
extern const int dataID[TYPE_NUM];
extern const stAdjust ADJ_TABLE[ADJ_TABLE_NUM];

// The record of a map type; the cone's for a type outside 0..26.
const stObstacleData* GetData(int type);

// The files of a type's model (0..25): the model, and the light model with its light
// name or null when it has none.
struct stModelFiles {
    const char* model;
    const char* light;
    const char* lightName;
};
extern const stModelFiles dataList[MODEL_NUM];

// The one-shot sound number of a type's hit (0..26).
extern const int HitSound[TYPE_NUM];

}  // namespace nsObs
