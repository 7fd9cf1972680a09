// The cabinet's configuration scripts: the main settings, the three menu timer sets and
// the race timers, read at start-up from their files; and the network address text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/lua/clConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char* const PATHS[] = {
    "data/lua/config.lua",
    "data/lua/menu/timer_short.lua",
    "data/lua/menu/timer_midium.lua",
    "data/lua/menu/timer_long.lua",
    "data/lua/race/timer.lua",
};
constexpr std::size_t FILE_COUNT = sizeof(PATHS) / sizeof(PATHS[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    // The files, then a network address text.
    const auto pieces = nsFuzz::Split(data, size, nsFuzz::FILE_SEPARATOR, FILE_COUNT + 1);
    for (std::size_t i = 0; i < FILE_COUNT; ++i) {
        // The data folder is the program's own: a precompiled chunk there is trusted,
        // and what Lua's loader makes of a forged one is no reader of ours.
        if (!pieces[i].empty() && pieces[i][0] == '\x1b') {
            return -1;
        }
        nsFuzz::WriteFile(PATHS[i], pieces[i]);
    }
    clConfig::init();
    for (int seat = -1; seat <= 4; ++seat) {
        clConfig::getIPString(seat);
    }
    clConfig::getSeqTimer(clConfig::SELECT_TIMER_LONG);
    clConfig::getSeqTimer();
    clConfig::getRaceTimer();
    clMacAddress address;
    address.set(std::string(pieces[FILE_COUNT]));
    return 0;
}
