#include "tests/support/race/RaceCameraScriptWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

// A Lua table constructor of the values: "{a, b}".
template <class tValues>
std::string LuaList(const tValues& values)
{
    std::ostringstream text;
    text.precision(9);
    text << '{';
    const char* separator = "";
    for (float value : values) {
        text << separator << value;
        separator = ", ";
    }
    text << '}';
    return text.str();
}

}  // namespace

std::string RaceCameraScriptText(const stRaceCameraFixture& camera)
{
    std::ostringstream text;
    text << "local START = " << LuaList(camera.startChangeRate) << '\n'
         << "local FINISH = " << LuaList(camera.finishChangeRate) << '\n'
         << "local BURNING = {" << LuaList(camera.burningDashProj[0]) << ", " << LuaList(camera.burningDashProj[1])
         << "}\n"
         << "function GetProjStartChangeRate(set) return START[set + 1] end\n"
         << "function GetProjFinishChangeRate(set) return FINISH[set + 1] end\n"
         << "function GetBurningDashProj(level, set) return BURNING[set + 1][level + 1] end\n";
    return text.str();
}

void WriteRaceCameraScript(const std::filesystem::path& root, const stRaceCameraFixture& camera)
{
    WriteDataFile(root.string(), "data/lua/race/race_camera.lua", RaceCameraScriptText(camera));
}
