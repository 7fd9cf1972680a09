// Ghost files as the ghost store reads them from the save area: the header checked
// against the car-status version, the keys held to the file's bytes, then walked frame by
// frame as a replay would.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file/clFileSaveSystem.h"
#include "fuzz/FuzzSupport.h"
#include "race/clGhostManager.h"

namespace {

const char* const NAME = "fuzz.bin";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    // The input is the payload of the save0 copy, framed by its checksums.
    const std::string payload(reinterpret_cast<const char*>(data), size);
    const uint16_t sum = GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
    const std::string sumBytes{static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8)};
    nsFuzz::WriteFile("save0/ghost/" + std::string(NAME), sumBytes + payload + sumBytes);
    nsFuzz::WriteFile("data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 4\n");
    clGhostManager manager(clGhostManager::MODE_TIME_ATTACK, clGhostManager::DUMP_NONE);
    manager.loadBestGhost(NAME, false, 1);
    manager.getBikeType(1);
    manager.getBikeColor(1);
    manager.getBikeData(clGhostManager::MODE_TITLE);
    stKeyData key;
    int index = 0;
    for (int frame = 0; frame < 4096 && index >= 0; ++frame) {
        index = manager.getKeyData(index, frame, 1, &key);
    }
    return 0;
}
