#pragma once

#include <cstddef>
#include <cstdint>

#include "network/BattleMenuData.h"
#include "network/BitField.h"
#include "race/BattleLimits.h"
#include "race/BattlePlayer.h"

// The battle records the linked cabinets exchange besides the menu record, as they lie in
// memory and on the wire: little-endian, an 8-byte header (id, the sender's count epoch,
// the checksum of bytes 8 to the end, the sender's frame counter), then the fields at
// fixed offsets. Every field accepts any bits, so a received packet is copied into its
// record as it is; the layouts are asserted below.

// The server seat's menu record (20 bytes, id 0x02). The word: bits 0-2 sender seat,
// 3-5 battle lap code (laps = code + 3), 6-9 attract index.
struct _battlemenuserver {
    static constexpr uint8_t ID = 0x02;

    int getSeat() const { return nsBitField::Get(word, 0, 3); }
    void setSeat(int seat) { nsBitField::Set(word, 0, 3, seat); }
    int getLapCode() const { return nsBitField::Get(word, 3, 3); }
    void setLapCode(int code) { nsBitField::Set(word, 3, 3, code); }
    int getAttract() const { return nsBitField::Get(word, 6, 4); }
    void setAttract(int index) { nsBitField::Set(word, 6, 4, index); }

    uint8_t id = ID;
    uint8_t epoch = 0;
    uint16_t checksum = 0;
    uint32_t frame = 0;
    uint32_t word = 7;
    float timer = 15.0f;
    int8_t group[4] = {};  // 0 idle, 1 entering, 2 and above entry state, -1 not connected
};
static_assert(offsetof(_battlemenuserver, word) == 8);
static_assert(offsetof(_battlemenuserver, timer) == 12);
static_assert(offsetof(_battlemenuserver, group) == 16);
static_assert(sizeof(_battlemenuserver) == 20);

// A group master's menu record (16 bytes, id 0x06). The byte at 12: bits 0-2 battle
// course (above 4 not chosen yet), 3-5 battle lap code, 6 rubber band; the byte at 13:
// bits 0-2 the sending seat.
struct _battlemenumaster {
    static constexpr uint8_t ID = 0x06;

    int getSeat() const { return nsBitField::Get(sender, 0, 3); }
    void setSeat(int seat) { nsBitField::Set(sender, 0, 3, seat); }

    int getCourse() const { return nsBitField::Get(bits, 0, 3); }
    void setCourse(int course) { nsBitField::Set(bits, 0, 3, course); }
    int getLapCode() const { return nsBitField::Get(bits, 3, 3); }
    void setLapCode(int code) { nsBitField::Set(bits, 3, 3, code); }
    bool isRubberBand() const { return nsBitField::Get(bits, 6, 1) != 0; }
    void setRubberBand(bool on) { nsBitField::Set(bits, 6, 1, on ? 1 : 0); }

    uint8_t id = ID;
    uint8_t epoch = 0;
    uint16_t checksum = 0;
    uint32_t frame = 0;
    float timer = 15.0f;  // seconds of the entry count-down
    uint8_t bits = 7u | (1u << 6);
    uint8_t sender = 7;
    uint8_t spare[2] = {};
};
static_assert(offsetof(_battlemenumaster, timer) == 8);
static_assert(offsetof(_battlemenumaster, bits) == 12);
static_assert(sizeof(_battlemenumaster) == 16);

// The server seat's record (12 bytes, id 0x01): bit n of the join byte is set while seat
// n shows a join-in screen.
struct _battleserver {
    static constexpr uint8_t ID = 0x01;

    uint8_t id = ID;
    uint8_t epoch = 0;
    uint16_t checksum = 0;
    uint32_t frame = 0;
    uint8_t joins = 0;
    uint8_t spare[3] = {};
};
static_assert(offsetof(_battleserver, joins) == 8);
static_assert(sizeof(_battleserver) == 12);

namespace nsBattleRecord {
// The rider snapshot of a reset race record: the burning turn's and the physics
// control block's start values.
_battleplayer DefaultPlayer();
}  // namespace nsBattleRecord

// Every seat's race record (432 bytes, id 0x0A), with the rider's physics snapshot at
// 108 (that of a reset record as made). The flag byte at 8: bits 0-2 sender seat, 3 race start synchronised.
struct _battledata {
    static constexpr uint8_t ID = 0x0A;
    // The record carries the bike's speed (km/h) and steering scaled by these.
    static constexpr float SPEED_SHARE = 0.003f;
    static constexpr float STEER_SHARE = 0.5f;

    int getSeat() const { return nsBitField::Get(flags, 0, 3); }
    void setSeat(int seat) { nsBitField::Set(flags, 0, 3, seat); }

    uint8_t id = ID;
    uint8_t epoch = 0;
    uint16_t checksum = 0;
    uint32_t frame = 0;
    uint8_t flags = 7;
    uint8_t spare0[3] = {};
    float speed = 0.0f;  // km/h × 0.003
    float steer = 0.0f;  // × 0.5
    float steerInput = 0.0f;
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float posture[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    uint8_t spare1[12] = {};
    float topSpeed = 0.0f;
    float rubber = 0.0f;    // the catch-up fed to the bike this frame
    int32_t linePoint = 0;  // the highest course-line point reached
    uint8_t lap = 0;
    uint8_t trackLap = 0;
    uint8_t tick = 0;      // 1..255, then 1 again
    uint8_t triggers = 0;  // bits 0-2: the trigger inputs of this frame
    _battleplayer player = nsBattleRecord::DefaultPlayer();
    uint8_t bikeHit = 0;
    uint8_t bikeHitSeat = 0;
    uint8_t spare2[2] = {};
    float bikeHitForce[3] = {};
    float bikeHitCorrection[2] = {};  // x, z
    float raceClock = -1.0f;
    float goalTime = -1.0f;
    float distance = 0.0f;
    uint16_t frames = 0;       // since the race start, 1/60 s, low 16 bits
    uint16_t carHit = 0xffff;  // the traffic car hit, 0xFFFF none
    float carHitCorrection[3] = {};
    float carHitForce[3] = {};
};
static_assert(offsetof(_battledata, flags) == 8);
static_assert(offsetof(_battledata, speed) == 12);
static_assert(offsetof(_battledata, posture) == 32);
static_assert(offsetof(_battledata, topSpeed) == 92);
static_assert(offsetof(_battledata, linePoint) == 100);
static_assert(offsetof(_battledata, lap) == 104);
static_assert(offsetof(_battledata, triggers) == 107);
static_assert(offsetof(_battledata, player) == 108);
static_assert(offsetof(_battledata, bikeHit) == 368);
static_assert(offsetof(_battledata, bikeHitForce) == 372);
static_assert(offsetof(_battledata, bikeHitCorrection) == 384);
static_assert(offsetof(_battledata, raceClock) == 392);
static_assert(offsetof(_battledata, frames) == 404);
static_assert(offsetof(_battledata, carHit) == 406);
static_assert(offsetof(_battledata, carHitCorrection) == 408);
static_assert(offsetof(_battledata, carHitForce) == 420);
static_assert(sizeof(_battledata) == 432);

// The resets of the records: every field back to its default, except those the records
// keep across a reset (the menu record's bike colour; the race record's top speed,
// catch-up, lap of the lap tracking, frame tick and bike-hit correction; the master's
// packet counter). False for a null record.
bool clearBATTLEmenuServer(_battlemenuserver* record);
bool clearBATTLEmenuMaster(_battlemenumaster* record);
bool clearBATTLEmenuData(_battlemenudata* record);
bool clearBATTLEserver(_battleserver* record);
bool clearBATTLEmaster(_battlemaster* record);
bool clearBATTLEdata(_battledata* record);

namespace nsBattleRecord {

// The id of the master record (its header is plain bytes).
constexpr uint8_t MASTER_ID = 0x05;
// Where the checksummed part of a record starts.
constexpr int BODY_OFFSET = 8;

// The checksum of a battle packet of `length` bytes: the 16-bit sum of bytes 8 to the
// end, each taken as a signed byte; 0 for a packet no longer than its header.
uint16_t CheckSum(const char* packet, int length);
// Writes that checksum into the packet's header (bytes 2 and 3, little-endian), as a
// record is sealed before it is sent.
void Seal(char* packet, int length);
// The checksum the header carries.
uint16_t HeaderCheckSum(const char* packet);

// Whether every number of a received record is one the game can put there (menu timers
// count down from 15 s; the race record's floats and integers lie within the limits of
// nsBattleLimits, its positions within `box`; a group, an attract step or a bike type is
// one the menus have): a record with any other (a NaN posture, a timer of
// 3e38, a burning-turn count of 2^31 - 1, bike type 7) is not taken, as one with a wrong
// checksum is not, so that no such value reaches a screen or a race. The master record's
// check is nsBattleLimits::IsPlausible. Every value of the server record and the menu
// master record's bits is one the game produces.
bool IsPlausible(const _battlemenuserver& record);
bool IsPlausible(const _battlemenumaster& record);
bool IsPlausible(const _battlemenudata& record);
bool IsPlausible(const _battledata& record, const nsBattleLimits::stWorldBox& box);

}  // namespace nsBattleRecord
