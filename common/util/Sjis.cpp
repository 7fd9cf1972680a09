#include "common/util/Sjis.h"

#include <algorithm>
#include <iterator>

#include "common/util/SjisTable.h"

namespace {

const wchar_t IDEOGRAPHIC_SPACE = 0x3000;
const uint16_t SINGLE_BYTE_LIMIT = 0x80;

// The code point of the first table entry holding `code` (among the single-byte
// entries only, when asked); false when there is none.
bool FindCodePoint(uint16_t code, bool singleByteOnly, wchar_t& out)
{
    for (int i = 0; i < SJIS_TABLE_SIZE; ++i) {
        const uint16_t entry = SjisTableCodes[i];
        if (entry == code && (!singleByteOnly || entry < SINGLE_BYTE_LIMIT)) {
            out = static_cast<wchar_t>(SjisTableCodePoints[i]);
            return true;
        }
    }
    return false;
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
        if (FindCodePoint(first, true, codePoint)) {
            result.push_back(codePoint);
            at += 1;
            continue;
        }
        if (at + 1 >= text.size()) {
            result.push_back(IDEOGRAPHIC_SPACE);
            break;
        }
        const unsigned char second = static_cast<unsigned char>(text[at + 1]);
        if (!FindCodePoint(static_cast<uint16_t>(first << 8 | second), false, codePoint)) {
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
    const auto* begin = std::begin(SjisTableCodePoints);
    const auto* end = std::end(SjisTableCodePoints);
    for (const wchar_t c : text) {
        const auto* found = std::find(begin, end, static_cast<uint32_t>(c));
        if (found == end) {
            if (static_cast<uint32_t>(c) > 0x7F) {
                result += "\x81\x40";
            } else {
                result.push_back(' ');
            }
            continue;
        }
        const int index = static_cast<int>(found - begin);
        // The last code point (0) has no Shift-JIS partner and stands for a space.
        const uint16_t code = index < SJIS_TABLE_SIZE ? SjisTableCodes[index] : uint16_t(' ');
        if (code > 0x7F) {
            result.push_back(static_cast<char>(code >> 8));
            result.push_back(static_cast<char>(code & 0xFF));
        } else {
            result.push_back(static_cast<char>(code));
        }
    }
    return result;
}
