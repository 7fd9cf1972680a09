#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Writers of the cabinet's accounting and control files, each at the very path the
// program reads below `root`.

// The 81 bookkeeping keys in file order, written out independently of the program.
const std::vector<std::string>& BookKeepingKeys();

// The text of a bookkeeping file: every key of `values` with its value, the others 0,
// then "CHK_SUM = " and `checkSum`.
std::string BookKeepingText(const std::map<std::string, int>& values, int checkSum);

// The factory copy "data/save/testmode/book_keeping.lua": every counter 0, sum 0.
void WriteBookKeepingFactory(const std::string& root);

// The factory copy "data/save/testmode/handle_setting.lua" with the given seven values in
// file order (centre, left, right, brake released, brake full, throttle released, full).
void WriteHandleSettingFactory(const std::string& root, const std::vector<int>& values);

// The text of a calibration file: the seven keys with the given values, in file order.
std::string HandleSettingText(const std::vector<int>& values);

// The steering response exponent of each bike type 0..4.
using tCurveExponents = std::array<float, 5>;

// "data/lua/handle.lua" with the four dead-zone fractions and, when given, the function
// GetCurveParam(b) answering bike b's steering exponent (nil outside 0..4).
void WriteHandleScript(const std::string& root, float brakeMin, float brakeMax, float accelMin, float accelMax,
                       const std::optional<tCurveExponents>& curve = std::nullopt);

// "data/lua/menu/menu_input.lua" with the slow and fast repeat times of menus and name entry.
void WriteMenuInputScript(const std::string& root, int slow, int fast, int nameSlow, int nameFast);

// One block of the lamp sheet: the state's start tag, the lamp rows (name, a comment
// cell, then the frames), the end tag, each tag in the first cell of its own row.
struct stLampBlock {
    std::string state;
    std::vector<std::vector<std::string>> rows;
};

// "data/excel/hard/led_lamp.csv" from blocks; a block's end tag is "<" + state + "_END>".
void WriteLampSheet(const std::string& root, const std::vector<stLampBlock>& blocks);
// The same from rows given cell by cell.
void WriteLampSheetRows(const std::string& root, const std::vector<std::vector<std::string>>& rows);
