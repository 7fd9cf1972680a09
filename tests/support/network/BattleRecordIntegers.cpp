/*
 * Lists integer fields of the battle records with values a receiver refuses or takes, and reads or
 * writes such a field by its description. Small helpers build the entries for common shapes (a
 * bounded count, a flag, a field recorded in play), and the functions for each record gather them,
 * passing the base offset of nested blocks down. GetIntegerAt and PutIntegerAt then work on raw
 * bytes from offset, size, shift and bits alone, so they need not know the field's type.
 */
#include "tests/support/network/BattleRecordIntegers.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "network/BattleRecords.h"

namespace {

// Kept as long long so that they stand in one list with values one beyond a 32-bit range without
// overflow.
constexpr long long I32_MIN = INT32_MIN;
constexpr long long I32_MAX = INT32_MAX;

// A 32-bit count the records carry within low..high, its values recorded in play.
stRecordInteger Count(std::size_t offset, const std::string& name, long long low, long long high)
{
    // For a range of 0 to 2047 the refused values are the two 32-bit extremes, -1 and 2048. The
    // two zeros are shift and bits, which select the whole field.
    return {offset, 4, name, {I32_MIN, low - 1, high + 1, I32_MAX}, {}, 0, 0, true};
}

// A byte flag, 0 or 1, recorded in play.
stRecordInteger Flag(std::size_t offset, const std::string& name)
{
    return {offset, 1, name, {2, 0xff}, {}, 0, 0, true};
}

// A field the race layer fills, recorded in play, with the values `refused` and, beyond
// the play's, `taken`.
stRecordInteger Recorded(std::size_t offset, std::size_t size, const std::string& name, std::vector<long long> refused,
                         std::vector<long long> taken = {})
{
    return {offset, size, name, std::move(refused), std::move(taken), 0, 0, true};
}

void AddBurningTurn(std::vector<stRecordInteger>& fields, std::size_t at)
{
    const std::string name = "player.burningTurn.";
    fields.push_back(Flag(at + offsetof(brn::btData, useFlag), name + "useFlag"));
    fields.push_back(Flag(at + offsetof(brn::btData, enabled), name + "enabled"));
    fields.push_back(Flag(at + offsetof(brn::btData, fired), name + "fired"));
    fields.push_back(Recorded(at + offsetof(brn::btData, leanBand), 1, name + "leanBand", {5, 0xff}));
    // 0x7f and 0x80 are the byte's largest and smallest values when read as signed, so the refusal
    // is tried on both sides of the sign.
    fields.push_back(Recorded(at + offsetof(brn::btData, levelState), 1, name + "levelState", {5, 0x7f, 0x80, 0xff}));
    fields.push_back(Count(at + offsetof(brn::btData, pointDown), name + "pointDown", 0, 2047));
    fields.push_back(Count(at + offsetof(brn::btData, levelMax), name + "levelMax", 1, 3));
    fields.push_back(Count(at + offsetof(brn::btData, fireWait), name + "fireWait", 0, 255));
    fields.push_back(Count(at + offsetof(brn::btData, dashWait), name + "dashWait", 0, 255));
    fields.push_back(Count(at + offsetof(brn::btData, judge), name + "judge", 0, 2));
    fields.push_back(Count(at + offsetof(brn::btData, point), name + "point", 0, 2047));
    fields.push_back(Count(at + offsetof(brn::btData, penaltyCount), name + "penaltyCount", 0, 99));
    for (std::size_t i = 0; i < 3; ++i) {
        fields.push_back(
            Count(at + offsetof(brn::btData, tpoint) + 4 * i, name + "tpoint[" + std::to_string(i) + "]", 0, 2047));
    }
}

// A range of 0 to 0, as for gear, refuses -1 and 1 beside the 32-bit extremes.
void AddEngine(std::vector<stRecordInteger>& fields, std::size_t at)
{
    const std::string name = "player.engine.";
    // A reset record's gearbox has one gear.
    fields.push_back(Count(at + offsetof(egData, gear), name + "gear", 0, 0));
    fields.push_back(Count(at + offsetof(egData, gearCount), name + "gearCount", 1, 6));
    fields.push_back(Count(at + offsetof(egData, jitter), name + "jitter", 0, 9));
    fields.push_back(Count(at + offsetof(egData, kind), name + "kind", 0, 4));
    fields.push_back(Count(at + offsetof(egData, dataSet), name + "dataSet", 1, 4));
}

// The line-change count takes every value its 16 bits hold; the lines, any line index
// (the receiver checks it against its own set).
void AddRival(std::vector<stRecordInteger>& fields, std::size_t at, const std::string& name)
{
    fields.push_back(Recorded(at + offsetof(_battleenemy, state), 1, name + ".state", {2, 0xff}));
    fields.push_back(
        Recorded(at + offsetof(_battleenemy, changeLineCount), 2, name + ".changeLineCount", {}, {0xffff}));
    fields.push_back(Recorded(at + offsetof(_battleenemy, line), 1, name + ".line", {-1, -128}, {127}));
    // Here -1 is among the values taken, so the refused ones begin at -2, unlike for the line
    // above.
    fields.push_back(Recorded(at + offsetof(_battleenemy, changeLine), 1, name + ".changeLine", {-2, -128}, {-1, 127}));
    fields.push_back(Recorded(at + offsetof(_battleenemy, burningJudge), 1, name + ".burningJudge", {3, 0xff}));
    // The level takes the low three bits of its byte, so 7 is the largest value that can be put
    // there; 5 is the lowest one refused.
    fields.push_back(
        {at + offsetof(_battleenemy, burningLevelBits), 1, name + ".burningLevel", {5, 7}, {}, 0, 3, true});
    fields.push_back({at + offsetof(_battleenemy, finishFrames), 2, name + ".finishFrames", {}, {0, 0xffff}});
}

}  // namespace

// The line point takes any count that is not negative. The laps reach the goal of the
// longest battle, ten laps, and the lap after. A hit names a seat 0..3 or none (0xff), a
// traffic car by its byte or none (0xffff).
std::vector<stRecordInteger> IntegersOfDataRecord()
{
    std::vector<stRecordInteger> fields;
    const std::size_t player = offsetof(_battledata, player);
    fields.push_back(Flag(player + offsetof(_battleplayer, crash), "player.crash"));
    AddBurningTurn(fields, player + offsetof(_battleplayer, burningTurn));
    AddEngine(fields, player + offsetof(_battleplayer, engine));
    fields.push_back(Recorded(offsetof(_battledata, linePoint), 4, "linePoint", {I32_MIN, -1}, {I32_MAX}));
    fields.push_back(Recorded(offsetof(_battledata, lap), 1, "lap", {13, 0xff}, {12}));
    fields.push_back(Recorded(offsetof(_battledata, trackLap), 1, "trackLap", {13, 0xff}, {12}));
    fields.push_back({offsetof(_battledata, bikeHit), 1, "bikeHit", {2, 0xff}, {0, 1}});
    // 0xff means no seat and is taken, so the refused values end at 0xfe.
    fields.push_back({offsetof(_battledata, bikeHitSeat), 1, "bikeHitSeat", {4, 0xfe}, {0, 3, 0xff}});
    fields.push_back({offsetof(_battledata, carHit), 2, "carHit", {0x100, 0xfffe}, {0, 0xff, 0xffff}});
    return fields;
}

// A rank is a seat's place 0..3 or none (-1); a traffic car's point any index; its slot a
// local car's index or none (-1).
std::vector<stRecordInteger> IntegersOfMasterRecord()
{
    std::vector<stRecordInteger> fields;
    for (std::size_t seat = 0; seat < 4; ++seat) {
        fields.push_back({offsetof(_battlemaster, rank) + seat,
                          1,
                          "rank[" + std::to_string(seat) + "]",
                          {-2, 4, 127, -128},
                          {-1, 3}});
    }
    for (std::size_t n = 0; n < _battlemaster::TRAFFIC_NUM; ++n) {
        const std::string entry = "[" + std::to_string(n) + "]";
        // No value of these 16 bits is refused; 0x8000 and 0xffff would turn negative if the point
        // were read as signed.
        fields.push_back(
            Recorded(offsetof(_battlemaster, trafficPoint) + 2 * n, 2, "trafficPoint" + entry, {}, {0x8000, 0xffff}));
        fields.push_back(
            {offsetof(_battlemaster, trafficSlot) + 2 * n, 2, "trafficSlot" + entry, {-2, -32768}, {-1, 32767}});
    }
    for (std::size_t rival = 0; rival < _battlemaster::ENEMY_NUM; ++rival) {
        AddRival(fields, offsetof(_battlemaster, enemy) + rival * sizeof(_battleenemy),
                 "enemy[" + std::to_string(rival) + "]");
    }
    return fields;
}

std::vector<stRecordInteger> IntegersOfMenuServer()
{
    std::vector<stRecordInteger> fields;
    for (std::size_t seat = 0; seat < 4; ++seat) {
        fields.push_back({offsetof(_battlemenuserver, group) + seat,
                          1,
                          "group[" + std::to_string(seat) + "]",
                          {-2, 8, 127, -128},
                          {-1, 7}});
    }
    // The step lies in bits 6 to 9 of the word: 10 is put there as 0x280, and 15 is the most four
    // bits hold.
    fields.push_back({offsetof(_battlemenuserver, word), 4, "attract", {10, 15}, {0, 9}, 6, 4});
    return fields;
}

std::vector<stRecordInteger> IntegersOfMenuData()
{
    // The type lies in bits 14 to 16, across a 16-bit boundary, so the whole four bytes are read
    // and written.
    return {{offsetof(_battlemenudata, word), 4, "bike type", {5, 7}, {0, 4}, 14, 3},
            {offsetof(_battlemenudata, attract), 1, "attract", {10, 0xff}, {0, 9}},
            {offsetof(_battlemenudata, lineUp), 1, "line-up", {0x10, 0xff}, {0, 0x0f}}};
}

long long GetIntegerAt(const void* record, const stRecordInteger& field)
{
    // Starts at zero so that the bytes beyond the field's size read as 0. Nothing is
    // sign-extended: a one-byte -1 comes back as 255, which PutIntegerAt stores as the same byte.
    uint64_t word = 0;
    std::memcpy(&word, static_cast<const char*>(record) + field.offset, field.size);
    if (field.bits > 0) {
        word = (word >> field.shift) & ((uint64_t{1} << field.bits) - 1);
    }
    return static_cast<long long>(word);
}

void PutIntegerAt(void* record, const stRecordInteger& field, long long value)
{
    char* at = static_cast<char*>(record) + field.offset;
    // The conversion is modulo 2^64, so the low bytes of a negative value are its two's
    // complement: -2 in a one-byte field becomes 0xfe.
    uint64_t bits = static_cast<uint64_t>(value);
    if (field.bits > 0) {
        uint64_t word = 0;
        std::memcpy(&word, at, field.size);
        const uint64_t mask = ((uint64_t{1} << field.bits) - 1) << field.shift;
        // Changes the field's own bits alone. With shift 6 and 4 bits the mask is 0x3c0, so
        // putting 10 into 0x1001 gives 0x1281; without the last mask a value too wide would spill
        // into the bits above.
        bits = (word & ~mask) | ((bits << field.shift) & mask);
    }
    // Copies the first bytes in memory, which hold the lowest part of the number on a
    // little-endian machine; memcpy also lets the field lie at any alignment.
    std::memcpy(at, &bits, field.size);
}
