/*
 * Turns CSV text into rows of text cells and reads them back as text, integers or floats. load
 * reads a file and hands its text to parse, which collects characters into a cell and cells into a
 * line; endLine then keeps the line or drops it as a comment. Row numbers therefore count kept
 * lines, not lines of the file. Every lookup goes through bounds checks, so a short row or a
 * missing line needs no test by the caller.
 */
#include "common/util/clCSVObject.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "common/file/FileUtil.h"

namespace {

// The getters return references, so the empty results for positions outside the sheet must outlive
// the call.
const std::string l_empty_text;
const clCSVObject::tRow l_empty_row;

// The "//" may stand anywhere in the first cell: "10 // old" drops the line too.
bool IsComment(const clCSVObject::tRow& line) { return !line.empty() && line[0].find("//") != std::string::npos; }

}  // namespace

struct clCSVObject::stPimpl {
    bool open = false;
    std::string sheet;
    std::vector<tRow> lines;

    // Closes the last cell along with the line, so a blank line becomes a row of one empty cell.
    // Both buffers are left empty for the next line.
    void endLine(tRow& line, std::string& cell)
    {
        line.push_back(cell);
        cell.clear();
        if (!IsComment(line)) {
            lines.push_back(line);
        }
        line.clear();
    }
};

clCSVObject::clCSVObject() : m_pimpl(std::make_unique<stPimpl>()) {}

clCSVObject::clCSVObject(const char* path) : clCSVObject() { load(path); }

clCSVObject::~clCSVObject() = default;

// When the read fails, rows from earlier loads stay, while the sheet name and the open flag
// already describe the new file.
void clCSVObject::load(const char* path)
{
    m_pimpl->sheet = path != nullptr ? path : "";
    std::string text;
    m_pimpl->open = ReadWholeFile(m_pimpl->sheet, text);
    if (m_pimpl->open) {
        parse(text);
    }
}

void clCSVObject::parse(const std::string& text)
{
    tRow line;
    std::string cell;
    bool quoted = false;
    int quotes = 0;
    for (const char c : text) {
        if (c == '\n' && !quoted) {
            // Without this reset, a quote closing one line and a quote opening the next would
            // count as a pair and add a quote character.
            quotes = 0;
            m_pimpl->endLine(line, cell);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            // In "a""b" the second quote closes the group and the third reopens it; as the two are
            // adjacent, one quote character is kept, giving a"b.
            if (++quotes == 2) {
                cell.push_back('"');
                quotes = 0;
            }
            continue;
        }
        quotes = 0;
        if (c == ',' && !quoted) {
            line.push_back(cell);
            // Carriage returns are dropped even inside quotes, so files with CR LF line ends give
            // the same cells as those with LF.
            cell.clear();
        } else if (c != '\r') {
            cell.push_back(c);
        }
    }
    // A file ending without a line feed keeps its last line; one ending with it adds none.
    if (!cell.empty() || !line.empty()) {
        m_pimpl->endLine(line, cell);
    }
}

bool clCSVObject::isOpen() const { return m_pimpl->open; }

const char* clCSVObject::getSheet() const { return m_pimpl->sheet.c_str(); }

unsigned clCSVObject::getRowCount() const { return static_cast<unsigned>(m_pimpl->lines.size()); }

const clCSVObject::tRow& clCSVObject::getRow(unsigned y) const
{
    return y < m_pimpl->lines.size() ? m_pimpl->lines[y] : l_empty_row;
}

const std::string& clCSVObject::getCell(unsigned x, unsigned y) const
{
    const tRow& row = getRow(y);
    return x < row.size() ? row[x] : l_empty_text;
}

// Only replaces a cell that exists; the sheet never grows, and other positions are ignored.
void clCSVObject::setCell(const std::string& text, unsigned x, unsigned y)
{
    if (y < m_pimpl->lines.size() && x < m_pimpl->lines[y].size()) {
        m_pimpl->lines[y][x] = text;
    }
}

int clCSVObject::getCellInt(unsigned x, unsigned y) const
{
    const std::string& cell = getCell(x, y);
    int value = 0;
    if (!strToInt<clDigit10>(&value, cell.c_str(), static_cast<int>(cell.size()))) {
        return 0;
    }
    return value;
}

float clCSVObject::getCellFloat(unsigned x, unsigned y) const { return CSVTextToFloat(getCell(x, y)); }

float CSVTextToFloat(const std::string& text)
{
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const float Tenth = 0.1f;
    float fraction = 0.0f;
    float place = Tenth;
    bool fractionDigits = false;
    if (dot != std::string::npos) {
        for (size_t i = dot + 1; i < text.size() && clDigit10::isDigit(text[i]); ++i) {
            fraction += static_cast<float>(clDigit10::value(text[i])) * place;
            place *= Tenth;
            fractionDigits = true;
        }
    }
    // The sign is taken from the text because the integer part of "-0.5" is 0 and would lose it.
    if (whole.find('-') != std::string::npos) {
        fraction = -fraction;
    }
    int integer = 0;
    if (strToInt<clDigit10>(&integer, whole.c_str(), static_cast<int>(whole.size()))) {
        return static_cast<float>(integer) + fraction;
    }
    // Reached when the integer part has no usable digits: "-.5" gives -0.5 and "abc" gives 0.
    return fractionDigits ? fraction : 0.0f;
}

bool clCSVObject::find_(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h, unsigned& x,
                        unsigned& y) const
{
    const size_t lineCount = m_pimpl->lines.size();
    const size_t yEnd = (h == 0 || size_t(y0) + h > lineCount) ? lineCount : size_t(y0) + h;
    for (size_t line = y0; line < yEnd; ++line) {
        const tRow& row = m_pimpl->lines[line];
        const size_t xEnd = (w == 0 || size_t(x0) + w > row.size()) ? row.size() : size_t(x0) + w;
        for (size_t cell = x0; cell < xEnd; ++cell) {
            if (row[cell] == text) {
                x = static_cast<unsigned>(cell);
                y = static_cast<unsigned>(line);
                return true;
            }
        }
    }
    return false;
}

// Gives the y of the match, ready to pass to getRow or getCell.
int clCSVObject::getColumnNo(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h) const
{
    unsigned x = 0;
    unsigned y = 0;
    return find_(text, x0, y0, w, h, x, y) ? static_cast<int>(y) : -1;
}

// Gives the x of the match within its row; rows are searched top to bottom, each from left to
// right.
int clCSVObject::getRowNo(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h) const
{
    unsigned x = 0;
    unsigned y = 0;
    return find_(text, x0, y0, w, h, x, y) ? static_cast<int>(x) : -1;
}

void clCSVObject::dump() const
{
    for (const tRow& row : m_pimpl->lines) {
        for (const std::string& cell : row) {
            std::cout << '"' << cell << "\", ";
        }
        std::cout << std::endl;
    }
}

void clCSVObject::dumpFile(const char* path) const
{
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    for (const tRow& row : m_pimpl->lines) {
        for (const std::string& cell : row) {
            // Unquoted, a cell holding a comma would be split in two when parsed again.
            if (cell.find(',') != std::string::npos) {
                file << '"' << cell << "\",";
            } else {
                file << cell << ',';
            }
        }
        file << '\n';
    }
}
