#pragma once

#include <cstdint>

// The program's random numbers: MT19937.
namespace nsRand {

void Init(uint32_t seed);
uint32_t Generate();

}  // namespace nsRand
