#include "network/BattleRecords.h"

#include <cstring>

#include "common/file/clFileSaveSystem.h"

namespace {

template <class T>
void PutAt(_battleplayer& player, std::size_t offset, T value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&player) + offset, &value, sizeof(value));
}

_battleplayer MakeDefaultPlayer()
{
    _battleplayer player{};
    // The burning turn's start state.
    PutAt<uint8_t>(player, 53, 1);
    PutAt<uint32_t>(player, 60, 1);
    PutAt<uint32_t>(player, 64, 3);
    PutAt<uint32_t>(player, 88, 100);
    PutAt<uint32_t>(player, 92, 180);
    PutAt<uint32_t>(player, 96, 250);
    PutAt<float>(player, 100, 700.0f);
    const float levels[] = {15.0f, 20.0f, 25.0f, 32.0f, 50.0f, 60.0f, 70.0f, 5.5f, 20.0f};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        PutAt<float>(player, 124 + 4 * i, levels[i]);
    }
    // The physics body's control block.
    PutAt<uint8_t>(player, 160, 1);
    PutAt<float>(player, 168, 260.0f);
    PutAt<float>(player, 188, 1.0f);
    PutAt<float>(player, 200, 1.0f);
    PutAt<float>(player, 216, 200.0f);
    PutAt<float>(player, 220, 360.0f);
    PutAt<float>(player, 224, 500.0f);
    PutAt<uint32_t>(player, 248, 1);
    PutAt<uint32_t>(player, 256, 1);
    return player;
}

// Sets the record to its defaults, then lets `keep` carry over what the record keeps
// across a reset. False for a null record.
template <class T, class tKeep>
bool ClearRecord(T* record, tKeep keep)
{
    if (record == nullptr) {
        return false;
    }
    const T kept = *record;
    *record = T{};
    keep(*record, kept);
    return true;
}

template <class T>
bool ClearRecord(T* record)
{
    return ClearRecord(record, [](T&, const T&) {});
}

// The entry timer starts at 15 s and counts down by 1/60 s a frame while an entry is
// asked for; the count-down stops changing a float at -2^19, where the step is less
// than half the float's spacing.
constexpr float TIMER_START = 15.0f;
constexpr float TIMER_FLOOR = -524288.0f;

bool IsTimer(float seconds) { return nsBattleLimits::Within(seconds, TIMER_FLOOR, TIMER_START); }

// The title loop's attract steps; the bike types. (A course vote may be any of its
// 3 bits: a cabinet copies the master's course, none yet included.)
constexpr int ATTRACT_MAX = 9;
constexpr int BIKE_MAX = 4;
// A group is -1 (not connected) up to the highest entry state its 3 bits hold.
constexpr int GROUP_MIN = -1;
constexpr int GROUP_MAX = 7;

// A sender's lost seats are seats of its battle other than its own.
bool IsPlausibleLineUp(const _battlemenudata& record)
{
    const int lost = record.getLostSeats();
    return (lost & ~record.getLineUp()) == 0 && (lost >> record.getSeat() & 1) == 0;
}
// A race record's "no bike hit" seat and "no traffic car hit" entry; a car's entry is
// otherwise one byte, as the master record carries it.
constexpr int NO_SEAT = 0xff;
constexpr int NO_CAR = 0xffff;
constexpr int CAR_ENTRY_MAX = 0xff;

// The race record's integers: its lap counts and line point, its hit flag, the seat it
// hit (or none) and the traffic car it hit (or none). Its seat is the receiver's check;
// its frame counters and tick wrap by design; every bit of its trigger byte is a trigger
// or spare. The line point counts the centre-line points the bike has passed on in its
// lap: it is never negative, and nothing but the race's length bounds it (a lap whose
// goal-line points a fast step passes over counts on into the next), so it takes any
// other value of its 32 bits.
bool IsRaceCount(const _battledata& record)
{
    using nsBattleLimits::WithinInt;
    const bool seat = WithinInt(record.bikeHitSeat, 0, nsBattleLimits::SEAT_MAX) || record.bikeHitSeat == NO_SEAT;
    const bool car = WithinInt(record.carHit, 0, CAR_ENTRY_MAX) || record.carHit == NO_CAR;
    return record.linePoint >= 0 && WithinInt(record.lap, 0, nsBattleLimits::LAP_MAX) &&
           WithinInt(record.trackLap, 0, nsBattleLimits::LAP_MAX) && WithinInt(record.bikeHit, 0, 1) && seat && car;
}

}  // namespace

bool clearBATTLEmenuServer(_battlemenuserver* record) { return ClearRecord(record); }

bool clearBATTLEmenuMaster(_battlemenumaster* record) { return ClearRecord(record); }

bool clearBATTLEmenuData(_battlemenudata* record)
{
    return ClearRecord(record, [](_battlemenudata& cleared, const _battlemenudata& kept) {
        cleared.setBikeColor(kept.getBikeColor());
    });
}

bool clearBATTLEserver(_battleserver* record) { return ClearRecord(record); }

bool clearBATTLEmaster(_battlemaster* record)
{
    return ClearRecord(record, [](_battlemaster& cleared, const _battlemaster& kept) {
        cleared.header[0] = nsBattleRecord::MASTER_ID;
        cleared.counter = kept.counter;
    });
}

bool clearBATTLEdata(_battledata* record)
{
    return ClearRecord(record, [](_battledata& cleared, const _battledata& kept) {
        cleared.topSpeed = kept.topSpeed;
        cleared.rubber = kept.rubber;
        cleared.trackLap = kept.trackLap;
        cleared.tick = kept.tick;
        std::memcpy(cleared.bikeHitCorrection, kept.bikeHitCorrection, sizeof(kept.bikeHitCorrection));
        cleared.player = nsBattleRecord::DefaultPlayer();
    });
}

namespace nsBattleRecord {

uint16_t CheckSum(const char* packet, int length)
{
    if (length <= BODY_OFFSET) {
        return 0;
    }
    return GenerateCheckSum(packet + BODY_OFFSET, static_cast<unsigned short>(length - BODY_OFFSET));
}

void Seal(char* packet, int length)
{
    const uint16_t sum = CheckSum(packet, length);
    packet[2] = static_cast<char>(sum & 0xff);
    packet[3] = static_cast<char>(sum >> 8);
}

uint16_t HeaderCheckSum(const char* packet)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(packet[2]) | (static_cast<uint8_t>(packet[3]) << 8));
}

bool IsPlausible(const _battlemenuserver& record)
{
    for (const int8_t group : record.group) {
        if (!nsBattleLimits::WithinInt(group, GROUP_MIN, GROUP_MAX)) {
            return false;
        }
    }
    return IsTimer(record.timer) && record.getAttract() <= ATTRACT_MAX;
}

bool IsPlausible(const _battlemenudata& record)
{
    return record.getBikeType() <= BIKE_MAX && record.attract <= ATTRACT_MAX && IsPlausibleLineUp(record) &&
           record.getBattleStage() <= _battlemenudata::BATTLE_LEFT;
}

bool IsPlausible(const _battlemenumaster& record) { return IsTimer(record.timer); }

bool IsPlausible(const _battledata& record, const nsBattleLimits::stWorldBox& box)
{
    using namespace nsBattleLimits;
    const float speed = SPEED_MAX * _battledata::SPEED_SHARE;
    const float steer = _battledata::STEER_SHARE;
    return Within(record.speed, -speed, speed) && Within(record.steer, -steer, steer) &&
           Within(record.steerInput, -1.0f, 1.0f) && Within(record.throttleInput, 0.0f, 1.0f) &&
           Within(record.brakeInput, 0.0f, 1.0f) && IsPosture(record.posture, box) &&
           Within(record.topSpeed, 0.0f, SPEED_MAX) && Within(record.rubber, 0.0f, RUBBER_MAX) &&
           IsPlausible(record.player, box) && AllWithin(record.bikeHitForce, SPEED_MAX) &&
           AllWithin(record.bikeHitCorrection, REVISE_MAX) && Within(record.raceClock, -RACE_TIME_MAX, RACE_TIME_MAX) &&
           Within(record.goalTime, -1.0f, RACE_TIME_MAX) && Within(record.distance, -DISTANCE_MAX, DISTANCE_MAX) &&
           AllWithin(record.carHitCorrection, REVISE_MAX) && AllWithin(record.carHitForce, SPEED_MAX) &&
           IsRaceCount(record);
}

_battleplayer DefaultPlayer()
{
    static const _battleplayer player = MakeDefaultPlayer();
    return player;
}

}  // namespace nsBattleRecord
