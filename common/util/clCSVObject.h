#pragma once

#include <memory>
#include <string>
#include <vector>

// The decimal digits of the lenient integer reader.
struct clDigit10 {
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int value(char c) { return c - '0'; }
    static constexpr int BASE = 10;
};

// Reads an integer from at most `length` characters of `text`: the first character may
// be anything (a '-' makes the result negative), every later one must be a digit, and
// the digits before the first other character count ("x12" and "12ab" give 12). False
// when the last character taken is not a digit; an empty text gives 0 and true.
template <class DIGIT>
bool strToInt(int* out, const char* text, int length)
{
    if (out == nullptr) {
        return false;
    }
    *out = 0;
    if (length <= 0) {
        return true;
    }
    if (text == nullptr) {
        return false;
    }
    const bool negative = text[0] == '-';
    int accepted = 1;
    while (accepted < length && DIGIT::isDigit(text[accepted])) {
        ++accepted;
    }
    if (!DIGIT::isDigit(text[accepted - 1])) {
        return false;
    }
    unsigned sum = 0;
    unsigned place = 1;
    for (int i = accepted - 1; i >= 0 && DIGIT::isDigit(text[i]); --i) {
        sum += static_cast<unsigned>(DIGIT::value(text[i])) * place;
        place *= DIGIT::BASE;
    }
    *out = static_cast<int>(negative ? 0u - sum : sum);
    return true;
}

// A designer's sheet saved as CSV, read whole into lines of text cells. Quotes group
// text holding commas or line breaks, two quote characters in a row stand for one, and
// a line whose first cell holds "//" is a comment. Positions outside the sheet read as
// an empty text and 0.
class clCSVObject {
public:
    using tRow = std::vector<std::string>;

    clCSVObject();
    explicit clCSVObject(const char* path);
    ~clCSVObject();
    clCSVObject(const clCSVObject&) = delete;
    clCSVObject& operator=(const clCSVObject&) = delete;

    // Appends the kept lines of the file to those already held.
    void load(const char* path);
    // Parses CSV text as `load` does with a file's contents.
    void parse(const std::string& text);
    bool isOpen() const;
    const char* getSheet() const;

    const tRow& getRow(unsigned y) const;
    const std::string& getCell(unsigned x, unsigned y) const;
    void setCell(const std::string& text, unsigned x, unsigned y);
    int getCellInt(unsigned x, unsigned y) const;
    float getCellFloat(unsigned x, unsigned y) const;
    unsigned getRowCount() const;

    // The line (getColumnNo) or cell position (getRowNo) of the first cell equal to
    // `text` within lines y0..y0+h and cells x0..x0+w (0 or beyond the sheet: to the
    // end); -1 when there is none.
    int getColumnNo(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h) const;
    int getRowNo(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h) const;

    void dump() const;
    void dumpFile(const char* path) const;

private:
    bool find_(const std::string& text, unsigned x0, unsigned y0, unsigned w, unsigned h, unsigned& x,
               unsigned& y) const;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Reads a cell text as a float: the integer part before the first '.', plus the
// decimal digits after it (negative when the integer part holds a '-').
float CSVTextToFloat(const std::string& text);
