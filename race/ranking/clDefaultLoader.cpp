/*
 * Fills the default ranking tables. The time-attack loader finds its course's section in a CSV
 * sheet, locates the columns by title, then looks up the entries by number, turning each into a
 * record and inserting it. Cell texts are converted by small helpers that fall back to a default
 * for an unknown bike or transmission, while an unreadable time drops its entry. The other loader
 * uses no sheet and inserts identical default records.
 */
#include "race/ranking/clDefaultLoader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/util/Sjis.h"
#include "common/util/clCSVObject.h"
#include "race/clEffCourseType.h"
#include "race/ranking/clRankingManager.h"

namespace {

constexpr std::array<const char*, clEffCourseType::NUM> CourseName = {"Highway", "Yukiyama", "Honmachi", "Wangan",
                                                                      "Factory"};
constexpr std::array<const char*, 5> BikeName = {"NAKED", "SPORTS", "SCOOTER", "AMERICAN", "MOTARD"};
constexpr std::array<const char*, 2> TransmissionName = {"AT", "MT"};

int SheetPart(const std::string& text)
{
    int value = 0;
    strToInt<clDigit10>(&value, text.c_str(), static_cast<int>(text.size()));
    return value;
}

// Fills every character slot: a shorter name is padded with blanks and a longer one is cut at the
// array's size.
clEntryName SheetName(const std::string& cell)
{
    const std::wstring wide = Sjis2Unicode(cell);
    clEntryName::tChars chars{};
    for (size_t i = 0; i < chars.size(); ++i) {
        chars[i] = i < wide.size() ? static_cast<uint32_t>(wide[i]) : clEntryName::BLANK_CHAR;
    }
    return clEntryName(false, chars);
}

// Looks for the bike's name anywhere in the cell, so extra text around it does no harm. The
// position in BikeName is the bike's index; a cell that names none gives 0, the same as NAKED.
int SheetBike(const std::string& cell)
{
    for (size_t i = 0; i < BikeName.size(); ++i) {
        if (cell.find(BikeName[i]) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// AT is looked for first, so it wins when both names occur; a cell with neither also gives 0.
int SheetTransmission(const std::string& cell)
{
    if (cell.find(TransmissionName[0]) != std::string::npos) {
        return 0;
    }
    return cell.find(TransmissionName[1]) != std::string::npos ? 1 : 0;
}

// The cell positions of the entry columns, from the first line of the section on.
struct stColumns {
    int no = -1;
    int name = -1;
    int bike = -1;
    int transmission = -1;
    int time = -1;
    int boost = -1;
};

stColumns FindColumns(const clCSVObject& sheet, unsigned first)
{
    const auto column = [&](const char* title) { return sheet.getRowNo(title, 0, first, 0, 0); };
    return {column("No"), column("Name"), column("Bike"), column("Transmission"), column("Time"), column("Boost")};
}

// Turns the negative position of a column that was not found into the largest unsigned value
// instead of a plausible column.
unsigned Cell(int position) { return position < 0 ? ~0u : static_cast<unsigned>(position); }

// The first line from `first` up to (not including) `end` whose number cell is exactly
// `n`; -1 when there is none.
int FindEntry(const clCSVObject& sheet, int noColumn, unsigned first, unsigned end, int n)
{
    // The cell is compared as text, so "01" does not match entry 1.
    const std::string number = std::to_string(n);
    for (unsigned y = first; y < end && noColumn >= 0; ++y) {
        if (sheet.getCell(Cell(noColumn), y) == number) {
            return static_cast<int>(y);
        }
    }
    return -1;
}

// An entry's name, bike, transmission and burning turns; no file.
tRankingRecordTA SheetRecord(const clCSVObject& sheet, const stColumns& columns, unsigned y)
{
    tRankingRecordTA record;
    record.setName(SheetName(sheet.getCell(Cell(columns.name), y)));
    record.setBike(SheetBike(sheet.getCell(Cell(columns.bike), y)));
    record.setTransmission(SheetTransmission(sheet.getCell(Cell(columns.transmission), y)));
    record.setBurningDash(sheet.getCellInt(Cell(columns.boost), y));
    record.setId(tRankingRecordTA::ID_NONE);
    return record;
}

}  // namespace

// Reads minutes before the ' mark, seconds between the marks and milliseconds after the " mark:
// 1'23"456 gives 60000 + 23000 + 456 = 83456. Without both marks it returns false and leaves the
// output alone.
bool ParseSheetTime(const std::string& text, int& milliseconds)
{
    const size_t minuteMark = text.find('\'');
    const size_t secondMark = text.find('"');
    if (minuteMark == std::string::npos || secondMark == std::string::npos) {
        return false;
    }
    const int64_t minutes = SheetPart(text.substr(0, minuteMark));
    const int64_t seconds = SheetPart(secondMark > minuteMark ? text.substr(minuteMark + 1, secondMark - minuteMark - 1)
                                                              : std::string());
    const int64_t thousandths = SheetPart(text.substr(secondMark + 1));
    // Summed in 64 bits because a large minute count times 60000 would overflow an int; the clamp
    // then brings the total into 0 to TIME_MAX.
    const int64_t total = minutes * 60000 + seconds * 1000 + thousandths;
    milliseconds = static_cast<int>(std::clamp<int64_t>(total, 0, clRankingContainerTA::TIME_MAX));
    return true;
}

bool clDefaultLoaderTA::load(tRankingTableTA& table) const
{
    const clCSVObject sheet(m_sheet.c_str());
    if (!sheet.isOpen() || m_course < 0 || m_course >= clEffCourseType::NUM) {
        return false;
    }
    const std::string name = CourseName[static_cast<size_t>(m_course)];
    const int first = sheet.getColumnNo("<<" + name + ">>", 0, 0, 0, 0);
    if (first < 0) {
        return false;
    }
    const int endMark = sheet.getColumnNo("<<" + name + "-End>>", 0, 0, 0, 0);
    // Without an end mark the section runs to the end of the sheet. With one, the search cannot
    // pick up the same entry number from a later course.
    const unsigned end = endMark < 0 ? sheet.getRowCount() : static_cast<unsigned>(endMark);
    const stColumns columns = FindColumns(sheet, static_cast<unsigned>(first));
    for (int n = 1; n <= tRankingTableTA::RANKING_SIZE; ++n) {
        const int line = FindEntry(sheet, columns.no, static_cast<unsigned>(first), end, n);
        if (line < 0) {
            // A gap in the numbering fails the load, but the entries inserted before it stay in
            // the table, so a caller that gets false may hold a partly filled one.
            return false;
        }
        const unsigned y = static_cast<unsigned>(line);
        int time = 0;
        if (!ParseSheetTime(sheet.getCell(Cell(columns.time), y), time)) {
            // An entry with an unreadable time is left out and the next number is tried, so
            // success does not mean that every rank was filled from the sheet.
            continue;
        }
        tRankingRecordTA record = SheetRecord(sheet, columns, y);
        record.setTimeMs(time);
        record.setCourse(m_course);
        if (table.insert(record, false) == tRankingTableTA::RANKING_SIZE) {
            return true;
        }
    }
    return true;
}

tRankingRecordTA clDefaultLoaderTA::makeDefault() const
{
    tRankingRecordTA record = tRankingRecordTA::makeDefault();
    record.setCourse(m_course);
    // Replaces the general default bike with that of the course's rival.
    record.setBike(clEffCourseType(m_course).getRivalBike()->getIndex());
    return record;
}

bool clDefaultLoaderBT::load(tRankingTableBT& table) const
{
    for (int i = 0; i < tRankingTableBT::RANKING_SIZE; ++i) {
        table.insert(tRankingRecordBT::makeDefault(), false);
    }
    return true;
}
