#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Where every integer of the battle records that the game fills short of its type's range
// lies, with values the game never puts there (the type's extremes, one past the game's
// own extremes, enumeration values beyond the enumeration) and the game's own extremes.
// A test puts each value into each field in turn. A field is `size` bytes at `offset`
// from the record's start, or `bits` bits from bit `shift` of them.
struct stRecordInteger {
    std::size_t offset;
    std::size_t size;
    std::string name;
    std::vector<long long> refused;
    std::vector<long long> taken;
    int shift = 0;
    int bits = 0;  // 0: the whole field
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
