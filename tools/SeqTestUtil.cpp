#include "tools/SeqTestUtil.h"

#include <cstdio>
#include <cstdlib>

#include "tools/EnemyPerson.h"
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
    nsOtherCarStatus::l_Reset();
}

std::string CourseBikeName(int course, int bike) { return std::string(BIKE_CODES[bike]) + "_" + COURSE_NAMES[course]; }

void ForEachCourseBike(const char* sheetPath, const char* kind,
                       void (*reset)(const clCSVObject& sheet, const stCourseBike& bike))
{
    const clCSVObject sheet(sheetPath);
    for (int course = 0; course < nsCarData::COURSE_NUM; ++course) {
        for (int bike = 0; bike < nsCarData::BIKE_NUM; ++bike) {
            const std::string name = CourseBikeName(course, bike);
            const int column = sheet.getRowNo(name, 0, 0, 0, 0);
            if (column < 0) {
                Stop("nothing parameter : ", name);
            }
            const std::string courseName = COURSE_NAMES[course];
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
    std::fflush(stdout);
    // Not exit(): the stop may come from a sequence's own thread, and the other threads
    // must not run the process's destructors under it.
    std::_Exit(1);
}

std::string FloatLiteral(const std::string& cell)
{
    std::string text = cell;
    AppendPointWhenWhole(text);
    return text + "f";
}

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
    return sheet.getCell(static_cast<unsigned>(column), line);
}

}  // namespace nsSeqTestUtil

namespace nsMakeStatus {

std::string& setFloatingStr(std::string* text)
{
    AppendPointWhenWhole(*text);
    if (text->find('f') == std::string::npos) {
        *text += "f";
    }
    return *text;
}

}  // namespace nsMakeStatus
