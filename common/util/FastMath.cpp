#include "common/util/FastMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int TABLE_SIZE = 65536;
// The single-precision constant nearest 65536 / 2π.
constexpr float STEPS_PER_RADIAN = 10430.378f;
// 1.5 × 2^23: adding it leaves the rounded integer in the low bits of the pattern.
constexpr float ROUNDING_BIAS = 12582912.0f;
constexpr uint32_t ONE_BITS = 0x3F800000u;
constexpr uint32_t TWO_BITS = 0x40000000u;
constexpr uint32_t MANTISSA_MASK = 0x007FFFFFu;
constexpr uint32_t EXPONENT_MASK = 0x7F800000u;

float fast_sin_table[TABLE_SIZE];
uint32_t fast_sqrt_table[TABLE_SIZE];

}  // namespace

void fastmath_init()
{
    for (int i = 0; i < TABLE_SIZE; ++i) {
        fast_sin_table[i] = std::sin(static_cast<float>(i) / STEPS_PER_RADIAN);
    }
    // Index bit 15 is the lowest exponent bit: set for values in [1, 2), clear for [2, 4).
    for (uint32_t i = 0; i < TABLE_SIZE / 2; ++i) {
        const float low = std::sqrt(std::bit_cast<float>(ONE_BITS | (i << 8)));
        const float high = std::sqrt(std::bit_cast<float>(TWO_BITS | (i << 8)));
        fast_sqrt_table[TABLE_SIZE / 2 + i] = std::bit_cast<uint32_t>(low) & MANTISSA_MASK;
        fast_sqrt_table[i] = std::bit_cast<uint32_t>(high) & MANTISSA_MASK;
    }
}

float fsin(float angle)
{
    const float biased = angle * STEPS_PER_RADIAN + ROUNDING_BIAS;
    return fast_sin_table[std::bit_cast<uint32_t>(biased) & 0xFFFFu];
}

float fsqrt(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if (bits == 0) {
        return 0.0f;
    }
    const uint32_t exponent = (((bits - ONE_BITS) >> 1) + ONE_BITS) & EXPONENT_MASK;
    const uint32_t mantissa = fast_sqrt_table[(bits >> 8) & 0xFFFFu];
    return std::bit_cast<float>(exponent | mantissa);
}
