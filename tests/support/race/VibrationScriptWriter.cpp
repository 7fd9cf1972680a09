/*
 * Turns a fixture of shake values into Lua source and stores it under a test's data root. The
 * tables are written first, then the functions that index them, all into one string stream, so the
 * number format set at its start holds for every value. The sample values are independent of this
 * and can be changed before the text is built.
 */
#include "tests/support/race/VibrationScriptWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

template <class tRow>
void WriteRow(std::ostringstream& text, const tRow& row)
{
    text << '{';
    for (size_t i = 0; i < row.size(); ++i) {
        text << (i == 0 ? "" : ", ") << row[i];
    }
    text << '}';
}

// The rows keep the fixture's order, so bike 0 becomes Lua row 1.
void WriteTable(std::ostringstream& text, const char* name, const std::array<std::array<float, 3>, 5>& table)
{
    text << name << " = {";
    for (size_t b = 0; b < table.size(); ++b) {
        text << (b == 0 ? "" : ", ");
        WriteRow(text, table[b]);
    }
    text << "}\n";
}

// Lua tables count from 1: the bike is shifted by one, while the level already runs from 1. The
// `row and` guard gives nil for an unknown bike, where indexing a nil row would raise an error.
void WriteLevelFunction(std::ostringstream& text, const char* function, const char* table)
{
    text << "function " << function << "(b, n)\n"
         << "    local row = " << table << "[b + 1]\n"
         << "    return row and row[n]\n"
         << "end\n";
}

}  // namespace

stVibrationFixture SampleVibration()
{
    stVibrationFixture v;
    for (int b = 0; b < 5; ++b) {
        const float off = 0.01f * static_cast<float>(b);
        for (int n = 0; n < 3; ++n) {
            v.wakeRate[b][n] = 0.4f + 0.2f * static_cast<float>(n) + off;
            // Derived from the wake rate, so that must be set first: bike 2 at level 2 (n = 1)
            // gets wake 0.62 and loop 0.31, with times 14 and 42.
            v.loopRate[b][n] = 0.5f * v.wakeRate[b][n];
            v.wakeTime[b][n] = static_cast<float>(10 + 2 * n + b);
            v.loopTime[b][n] = static_cast<float>(30 + 10 * n + b);
        }
    }
    return v;
}

std::string VibrationScriptText(const stVibrationFixture& vibration)
{
    std::ostringstream text;
    // Nine significant digits are enough for a float to survive the trip through text unchanged.
    text.precision(9);
    text << "VIBRATION_BASE_SPEED = ";
    WriteRow(text, vibration.baseSpeed);
    text << "\nVIBRATION_SPEED_RATE = ";
    WriteRow(text, vibration.speedRate);
    text << "\n";
    WriteTable(text, "VIBRATION_WAKE_RATE", vibration.wakeRate);
    WriteTable(text, "VIBRATION_LOOP_RATE", vibration.loopRate);
    WriteTable(text, "VIBRATION_WAKE_TIME", vibration.wakeTime);
    WriteTable(text, "VIBRATION_LOOP_TIME", vibration.loopTime);
    text << "function GetVibrationBaseSpeed(b) return VIBRATION_BASE_SPEED[b + 1] end\n"
         << "function GetVibrationLength() return " << vibration.length << " end\n"
         << "function GetVibrationSpeedRate(b) return VIBRATION_SPEED_RATE[b + 1] end\n";
    WriteLevelFunction(text, "GetVibrationWakeDashRate", "VIBRATION_WAKE_RATE");
    WriteLevelFunction(text, "GetVibrationLoopDashRate", "VIBRATION_LOOP_RATE");
    WriteLevelFunction(text, "GetVibrationWakeDashTime", "VIBRATION_WAKE_TIME");
    WriteLevelFunction(text, "GetVibrationLoopDashTime", "VIBRATION_LOOP_TIME");
    return text.str();
}

void WriteVibrationScript(const std::string& root, const stVibrationFixture& vibration)
{
    WriteDataFile(root, "data/lua/race/race_camera.lua", VibrationScriptText(vibration));
}
