#include "common/util/nsRand.h"

#include <algorithm>
#include <random>

#include "common/system/teSingleton.h"

namespace nsRand {

namespace {

// A default-constructed std::mt19937 is seeded with 5489, like a draw before any Init.
std::mt19937 l_generator;

const long SIGNED_LIMIT = 1073741823;
const float TWO_TO_MINUS_32 = 2.3283064e-10f;

}  // namespace

// Noted like a process-wide object's creation, so that start-up's order shows where the
// generator is seeded; it is never torn down.
void Init(uint32_t seed)
{
    l_generator.seed(seed);
    nsLifecycle::note('+', "nsRand");
}

uint32_t Generate(uint32_t min, uint32_t max)
{
    const uint32_t value = static_cast<uint32_t>(l_generator());
    const uint32_t range = max - min;
    if (range == 0) {
        return min;
    }
    return min + value % range;
}

long GenerateSigned(long min, long max)
{
    const long lo = std::max(min, -SIGNED_LIMIT);
    const long hi = std::min(max, SIGNED_LIMIT);
    const long drawn = Generate(0, 0x7FFFFFFF);
    if (hi == lo) {
        return lo;
    }
    return lo + drawn % (hi - lo);
}

float Generatef(float min, float max)
{
    const float width = max - min;
    const uint32_t drawn = Generate(0, 0xFFFFFFFFu);
    return min + static_cast<float>(drawn) * TWO_TO_MINUS_32 * width;
}

}  // namespace nsRand
