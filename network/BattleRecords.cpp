#include "network/BattleRecords.h"

#include <algorithm>
#include <cmath>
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

bool AllFinite(const float* values, std::size_t count)
{
    return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
}

template <std::size_t tCount>
bool AllFinite(const float (&values)[tCount])
{
    return AllFinite(values, tCount);
}

bool IsFinitePlayer(const _battleplayer& player)
{
    return AllFinite(player.aim) && AllFinite(player.crashVector) && AllFinite(player.position) &&
           AllFinite(player.velocity);
}

// A rival's snapshot is floats from its posture to its lean.
bool IsFiniteEnemy(const _battleenemy& enemy)
{
    float values[(offsetof(_battleenemy, lean) + sizeof(float)) / sizeof(float)];
    std::memcpy(values, &enemy, sizeof(values));
    return AllFinite(values);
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

bool IsFinite(const _battlemenuserver& record) { return std::isfinite(record.timer); }

bool IsFinite(const _battlemenumaster& record) { return std::isfinite(record.timer); }

bool IsFinite(const _battledata& record)
{
    const float motion[] = {record.speed,    record.steer,  record.steerInput, record.throttleInput, record.brakeInput,
                            record.topSpeed, record.rubber, record.raceClock,  record.goalTime,      record.distance};
    return AllFinite(motion) && AllFinite(record.posture) && AllFinite(record.bikeHitForce) &&
           AllFinite(record.bikeHitCorrection) && AllFinite(record.carHitCorrection) && AllFinite(record.carHitForce) &&
           IsFinitePlayer(record.player);
}

bool IsFinite(const _battlemaster& record)
{
    return AllFinite(&record.trafficPos[0][0], 2 * _battlemaster::TRAFFIC_NUM) &&
           AllFinite(&record.trafficTarget[0][0], 2 * _battlemaster::TRAFFIC_NUM) && AllFinite(record.trafficSpeed) &&
           IsFiniteEnemy(record.enemy[0]) && IsFiniteEnemy(record.enemy[1]);
}

_battleplayer DefaultPlayer()
{
    static const _battleplayer player = MakeDefaultPlayer();
    return player;
}

}  // namespace nsBattleRecord
