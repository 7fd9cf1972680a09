/*
 * Writes the settings, records and design sheets a cabinet test needs, as Lua assignments or CSV
 * rows. The text builders can be used alone, to compare with a file's content, while the Write
 * functions pass the text to WriteDataFile with a fixed path below the given root. Key names and
 * their order are kept here in one place for the book-keeping and handle files.
 */
#include "tests/support/common/CabinetDataWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

void Add(std::vector<std::string>& keys, const std::string& stem, int count)
{
    for (int i = 0; i < count; ++i) {
        keys.push_back(stem + std::to_string(i));
    }
}

// Numbers modes first, then entries: stem "BIKE_SELECT_COUNT_" with 3 and 5 runs from
// "BIKE_SELECT_COUNT_0_0" to "BIKE_SELECT_COUNT_2_4".
void Add(std::vector<std::string>& keys, const std::string& stem, int modes, int count)
{
    for (int m = 0; m < modes; ++m) {
        Add(keys, stem + std::to_string(m) + "_", count);
    }
}

const char* const HandleKeys[] = {"HANDLE_CENTER", "HANDLE_LEFT_MAX", "HANDLE_RIGHT_MAX", "BRAKE_CENTER",
                                  "BRAKE_MAX",     "ACCEL_CENTER",    "ACCEL_MAX"};

}  // namespace

const std::vector<std::string>& BookKeepingKeys()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // list has 81 keys, and their order here is the order of the lines in the file.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"POWER_ON_TIME", "PLAY_TIME", "PLAY_COUNT", "COINT_COUNT", "SERVICE_COUNT"};
        Add(k, "MODE_COUNT_", 3);
        Add(k, "BATTLE_COUNT_", 3);
        k.insert(k.end(), {"FORCE_SINGLE_COUNT", "VS_OK_COUNT", "VS_NG_COUNT"});
        Add(k, "AT_COUNT_", 3);
        Add(k, "MT_COUNT_", 3);
        Add(k, "CONTINUE_COUNT_", 3);
        Add(k, "CONTINUE_SELECT_COUNT_", 3);
        Add(k, "VS_CONTINUE_COUNT_", 10);
        k.push_back("GAME_OVER_COUNT");
        Add(k, "SINGLE_RANK_COUNT_", 9);
        Add(k, "BIKE_SELECT_COUNT_", 3, 5);
        Add(k, "BIKE_TOTAL_SELECT_COUNT_", 5);
        Add(k, "COURSE_SELECT_COUNT_", 3, 5);
        return k;
    }();
    return keys;
}

std::string BookKeepingText(const std::map<std::string, int>& values, int checkSum)
{
    std::ostringstream text;
    for (const std::string& key : BookKeepingKeys()) {
        // A key without a value is written as 0. A name in `values` that is not in the key list is
        // left out silently, so a misspelt key shows up as a zero.
        const auto found = values.find(key);
        text << key << " = " << (found == values.end() ? 0 : found->second) << '\n';
    }
    // The check sum is written as given and not computed from the values, so a test can supply a
    // matching or a wrong one.
    text << "CHK_SUM = " << checkSum << '\n';
    return text.str();
}

void WriteBookKeepingFactory(const std::string& root)
{
    WriteDataFile(root, "data/save/testmode/book_keeping.lua", BookKeepingText({}, 0));
}

std::string HandleSettingText(const std::vector<int>& values)
{
    std::ostringstream text;
    // Stops at the shorter of the two lists: three values write the centre and both handle ends
    // and leave out the brake and throttle lines.
    for (size_t i = 0; i < values.size() && i < std::size(HandleKeys); ++i) {
        text << HandleKeys[i] << " = " << values[i] << '\n';
    }
    return text.str();
}

void WriteHandleSettingFactory(const std::string& root, const std::vector<int>& values)
{
    WriteDataFile(root, "data/save/testmode/handle_setting.lua", HandleSettingText(values));
}

void WriteHandleScript(const std::string& root, float brakeMin, float brakeMax, float accelMin, float accelMax,
                       const std::optional<tCurveExponents>& curve)
{
    std::ostringstream text;
    // Nine significant digits are enough for a float to read back as the same value; the default
    // six are not.
    text.precision(9);
    text << "BRAKE_MIN_ROUND = " << brakeMin << "\nBRAKE_MAX_ROUND = " << brakeMax << "\nACCEL_MIN_ROUND = " << accelMin
         << "\nACCEL_MAX_ROUND = " << accelMax << '\n';
    // Without a curve the script does not define GetCurveParam at all.
    if (curve.has_value()) {
        text << "local CURVE = {";
        for (size_t b = 0; b < curve->size(); ++b) {
            text << (b == 0 ? "" : ", ") << (*curve)[b];
        }
        // Lua tables count from 1 while the argument counts from 0, so b = 0 returns the first
        // exponent.
        text << "}\nfunction GetCurveParam(b) return CURVE[b + 1] end\n";
    }
    WriteDataFile(root, "data/lua/handle.lua", text.str());
}

void WriteMenuInputScript(const std::string& root, int slow, int fast, int nameSlow, int nameFast)
{
    std::ostringstream text;
    text << "KEY_REPEAT_SLOW_TIME = " << slow << "\nKEY_REPEAT_FAST_TIME = " << fast
         << "\nKEY_REPEAT_NAMEENTRY_SLOW_TIME = " << nameSlow << "\nKEY_REPEAT_NAMEENTRY_FAST_TIME = " << nameFast
         << '\n';
    WriteDataFile(root, "data/lua/menu/menu_input.lua", text.str());
}

void WriteLampSheetRows(const std::string& root, const std::vector<std::vector<std::string>>& rows)
{
    std::ostringstream text;
    for (const std::vector<std::string>& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            // Cells are joined without quoting, so a comma inside one would split it in two. An
            // empty row becomes a blank line.
            text << (i == 0 ? "" : ",") << row[i];
        }
        text << "\r\n";
    }
    WriteDataFile(root, "data/excel/hard/led_lamp.csv", text.str());
}

void WriteLampSheet(const std::string& root, const std::vector<stLampBlock>& blocks)
{
    // The sheet opens with a comment row. A block with state "A" then gives a row "A", its own
    // rows as they stand and a closing row "<A_END>".
    std::vector<std::vector<std::string>> rows = {{"// lamp patterns, one value per frame"}};
    for (const stLampBlock& block : blocks) {
        rows.push_back({block.state});
        rows.insert(rows.end(), block.rows.begin(), block.rows.end());
        rows.push_back({"<" + block.state + "_END>"});
    }
    WriteLampSheetRows(root, rows);
}
