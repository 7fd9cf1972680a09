#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "race/CarData.h"

// Reads a decimal number with an optional fraction from at most `length` characters, as
// the designers' sheets hold them: the integer part by `strToInt<clDigit10>`, the digits
// after the first '.' as the fraction (negative when a '-' stands before the point).
float strToFloat(const char* text, int length);

namespace nsSeqTestUtil {

// The courses and bike codes of the player bike sheets, in the course records' order.
constexpr const char* COURSE_NAMES[] = {"highway", "yukiyama", "honmachi", "wangan", "factory"};
constexpr const char* BIKE_CODES[] = {"nk", "ss", "bs", "am", "sm"};

// A name the converter looks up in a sheet and the label it writes for it in comments.
struct stNamed {
    const char* name;
    const char* label;
};

// A value the converter copies from a sheet into a script: its name, its label and, where
// a linked battle's records carry what it drives, what they carry of it (ScriptParam).
struct stScriptValue {
    const char* name;
    const char* label;
    const nsBattleLimits::stTuningRange* range = nullptr;
};

// A course bike's object name in the bike sheets: bike code, "_", course name
// ("nk_highway").
std::string CourseBikeName(int course, int bike);

// One course bike of a player bike sheet: its object name, its column in the sheet, its
// live record and its file of the kind asked for under planner/bike/.
struct stCourseBike {
    std::string name;
    unsigned column;
    _st_car_status_* record;
    std::string path;
};

// Runs `reset` over the sheet at `sheetPath` for each of the 25 course bikes in the
// course records' order, the file path ending in "_" + `kind` + ".dat"; stops with
// "nothing parameter : " and the name of a course bike the sheet has no column for.
void ForEachCourseBike(const char* sheetPath, const char* kind,
                       void (*reset)(const clCSVObject& sheet, const stCourseBike& bike));

// Converts every design sheet under data/excel/ into the tables, files and scripts the
// next race reads: the player bikes' status and engine tables, the CPU riders' files and
// their bikes' script, the traffic cars' script and the handling tables of the make-status
// sheet. The caller decides whether the configuration asks for it.
void Reset();

// Ends the program with exit status 1 after one line on standard output: `message`
// followed by `name`. The converter's outputs are each written whole before they
// replace the old ones, so a stop leaves every output old or new.
[[noreturn]] void Stop(const char* message, const std::string& name);

// A cell as a C float constant: the text unchanged, ".0" added when it has neither a
// point nor an exponent, then "f" (12 gives 12.0f, 1e-05 gives 1e-05f).
std::string FloatLiteral(const std::string& cell);

// Whether a cell is a plain number: an optional '-', digits, at most one '.', and at
// least one digit. Only such cells are copied into a script the game runs.
bool IsNumberText(const std::string& cell);
// Whether a text is a number in exponent form ("1e-05", "-2.5E+20"), as Lua prints one.
bool IsExponentText(const std::string& text);

// A number's text with ".0" added when it has neither a point nor an exponent (1 gives
// 1.0, 0.25 and 1e-05 stay), so it reads as a float where it is written.
std::string PointedText(const std::string& text);

// The number a script carries of a plain number cell (IsNumberText): the double that the
// game's Lua reads of the text, as it reads every numeral (strtod), its whole part never
// wrapped ("4294967296" is 2^32, not 0).
double ScriptNumber(const std::string& cell);

// Whether a cell written as FloatLiteral makes a float constant: a plain number, one in
// exponent form, or an empty cell (".0f"). "inf" or "nan" makes none.
bool IsFloatConstantText(const std::string& cell);
// The float of that constant, as a compiler takes it: the cell's decimal value rounded once
// to a float, infinite past the largest float ("1e39").
float FloatConstant(const std::string& cell);

// Whether a linked battle's records carry `value` of a field within `range`: the game keeps
// the number as a float, so it must be one (neither infinite, no number, nor past the
// largest float), and both the number and that float lie within the range (rounding to a
// float may cross a bound that no float holds).
bool Carries(const nsBattleLimits::stTuningRange& range, double value);

// The float a C initialiser carries of a cell written as FloatLiteral, which the caller
// stores as the game's value: stops with "not a number : " and `what` when the cell makes
// no float constant, and with "out of range : " and `what` when the records cannot carry
// it within `range`.
float InitialiserFloat(const std::string& cell, const nsBattleLimits::stTuningRange& range, const std::string& what);

// The int a C initialiser carries of a cell written as a decimal or floating constant,
// which the int takes truncated ("3.7" gives 3, "2.5e2" 250) and the caller stores: stops
// with "not a number : " and `what` when the cell is no such constant (an empty one,
// "inf", "12abc"), and with "out of range : " and `what` when the records cannot carry it
// within `range`, which lies within an int.
int InitialiserInt(const std::string& cell, const nsBattleLimits::stTuningRange& range, const std::string& what);

// Whether a cell is a plain number or a brace list of them ("{1, 2.5, -3}").
bool IsNumberListText(const std::string& cell);

// A cell to be copied into a script the game runs, when `syntax` accepts it; anything
// else stops the program with "not a number : " and `what` (the sheet, object and
// parameter), so no cell ever reaches a script as code.
const std::string& ScriptCell(const std::string& cell, bool (*syntax)(const std::string&), const std::string& what);

// The cell holding the value of parameter `name` in `line` of an object-lines sheet; a
// line too short for the parameter's column reads as an empty cell. Stops with
// "nothing parameter : " when no line holds the name.
std::string l_GetParam(const clCSVObject& sheet, const std::string& name, unsigned line);

// A sheet that the run cannot go without: stops with "can't open : " and its path when
// it cannot be read.
std::unique_ptr<clCSVObject> OpenSheetOrStop(const std::string& path);

// The line of an object-lines sheet that holds `name` (a rider, a car or bike kind);
// stops with "nothing column : " and the name when no line does.
unsigned ObjectLine(const clCSVObject& sheet, const char* name);

// The cell of parameter `name` in an object's `line`, to be copied into a script: only a
// plain number passes, anything else stops with "not a number : ", the sheet's path,
// the object and the parameter. With a `range` (what a linked battle's records carry of
// the value), a number the records cannot carry (Carries: the script's number as the game
// reads it) stops with "out of range : " and the same names.
std::string ScriptParam(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                        unsigned line, const nsBattleLimits::stTuningRange* range = nullptr);

// Half of a hit box size cell, in the general format of six significant digits, for a
// corner of a script's hit area. The cell must be a plain number and not negative (a
// corner is written after its own sign, and "--" would begin a Lua comment); anything
// else stops as ScriptParam does, and so does a size beyond `range` or past the largest
// float (whose text would be no Lua number).
std::string HalfSize(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                     unsigned line, const nsBattleLimits::stTuningRange* range = nullptr);
// The same for a size written whole.
std::string WholeSize(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                      unsigned line);

// A script's hit area of four corners, x ±`halfX` and z `front` ahead and -`rear` behind,
// its line and closing line starting with `indent`, its corners one tab further in.
std::string AreaText(const std::string& indent, const std::string& halfX, const std::string& front,
                     const std::string& rear);

// The hit values after a script's hit area, every line starting with `indent`: height,
// weight and speed loss, then the engine and boost resistances of front, side and rear,
// each taken through `param` by its sheet name and, for the weight and the resistances,
// what a linked battle's records carry of them (TUNING_WEIGHT, TUNING_HIT_RESIST). Ends
// with the boost list's last value.
using tHitParam = std::function<std::string(const char* name, const nsBattleLimits::stTuningRange* range)>;
std::string HitValuesText(const tHitParam& param, const std::string& indent);

}  // namespace nsSeqTestUtil

namespace nsMakeStatus {

// Makes a C float literal of a cell text in place and returns it: ".0" added when it
// has neither a point nor an exponent, then "f" when it has none (2.5f stays, an
// empty text becomes .0f).
std::string& setFloatingStr(std::string* text);

}  // namespace nsMakeStatus
