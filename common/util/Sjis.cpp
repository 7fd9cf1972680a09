#include "common/util/Sjis.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "common/util/SjisTable.h"

namespace {

const wchar_t IDEOGRAPHIC_SPACE = 0x3000;
const uint16_t SINGLE_BYTE_LIMIT = 0x80;
const uint32_t NONE = 0xFFFFFFFF;

// The conversion table indexed both ways, built once on first use. Where the table
// holds a code or a code point more than once, its first entry counts, as in a search
// from the start.
struct stSjisIndex {
    // By two-byte code (a single byte is the code below 0x100): the code point.
    std::vector<uint32_t> code_point = std::vector<uint32_t>(0x10000, NONE);
    // By code point, up to the largest the table holds: the code.
    std::vector<uint32_t> code;

    stSjisIndex()
    {
        for (int i = SJIS_TABLE_SIZE - 1; i >= 0; --i) {
            code_point[SjisTableCodes[i]] = SjisTableCodePoints[i];
        }
        const uint32_t* begin = std::begin(SjisTableCodePoints);
        code.assign(*std::max_element(begin, std::end(SjisTableCodePoints)) + 1, NONE);
        // The last code point (0) has no Shift-JIS partner and stands for a space.
        code[SjisTableCodePoints[SJIS_TABLE_SIZE]] = ' ';
        for (int i = SJIS_TABLE_SIZE - 1; i >= 0; --i) {
            code[SjisTableCodePoints[i]] = SjisTableCodes[i];
        }
    }
};

const stSjisIndex& Index()
{
    static const stSjisIndex index;
    return index;
}

// The code point of the first table entry holding `code`; false when there is none.
bool FindCodePoint(uint16_t code, wchar_t& out)
{
    const uint32_t found = Index().code_point[code];
    if (found == NONE) {
        return false;
    }
    out = static_cast<wchar_t>(found);
    return true;
}

}  // namespace

std::wstring Sjis2Unicode(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char first = static_cast<unsigned char>(text[at]);
        wchar_t codePoint = IDEOGRAPHIC_SPACE;
        if (first < SINGLE_BYTE_LIMIT && FindCodePoint(first, codePoint)) {
            result.push_back(codePoint);
            at += 1;
            continue;
        }
        if (at + 1 >= text.size()) {
            result.push_back(IDEOGRAPHIC_SPACE);
            break;
        }
        const unsigned char second = static_cast<unsigned char>(text[at + 1]);
        if (!FindCodePoint(static_cast<uint16_t>(first << 8 | second), codePoint)) {
            codePoint = IDEOGRAPHIC_SPACE;
        }
        result.push_back(codePoint);
        at += 2;
    }
    return result;
}

std::string Unicode2Sjis(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size() * 2);
    const std::vector<uint32_t>& codes = Index().code;
    for (const wchar_t c : text) {
        const auto codePoint = static_cast<uint32_t>(c);
        const uint32_t code = codePoint < codes.size() ? codes[codePoint] : NONE;
        if (code == NONE) {
            if (codePoint > 0x7F) {
                result += "\x81\x40";
            } else {
                result.push_back(' ');
            }
            continue;
        }
        if (code > 0x7F) {
            result.push_back(static_cast<char>(code >> 8));
            result.push_back(static_cast<char>(code & 0xFF));
        } else {
            result.push_back(static_cast<char>(code));
        }
    }
    return result;
}
