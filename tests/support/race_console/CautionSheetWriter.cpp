/*
 * Builds a caution sheet as CSV text from records and a layout, and writes it where the console
 * code's own path table places that course's sheet. Each row goes through one helper that turns
 * column and text pairs into a line, so moving a column in the layout moves the header and the
 * records together.
 */
#include "tests/support/race_console/CautionSheetWriter.h"

#include <algorithm>
#include <fstream>

#include "race_console/clConsoleCaution.h"

namespace {

// A line of cells with `cells` put at their columns, empty elsewhere.
std::string Line(const std::vector<std::pair<int, std::string>>& cells)
{
    // Stays 0 when every column is negative, which yields a bare line break. Columns 1, 2 and 3
    // give width 4 and a line such as ",20,60,id".
    int width = 0;
    for (const auto& cell : cells) {
        width = std::max(width, cell.first + 1);
    }
    std::vector<std::string> line(static_cast<std::size_t>(width));
    for (const auto& cell : cells) {
        if (cell.first >= 0) {
            // When two cells share a column, the later one wins.
            line[static_cast<std::size_t>(cell.first)] = cell.second;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        text += (i > 0 ? "," : "") + line[i];
    }
    return text + "\r\n";
}

}  // namespace

std::string CautionSheetText(const std::vector<stCautionRecord>& records, const stCautionLayout& layout)
{
    const std::string start = layout.startMarker ? Line({{layout.markerColumn, "<<START>>"}}) : "";
    const std::string end = layout.endMarker ? Line({{layout.markerColumn, "<<END>>"}, {5, "note"}}) : "";
    std::string text = "// caution points of the course\r\n" + Line({{0, "caution"}, {1, "sheet"}});
    // With `endFirst` both markers stand above the header, and nothing closes the records below.
    text += layout.endFirst ? end + start : start;
    text += Line({{layout.startColumn, "start"}, {layout.endColumn, "end"}, {layout.idColumn, "id"}});
    for (std::size_t i = 0; i < records.size(); ++i) {
        const stCautionRecord& r = records[i];
        text += Line({{layout.startColumn, std::to_string(r.start)},
                      {layout.endColumn, std::to_string(r.end)},
                      {layout.idColumn, "\"" + r.id + "\""}});
        // The comment line follows the first record, so an empty list has none.
        if (i == 0) {
            text += "//,1,2,CRANK_L\r\n";
        }
    }
    if (!layout.endFirst) {
        text += end;
    }
    if (layout.trailingRecord) {
        text += Line({{layout.startColumn, "0"}, {layout.endColumn, "100000"}, {layout.idColumn, "EXCLAMATION"}});
    }
    return text;
}

void WriteCautionSheet(const std::filesystem::path& root, int course, const std::vector<stCautionRecord>& records,
                       const stCautionLayout& layout)
{
    // `course` indexes the table unchecked, so it must be a valid course number.
    const std::filesystem::path path = root / clConsoleCaution::CourseCSVFile[course];
    // Opening a file for writing does not create its missing directories.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the "\r\n" endings as built on platforms that translate line breaks.
    std::ofstream(path, std::ios::binary) << CautionSheetText(records, layout);
}
