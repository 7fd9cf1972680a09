#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Where the integers of the battle records lie that the game fills short of their type's
// range, with values the game never puts there (`refused`: the type's extremes, one past
// what the records carry, enumeration values beyond the enumeration: a receiving cabinet
// refuses them) and values it does.
// What the game puts there comes from the game itself wherever a producer of the race
// layer fills the field (`recorded`: the rider's burning turn and engine, its crash flag,
// line point and laps, the rivals and the traffic cars' points): every value a recorded
// play of those producers put there (RecordedBattlePlay) is taken. `taken` lists the
// values the game's own definitions give beyond such a play: those of the fields the
// battle race and the link fill (hits, ranks, traffic slots, groups, attract steps, bike
// types), and the decisions that a field's every value is taken (a rival's line-change
// count, the line point). A test puts each value into each field in turn. A field is
// `size` bytes at `offset` from the record's start, or `bits` bits from bit `shift` of them.
struct stRecordInteger {
    std::size_t offset;
    std::size_t size;
    std::string name;
    std::vector<long long> refused;
    std::vector<long long> taken;
    int shift = 0;
    int bits = 0;  // 0: the whole field
    bool recorded = false;
};

std::vector<stRecordInteger> IntegersOfDataRecord();
std::vector<stRecordInteger> IntegersOfMasterRecord();
std::vector<stRecordInteger> IntegersOfMenuServer();
std::vector<stRecordInteger> IntegersOfMenuData();

// Writes `value` into the field of `record`, little-endian, cut to the field's width; a
// bit field's neighbouring bits stay.
void PutIntegerAt(void* record, const stRecordInteger& field, long long value);

template <class T>
void PutInteger(T& record, const stRecordInteger& field, long long value)
{
    PutIntegerAt(static_cast<void*>(&record), field, value);
}

// The field's bits of `record`, as an unsigned number: put back with PutInteger, it
// leaves the record as it was.
long long GetIntegerAt(const void* record, const stRecordInteger& field);

template <class T>
long long GetInteger(const T& record, const stRecordInteger& field)
{
    return GetIntegerAt(static_cast<const void*>(&record), field);
}
