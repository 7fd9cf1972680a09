#pragma once

#include <string>

// Conversion between Shift-JIS byte texts (the designers' sheets, the default ranking
// names) and wide texts of Unicode code points. Only the bytes 0x20-0x7E stand alone;
// every other byte starts a pair, and a pair without a character gives U+3000.
std::wstring Sjis2Unicode(const std::string& text);
// Code points without a Shift-JIS code give 0x81 0x40 (above 0x7F) or a space.
std::string Unicode2Sjis(const std::wstring& text);
