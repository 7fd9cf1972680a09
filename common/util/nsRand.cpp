#include "common/util/nsRand.h"

#include <random>

namespace nsRand {

namespace {
std::mt19937 l_generator(5489u);
}

void Init(uint32_t seed) { l_generator.seed(seed); }

uint32_t Generate() { return static_cast<uint32_t>(l_generator()); }

}  // namespace nsRand
