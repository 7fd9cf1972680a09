#pragma once

#include <cstdint>

// The bit fields packed into the battle records' words: `bits` bits from bit `first`
// (bit 0 the least significant). Setting one keeps the neighbouring bits; a value wider
// than the field keeps its low bits only.
namespace nsBitField {

constexpr uint32_t Mask(int bits) { return bits >= 32 ? 0xffffffffu : (1u << bits) - 1u; }

constexpr int Get(uint32_t word, int first, int bits) { return static_cast<int>((word >> first) & Mask(bits)); }

template <class T>
void Set(T& word, int first, int bits, int value)
{
    const uint32_t mask = Mask(bits) << first;
    word = static_cast<T>((word & ~mask) | ((static_cast<uint32_t>(value) << first) & mask));
}

}  // namespace nsBitField
