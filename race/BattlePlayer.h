#pragma once

#include <cstddef>
#include <cstdint>

#include "race/clBurningTurn.h"
#include "race/clEngine1.h"

// One rider of a linked battle as the cabinets exchange it: a fixed 260-byte record,
// little-endian, that the sender's physics body fills and the receivers' bodies apply.
// The motion fields are plain floats (every cabinet is x86-64); the two rule blocks are
// bytes encoded field by field at the offsets of their state records, padding written
// as 0, so that a received record is decoded with checks and never copied into a
// record whose fields could then hold values they cannot have.
struct _battleplayer {
    float aim[3];  // the unit direction the engine drives along
    uint8_t crash;  // 1: a crash-grade hit in the sender's last step
    uint8_t reserved[3];  // written 0, not read
    float crashVector[3];  // direction of the last crash-grade impact
    float position[3];     // world units
    float velocity[3];     // metres per second
    uint8_t burningTurn[108];
    uint8_t engine[100];
};
static_assert(offsetof(_battleplayer, crash) == 12);
static_assert(offsetof(_battleplayer, crashVector) == 16);
static_assert(offsetof(_battleplayer, position) == 28);
static_assert(offsetof(_battleplayer, velocity) == 40);
static_assert(offsetof(_battleplayer, burningTurn) == 52);
static_assert(offsetof(_battleplayer, engine) == 160);
static_assert(sizeof(_battleplayer) == 260);

// One CPU rival inside the linked battle's master record, 164 bytes, little-endian like
// the rider record: the master cabinet's rival fills it from its speed on
// (clEnemy::getNetworkData) and the battle race writes the posture; the other cabinets
// replay their rivals from it. Three fields share packed words with the link's own bits,
// which the rival leaves as they are: the burning turn's points (bits 0-10) and remaining
// boost (bits 11-21) in the word at 156, its fire wait in bits 6-13 of the 16-bit word at
// 158 (bits 22-29 of the word at 156), and its level state in bits 0-2 of the byte at 161.
struct _battleenemy {
    float posture[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    float speed = 0.0f;  // units per frame
    float addSpeed = 0.0f;
    float steer = 0.0f;
    float speedVector[3] = {};
    float force[3] = {};
    float forceDecay = 0.0f;
    float farTarget[3] = {};
    float axes[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z of the no-lean posture
    float wallSide = 0.0f;
    float leanRate = 0.0f;
    float lean = 0.0f;  // radians
    uint8_t state = 0;  // 1 avoiding
    uint8_t spare0 = 0;
    uint16_t changeLineCount = 0;
    int8_t line = 0;
    int8_t changeLine = -1;  // -1 none
    uint8_t burningJudge = 0;
    uint8_t spare1 = 0;
    uint32_t burningWord = 0;
    uint8_t burningDashWait = 0;
    uint8_t burningLevelBits = 0;
    // The master's frames from the race's start to the rival's finish, 0 before it: every
    // cabinet's result shows the time the master took, not its own copy's, which a
    // cabinet drawing few frames a second sees over the line seconds apart.
    uint16_t finishFrames = 0;
};
static_assert(offsetof(_battleenemy, speed) == 48);
static_assert(offsetof(_battleenemy, speedVector) == 60);
static_assert(offsetof(_battleenemy, force) == 72);
static_assert(offsetof(_battleenemy, forceDecay) == 84);
static_assert(offsetof(_battleenemy, farTarget) == 88);
static_assert(offsetof(_battleenemy, axes) == 100);
static_assert(offsetof(_battleenemy, wallSide) == 136);
static_assert(offsetof(_battleenemy, lean) == 144);
static_assert(offsetof(_battleenemy, state) == 148);
static_assert(offsetof(_battleenemy, changeLineCount) == 150);
static_assert(offsetof(_battleenemy, line) == 152);
static_assert(offsetof(_battleenemy, changeLine) == 153);
static_assert(offsetof(_battleenemy, burningJudge) == 154);
static_assert(offsetof(_battleenemy, burningWord) == 156);
static_assert(offsetof(_battleenemy, burningDashWait) == 160);
static_assert(offsetof(_battleenemy, burningLevelBits) == 161);
static_assert(offsetof(_battleenemy, finishFrames) == 162);
static_assert(sizeof(_battleenemy) == 164);

// The linked battle's master record, 848 bytes, which the group master sends each frame:
// the race-over and member-lost bits, the seats' ranks, the twenty traffic entries as
// parallel arrays (entry n uses element n of each), the two CPU rivals, the master's
// packet counter and the frames since the race start. The traffic entries are the
// master's cars: a receiving cabinet applies entry n to its car of the same generation
// entry (clOtherCar::synchro3). The flag byte's bits 2-4 name the sending seat, so that
// a cabinet orders each master's records apart from another's.
struct _battlemaster {
    static constexpr int TRAFFIC_NUM = 20;
    static constexpr int ENEMY_NUM = 2;

    int getSeat() const { return (flags >> 2) & 7; }
    void setSeat(int seat) { flags = static_cast<uint8_t>((flags & ~0x1c) | ((seat & 7) << 2)); }
    // The master ended the race with this record.
    bool isRaceOver() const { return (flags & 0x02) != 0; }

    uint8_t header[8] = {};
    uint8_t flags = 0;  // bit 0 member lost, bit 1 race over, bits 2-4 sender seat
    int8_t rank[4] = {-1, -1, -1, -1};
    uint8_t spare0[3] = {};
    float trafficPos[TRAFFIC_NUM][2] = {};     // x, z
    float trafficTarget[TRAFFIC_NUM][2] = {};  // x, z of the point the car steers to
    uint8_t trafficId[TRAFFIC_NUM] = {};       // the car's generation entry
    uint16_t trafficPoint[TRAFFIC_NUM] = {};   // the car's point on its traffic line
    int16_t trafficSlot[TRAFFIC_NUM] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 no car
    float trafficSpeed[TRAFFIC_NUM] = {};  // units per frame
    _battleenemy enemy[ENEMY_NUM];
    uint8_t counter = 0;
    uint8_t spare1 = 0;
    uint16_t frames = 0;
};
static_assert(offsetof(_battlemaster, flags) == 8);
static_assert(offsetof(_battlemaster, trafficPos) == 16);
static_assert(offsetof(_battlemaster, trafficTarget) == 176);
static_assert(offsetof(_battlemaster, trafficId) == 336);
static_assert(offsetof(_battlemaster, trafficPoint) == 356);
static_assert(offsetof(_battlemaster, trafficSlot) == 396);
static_assert(offsetof(_battlemaster, trafficSpeed) == 436);
static_assert(offsetof(_battlemaster, enemy) == 516);
static_assert(offsetof(_battlemaster, counter) == 844);
static_assert(offsetof(_battlemaster, frames) == 846);
static_assert(sizeof(_battlemaster) == 848);

namespace nsBattlePlayer {

constexpr std::size_t BURNING_TURN_SIZE = sizeof(_battleplayer::burningTurn);
constexpr std::size_t ENGINE_SIZE = sizeof(_battleplayer::engine);
static_assert(BURNING_TURN_SIZE == sizeof(brn::btData));
static_assert(ENGINE_SIZE == sizeof(egData));

// Each field at its offset in the state record, little-endian; flags as 0 or 1; the
// padding between fields 0.
void EncodeBurningTurn(const brn::btData& block, uint8_t* out);
void EncodeEngine(const egData& block, uint8_t* out);
// The fields back from those bytes; a flag byte other than 0 reads as set.
brn::btData DecodeBurningTurn(const uint8_t* bytes);
egData DecodeEngine(const uint8_t* bytes);

}  // namespace nsBattlePlayer
