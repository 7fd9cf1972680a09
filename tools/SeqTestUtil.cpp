/*
 * Turns cells of the design sheets into numbers and into text for scripts and C initialisers. A
 * cell first passes a syntax check (IsNumberText, IsExponentText), is then converted the way its
 * reader will convert it, and is held against a range by Carries; a failure at any of these steps
 * goes to Stop, which does not return, so callers need no error path. The size, area and hit
 * helpers build script text on top of those checks, and Reset runs the converters one after
 * another.
 */
#include "tools/SeqTestUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tools/EnemyPerson.h"
#include "tools/EnemyStatus.h"
#include "tools/MakeStatus.h"
#include "tools/OtherCarStatus.h"
#include "tools/PlayerEngine.h"
#include "tools/PlayerStatus.h"

namespace {

// A whole number gets a point to be a float constant; an exponent form already is one
// (1e-05.0 would be no number at all).
void AppendPointWhenWhole(std::string& text)
{
    if (text.find('.') == std::string::npos && text.find_first_of("eE") == std::string::npos) {
        text += ".0";
    }
}

}  // namespace

float strToFloat(const char* text, int length)
{
    if (text == nullptr || length <= 0) {
        return 0.0f;
    }
    // The copy takes exactly `length` characters and needs no terminator, so `length` must not
    // exceed what `text` holds.
    return CSVTextToFloat(std::string(text, static_cast<std::size_t>(length)));
}

namespace nsSeqTestUtil {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void Reset()
{
    nsPlayerStatus::l_Reset();
    nsPlayerEngine::l_Reset();
    nsEnemyPerson::l_Reset();
    nsEnemyStatus::l_Reset();
    nsOtherCarStatus::l_Reset();
    nsMakeStatus::l_Reset();
}

// Both indices must lie in 0..4, as nothing checks them here; course 1 with bike 2 gives
// "bs_yukiyama".
std::string CourseBikeName(int course, int bike) { return std::string(BIKE_CODES[bike]) + "_" + COURSE_NAMES[course]; }

void ForEachCourseBike(const char* sheetPath, const char* kind,
                       void (*reset)(const clCSVObject& sheet, const stCourseBike& bike))
{
    const clCSVObject sheet(sheetPath);
    for (int course = 0; course < nsCarData::COURSE_NUM; ++course) {
        for (int bike = 0; bike < nsCarData::BIKE_NUM; ++bike) {
            const std::string name = CourseBikeName(course, bike);
            // The position getRowNo() returns is used as the bike's column, negative when the name
            // is not found. The lookup is made bike by bike, so when a later name is lacking, the
            // earlier bikes have already been through `reset`.
            const int column = sheet.getRowNo(name, 0, 0, 0, 0);
            if (column < 0) {
                Stop("nothing parameter : ", name);
            }
            const std::string courseName = COURSE_NAMES[course];
            // Records lie course by course: course 2 with bike 3 takes record 2 * 5 + 3 = 13 and a
            // path starting with planner/bike/honmachi/bikehonmachi_am_. The stCourseBike is a
            // temporary, so `reset` must not keep a reference to it.
            reset(sheet,
                  {name, static_cast<unsigned>(column),
                   nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)],
                   "planner/bike/" + courseName + "/bike" + courseName + "_" + BIKE_CODES[bike] + "_" + kind + ".dat"});
        }
    }
}

void Stop(const char* message, const std::string& name)
{
    std::fputs(message, stdout);
    std::fputs(name.c_str(), stdout);
    std::fputs("\n", stdout);
    // _Exit() need not flush the standard streams, so without this the message could be lost when
    // output goes to a file or pipe.
    std::fflush(stdout);
    // Not exit(): the stop may come from a sequence's own thread, and the other threads
    // must not run the process's destructors under it.
    std::_Exit(1);
}

std::string FloatLiteral(const std::string& cell) { return PointedText(cell) + "f"; }

std::string PointedText(const std::string& text)
{
    std::string pointed = text;
    AppendPointWhenWhole(pointed);
    return pointed;
}

// Splits at the first 'e': the part before it must be a plain number, the part after it an
// optional sign and at least one digit. So "1e-05" passes, while "e5", "1e+" and "1e5.0" fail, and
// so does "12", which has no exponent.
bool IsExponentText(const std::string& text)
{
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos || !IsNumberText(text.substr(0, e))) {
        return false;
    }
    std::size_t i = e + 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (!clDigit10::isDigit(text[i])) {
            return false;
        }
    }
    return true;
}

// Accepts "-.5" and "1."; refuses "+5", "1.2.3", and also "-", "." and an empty cell, since these
// hold no digit.
bool IsNumberText(const std::string& cell)
{
    std::size_t i = cell.empty() || cell[0] != '-' ? 0 : 1;
    bool digit = false;
    bool point = false;
    for (; i < cell.size(); ++i) {
        if (clDigit10::isDigit(cell[i])) {
            digit = true;
        } else if (cell[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

double ScriptNumber(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

bool IsFloatConstantText(const std::string& cell) { return cell.empty() || IsNumberText(cell) || IsExponentText(cell); }

// strtof rounds straight to a float; strtod followed by a cast would round twice and could differ
// in the last bit. An empty cell gives 0, which matches the constant .0f.
float FloatConstant(const std::string& cell) { return std::strtof(cell.c_str(), nullptr); }

bool Carries(const nsBattleLimits::stTuningRange& range, double value)
{
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    // The size test comes first because casting a double beyond the float range is undefined; it
    // also turns away NaN, for which the comparison is false. As for the last test: under an upper
    // bound of 0.1, the double 0.1 becomes about 0.1000000015 as a float and is refused.
    return std::fabs(value) <= FLOAT_MAX && range.contains(value) && range.contains(static_cast<float>(value));
}

float InitialiserFloat(const std::string& cell, const nsBattleLimits::stTuningRange& range, const std::string& what)
{
    // An empty cell passes here and counts as 0, so it stops the run only when the range leaves
    // out 0.
    if (!IsFloatConstantText(cell)) {
        Stop("not a number : ", what);
    }
    const float value = FloatConstant(cell);
    if (!Carries(range, value)) {
        Stop("out of range : ", what);
    }
    return value;
}

int InitialiserInt(const std::string& cell, const nsBattleLimits::stTuningRange& range, const std::string& what)
{
    if (!IsNumberText(cell) && !IsExponentText(cell)) {
        Stop("not a number : ", what);
    }
    // The range is checked on the truncated number, so "3.7" fits a range that ends at 3. The cast
    // to int waits until after that check, because converting a double that no int can hold is
    // undefined.
    const double whole = std::trunc(std::strtod(cell.c_str(), nullptr));
    if (!Carries(range, whole)) {
        Stop("out of range : ", what);
    }
    return static_cast<int>(whole);
}

bool IsNumberListText(const std::string& cell)
{
    if (IsNumberText(cell)) {
        return true;
    }
    if (cell.size() < 2 || cell.front() != '{' || cell.back() != '}') {
        return false;
    }
    std::size_t start = 1;
    const std::size_t end = cell.size() - 1;
    // `end` is the index of the closing brace, which serves as the last separator. In "{1, 2.5}"
    // the pieces are "1" and " 2.5", trimmed before the test. The <= lets the empty piece after a
    // trailing comma be tested too, so "{1,}" and "{}" are refused.
    while (start <= end) {
        std::size_t comma = cell.find(',', start);
        if (comma == std::string::npos || comma > end) {
            comma = end;
        }
        std::size_t first = start;
        std::size_t last = comma;
        while (first < last && IsSpace(cell[first])) {
            ++first;
        }
        while (last > first && IsSpace(cell[last - 1])) {
            --last;
        }
        if (!IsNumberText(cell.substr(first, last - first))) {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

// Returns the argument itself, so the result of a call with a temporary must be copied within the
// same expression, as ScriptParam does.
const std::string& ScriptCell(const std::string& cell, bool (*syntax)(const std::string&), const std::string& what)
{
    if (!syntax(cell)) {
        Stop("not a number : ", what);
    }
    return cell;
}

std::string l_GetParam(const clCSVObject& sheet, const std::string& name, unsigned line)
{
    const int column = sheet.getRowNo(name, 0, 0, 0, 0);
    if (column < 0) {
        Stop("nothing parameter : ", name);
    }
    // Parameters are columns and objects are lines in these sheets; getCell takes the column
    // first.
    return sheet.getCell(static_cast<unsigned>(column), line);
}

std::unique_ptr<clCSVObject> OpenSheetOrStop(const std::string& path)
{
    auto sheet = std::make_unique<clCSVObject>(path.c_str());
    if (!sheet->isOpen()) {
        Stop("can't open : ", path);
    }
    return sheet;
}

unsigned ObjectLine(const clCSVObject& sheet, const char* name)
{
    const int line = sheet.getColumnNo(name, 0, 0, 0, 0);
    if (line < 0) {
        Stop("nothing column : ", name);
    }
    return static_cast<unsigned>(line);
}

namespace {

// The number a script carries of a plain number cell, which stops the run when the records
// cannot carry it within `range`.
double InRange(const std::string& cell, const nsBattleLimits::stTuningRange& range, const std::string& what)
{
    const double value = ScriptNumber(cell);
    if (!Carries(range, value)) {
        Stop("out of range : ", what);
    }
    return value;
}

}  // namespace

std::string ScriptParam(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                        unsigned line, const nsBattleLimits::stTuningRange* range)
{
    const std::string what = sheetPath + " " + object + " " + name;
    const std::string cell = ScriptCell(l_GetParam(sheet, name, line), IsNumberText, what);
    if (range != nullptr) {
        // Only the stop matters here; the number is dropped and the script gets the cell's own
        // text.
        InRange(cell, *range, what);
    }
    return cell;
}

namespace {

// A size without bounds of its own: any that is not negative, within a float.
constexpr nsBattleLimits::stTuningRange ANY_SIZE{0.0, std::numeric_limits<double>::infinity()};

float SizeParam(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                unsigned line, const nsBattleLimits::stTuningRange* range = nullptr)
{
    const std::string what = sheetPath + " " + object + " " + name;
    const std::string cell = ScriptParam(sheet, sheetPath, object, name, line);
    // IsNumberText has already made sure of at least one digit, so the first character exists.
    // Testing the sign rather than the value also refuses "-0", which a range from 0 could let
    // through.
    if (cell[0] == '-') {
        Stop("not a number : ", what);
    }
    return static_cast<float>(InRange(cell, range != nullptr ? *range : ANY_SIZE, what));
}

std::string GeneralText(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string HalfSize(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                     unsigned line, const nsBattleLimits::stTuningRange* range)
{
    // The range applies to the whole size, before halving: a cell of "2.5" is checked as 2.5 and
    // written as "1.25".
    return GeneralText(SizeParam(sheet, sheetPath, object, name, line, range) * 0.5f);
}

std::string WholeSize(const clCSVObject& sheet, const std::string& sheetPath, const char* object, const char* name,
                      unsigned line)
{
    return GeneralText(SizeParam(sheet, sheetPath, object, name, line));
}

// The corners run round the box: (x, front), (-x, front), (-x, -rear), (x, -rear). The minus signs
// are put before the texts here, so `halfX` and `rear` must come without a sign.
std::string AreaText(const std::string& indent, const std::string& halfX, const std::string& front,
                     const std::string& rear)
{
    const std::string corner = indent + "\t{";
    std::string text = indent + "area = { -- 判定矩形4隅位置\n";
    text += corner + " " + halfX + ",  " + front + "},\n";
    text += corner + "-" + halfX + ",  " + front + "},\n";
    text += corner + "-" + halfX + ", -" + rear + "},\n";
    text += corner + " " + halfX + ", -" + rear + "},\n";
    return text + indent + "},\n";
}

std::string HitValuesText(const tHitParam& param, const std::string& indent)
{
    std::string text = indent + "height = " + param("height", nullptr) + ",\t\t-- 判定高さ\n";
    text += indent + "weight = " + param("weight", &nsBattleLimits::TUNING_WEIGHT) + ",\t\t-- 判定重さ\n";
    text += indent + "spdResist = " + param("spdResist", nullptr) + ",\t\t-- 衝突による速度減衰値 \n";
    text += indent + "engineResist = {  --減速係数\n";
    for (const char* part :
         {"engineResist[HIT_PART_FRONT]", "engineResist[HIT_PART_SIDE]", "engineResist[HIT_PART_REAR]"}) {
        text += indent + "\t" + param(part, &nsBattleLimits::TUNING_HIT_RESIST) + ",\n";
    }
    text += indent + "},\n" + indent + "engineBoostResist = {  --相手がブースト時の減速係数\n";
    for (const char* part : {"engineBoostResist[HIT_PART_FRONT]", "engineBoostResist[HIT_PART_SIDE]",
                             "engineBoostResist[HIT_PART_REAR]"}) {
        text += indent + "\t" + param(part, &nsBattleLimits::TUNING_HIT_RESIST) + ",\n";
    }
    // The boost list is still open at this point, so the caller has to append its closing brace.
    // `param` must accept a null range, as height and spdResist pass one.
    return text;
}

}  // namespace nsSeqTestUtil

namespace nsMakeStatus {

std::string& setFloatingStr(std::string* text)
{
    // The point has to go in before the suffix: "12" becomes "12.0" and then "12.0f". A text
    // already in that form comes through unchanged.
    AppendPointWhenWhole(*text);
    if (text->find('f') == std::string::npos) {
        *text += "f";
    }
    return *text;
}

}  // namespace nsMakeStatus
