// Course line files: the same bytes decoded with and without speeds, and every point of
// what passes read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "race/setup/LineFile.h"

namespace {

volatile float l_sink = 0.0f;

void ReadAll(std::string_view bytes, bool withSpeed)
{
    const auto lines = DecodeLineFile(bytes, withSpeed);
    if (!lines) {
        return;
    }
    for (const tLineFileLine& line : *lines) {
        for (const stLineFilePoint& point : line) {
            l_sink = l_sink + point.x + point.z + point.speed;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadAll(bytes, false);
    ReadAll(bytes, true);
    return 0;
}
