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
