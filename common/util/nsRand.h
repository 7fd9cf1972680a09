#pragma once

#include <cstdint>

// The game's one random generator: MT19937, seeded with 5489 unless `Init` seeds it
// otherwise. Used by the main thread and the sequence fibers, which never run at once.
namespace nsRand {

// Seeds the generator; noted as "+nsRand" in the lifecycle record.
void Init(uint32_t seed);
// A value from min up to but not including max; min itself when the range is empty.
uint32_t Generate(uint32_t min, uint32_t max);
// A value from max(min, -1073741823) up to but not including min(max, 1073741823).
long GenerateSigned(long min, long max);
// A value from min up to max, computed in single precision.
float Generatef(float min, float max);

}  // namespace nsRand
