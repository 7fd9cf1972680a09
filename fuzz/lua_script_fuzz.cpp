// Lua data scripts read through the script object: a chunk run from text, globals and
// table fields read as every type, script functions called and their results read, and
// keyed numbers read through the stream reader.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "common/lua/clLuaObject.h"
#include "common/lua/clLuaReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char* const NAMES[] = {"A", "B", "T", "GetValue", "GetIP", "_G", "string", "math"};

void ReadGlobals(clLuaObject& lua)
{
    for (const char* name : NAMES) {
        lua.get<bool>(name);
        lua.get<int>(name);
        lua.get<float>(name);
        lua.get<const char*>(name);
        lua.get<int>(name, "x");
        lua.get<const char*>(name, "name");
        double number = 0.0;
        lua.getNumber(name, number);
    }
}

void CallFunctions(clLuaObject& lua)
{
    if (lua.call("%s%d%d", "GetValue", 1, 2)) {
        lua.getResultNumber();
        lua.getResultText();
        lua.finish();
    }
    if (lua.call("%s%s%f", "GetIP", "seat", 0.5)) {
        lua.getResultText();
        lua.finish();
    }
    float vector[3];
    GetLuaFloat<3>(lua, "GetValue", vector);
    GetLuaFloat<2>(lua, "GetValue", 4, vector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A first chunk, and a second one added to the same state.
    const auto chunks = nsFuzz::Split(data, size, nsFuzz::FILE_SEPARATOR, 2);
    const std::string first(chunks[0]);
    const std::string second(chunks[1]);
    {
        clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
        lua.string(first.c_str());
        ReadGlobals(lua);
        CallFunctions(lua);
        lua.addString(second.c_str());
        ReadGlobals(lua);
        CallFunctions(lua);
    }
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    clLuaReader reader(stream);
    float value = 0.0f;
    reader(value, "A")(value, "B")(value, "T");
    reader.getError();
    return 0;
}
