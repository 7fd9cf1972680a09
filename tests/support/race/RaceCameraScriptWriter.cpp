/*
 * Turns the fixture's numbers into the Lua source of the race view's settings. The tables are
 * written as locals and the functions after them read those tables, so the script needs no other
 * data. RaceCameraScriptText writes the view's functions and appends the shake's text from
 * VibrationScriptText; both WriteRaceCameraScript overloads end in writing that one text under the
 * root.
 */
#include "tests/support/race/RaceCameraScriptWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

// A Lua table constructor of the values: "{a, b}".
template <class tValues>
std::string LuaList(const tValues& values)
{
    std::ostringstream text;
    // Nine significant digits let a float read back as the same value, which the stream's default
    // of six does not.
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

// A table of rows by bike: "{{a, b, c}, ...}".
std::string LuaRows(const std::array<std::array<float, 3>, 5>& rows)
{
    std::string text = "{";
    const char* separator = "";
    for (const std::array<float, 3>& row : rows) {
        text += separator + LuaList(row);
        separator = ", ";
    }
    return text + "}";
}

// Bikes arrive counted from 0 but levels from 1, so ByLevel adds one to the bike alone: bike 2 at
// level 3 reads t[3][3]. Its "row and" lets a bike outside the table answer nil instead of raising
// a Lua error.
std::string VibrationScriptText(const stVibrationFixture& v)
{
    std::ostringstream text;
    text.precision(9);
    text << "local VIB_BASE = " << LuaList(v.baseSpeed) << '\n'
         << "local VIB_SPEED = " << LuaList(v.speedRate) << '\n'
         << "local VIB_WAKE_RATE = " << LuaRows(v.wakeRate) << '\n'
         << "local VIB_LOOP_RATE = " << LuaRows(v.loopRate) << '\n'
         << "local VIB_WAKE_TIME = " << LuaRows(v.wakeTime) << '\n'
         << "local VIB_LOOP_TIME = " << LuaRows(v.loopTime) << '\n'
         << "local function ByLevel(t, b, n) local row = t[b + 1] return row and row[n] end\n"
         << "function GetVibrationBaseSpeed(b) return VIB_BASE[b + 1] end\n"
         << "function GetVibrationLength() return " << v.length << " end\n"
         << "function GetVibrationSpeedRate(b) return VIB_SPEED[b + 1] end\n"
         << "function GetVibrationWakeDashRate(b, n) return ByLevel(VIB_WAKE_RATE, b, n) end\n"
         << "function GetVibrationLoopDashRate(b, n) return ByLevel(VIB_LOOP_RATE, b, n) end\n"
         << "function GetVibrationWakeDashTime(b, n) return ByLevel(VIB_WAKE_TIME, b, n) end\n"
         << "function GetVibrationLoopDashTime(b, n) return ByLevel(VIB_LOOP_TIME, b, n) end\n";
    return text.str();
}

}  // namespace

stVibrationFixture::stVibrationFixture()
{
    // Level is n + 1 here: bike 2 at level 2 gets wake rate 0.4 + 0.2 + 0.02 = 0.62, loop rate
    // 0.31, wake time 10 + 2 + 2 = 14 and loop time 30 + 10 + 2 = 42.
    for (int b = 0; b < 5; ++b) {
        const float off = 0.01f * static_cast<float>(b);
        for (int n = 0; n < 3; ++n) {
            wakeRate[b][n] = 0.4f + 0.2f * static_cast<float>(n) + off;
            loopRate[b][n] = 0.5f * wakeRate[b][n];
            wakeTime[b][n] = static_cast<float>(10 + 2 * n + b);
            loopTime[b][n] = static_cast<float>(30 + 10 * n + b);
        }
    }
}

std::string RaceCameraScriptText(const stRaceCameraFixture& camera)
{
    std::ostringstream text;
    // Both arguments of GetBurningDashProj count from 0, unlike the shake's levels: level 2 of set
    // 1 reads BURNING[2][3], 15 by default.
    text << "local START = " << LuaList(camera.startChangeRate) << '\n'
         << "local FINISH = " << LuaList(camera.finishChangeRate) << '\n'
         << "local BURNING = {" << LuaList(camera.burningDashProj[0]) << ", " << LuaList(camera.burningDashProj[1])
         << "}\n"
         << "function GetProjStartChangeRate(set) return START[set + 1] end\n"
         << "function GetProjFinishChangeRate(set) return FINISH[set + 1] end\n"
         << "function GetBurningDashProj(level, set) return BURNING[set + 1][level + 1] end\n"
         << VibrationScriptText(camera.vibration);
    return text.str();
}

void WriteRaceCameraScript(const std::filesystem::path& root, const stRaceCameraFixture& camera)
{
    WriteDataFile(root.string(), "data/lua/race/race_camera.lua", RaceCameraScriptText(camera));
}

void WriteRaceCameraScript(const std::filesystem::path& root, const stVibrationFixture& vibration)
{
    stRaceCameraFixture camera;
    camera.vibration = vibration;
    WriteRaceCameraScript(root, camera);
}
