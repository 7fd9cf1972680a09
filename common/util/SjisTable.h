#pragma once

#include <cstdint>

// The Shift-JIS <-> Unicode table: entry i of the codes pairs with entry i of the code
// points; the code points have one more entry, 0, without a partner. Single-byte codes
// (below 0x80) are the printable ASCII bytes. Written by scripts/gen_sjis_table.py.
constexpr int SJIS_TABLE_SIZE = 8088;
extern const uint16_t SjisTableCodes[SJIS_TABLE_SIZE];
extern const uint32_t SjisTableCodePoints[SJIS_TABLE_SIZE + 1];
