// The mirrored save files: two copies of "checksum | payload | checksum", the first
// valid one read, its payload run as a Lua chunk in a save-data state and read back as
// the bookkeeping reads its counters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file/clFileSaveSystem.h"
#include "common/io/clBookKeeping.h"
#include "common/lua/clLuaObject.h"
#include "fuzz/FuzzSupport.h"

namespace {

const std::string SAVE_NAME = "testmode/fuzz.lua";

// Reads the payload as the stream calls allow, each pass bounded: a read at the end
// keeps its count, and a line longer than the buffer stops the line reader for good.
void ReadPayload(clFileSaveSystem& file, std::size_t size)
{
    char line[64];
    for (std::size_t i = 0; i <= size && !file.isEOF() && file.gets(line, sizeof(line)) != nullptr; ++i) {
        file.tell();
    }
    file.seek(0, SEEK_SET);
    unsigned char block[7];
    for (std::size_t i = 0; i <= size && !file.isEOF(); ++i) {
        file.read(block, sizeof(block), 1);
    }
    file.seek(-3, SEEK_END);
    file.tell();
    file.seek(0, SEEK_SET);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    // The input holds both copies: save0, then save1.
    const auto copies = nsFuzz::Split(data, size, "\n--save1\n", 2);
    nsFuzz::WriteFile("save0/" + SAVE_NAME, copies[0]);
    nsFuzz::WriteFile("save1/" + SAVE_NAME, copies[1]);

    clFileSaveSystem::isBreak(SAVE_NAME);
    clFileSaveSystem file;
    if (!file.open(SAVE_NAME, "r")) {
        return 0;
    }
    ReadPayload(file, size);
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    if (!file.setupLua(&lua)) {
        for (const std::string& key : clBookKeeping::keys()) {
            lua.get<int>(key.c_str());
        }
        lua.get<int>("CHK_SUM");
        lua.get<const char*>("CHK_SUM");
    }
    file.close();
    return 0;
}
