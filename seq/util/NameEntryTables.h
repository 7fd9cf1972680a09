#pragma once

#include <array>
#include <string_view>

#include "seq/util/MenuTables.h"

// The letter board of the name entry: four rows of thirty columns, the blank (U+3000)
// where no letter is. Rows 0-2 hold the 58 letter cells, numbered in reading order;
// row 3 holds the six buttons.
namespace nsNameEntry {

constexpr char32_t BLANK = U'\u3000';
constexpr int COLUMNS = 30;
constexpr int ROWS = 4;
constexpr int BUTTON_ROW = 3;
constexpr int CELL_NUM = 58;
constexpr int BUTTON_NUM = 6;
constexpr int NAME_LENGTH = 5;

inline constexpr std::u32string_view FontList[ROWS] = {
    U"ＡＢＣＤＥ\u3000ＦＧＨＩＪ\u3000ＫＬＭＮＯ\u3000ＰＱＲＳＴＵＶＷ\u3000ＸＹＺ",
    U"\u3000１\u3000\u3000２\u3000\u3000３\u3000\u3000４\u3000\u3000５\u3000\u3000６\u3000\u3000７\u3000\u3000８\u3000"
    U"\u3000９"
    U"\u3000\u3000０\u3000",
    U"！？”＆＠\u3000（）\u3000＜＞\u3000＋－\u3000×÷\u3000／＿＼＊＝\u3000．・\u3000；：\u3000",
    U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000"
    U"\u3000"
    U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000",
};
// Row 0 in lower case.
inline constexpr std::u32string_view FontLowerList =
    U"ａｂｃｄｅ\u3000ｆｇｈｉｊ\u3000ｋｌｍｎｏ\u3000ｐｑｒｓｔｕｖｗ\u3000ｘｙｚ";

static_assert(FontList[0].size() == COLUMNS && FontList[1].size() == COLUMNS && FontList[2].size() == COLUMNS &&
              FontList[3].size() == COLUMNS && FontLowerList.size() == COLUMNS);

// The cell number shown at each board position, -1 where no cell is.
inline constexpr auto FontAnimList = [] {
    std::array<std::array<int, COLUMNS>, ROWS> list{};
    int cell = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const bool letter = row != BUTTON_ROW && FontList[row][static_cast<std::size_t>(column)] != BLANK;
            list[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = letter ? cell++ : -1;
        }
    }
    return list;
}();

static_assert(FontAnimList[2][28] == CELL_NUM - 1);

// The buttons on row 3: their columns and the column the cursor takes on them.
struct stExtFontPos {
    int first;
    int last;
    int home;
};
inline constexpr stExtFontPos ExtFontPos[BUTTON_NUM] = {
    {0, 17, 13}, {0, 17, 13}, {18, 20, 19}, {21, 23, 21}, {24, 26, 24}, {27, 29, 27},
};

// The name stored for a refused name.
inline constexpr char32_t DefaultName[NAME_LENGTH + 1] = {U'Ｖ', U'Ａ', U'Ｒ', U'Ｌ', U'Ｏ', 0};
// Names that stand for no name at all: nothing entered, and the name a player gets by
// pressing decide five times on the first cell.
inline constexpr std::u32string_view ResetList[] = {
    U"\u3000\u3000\u3000\u3000\u3000\u3000",
    U"ＡＡＡＡＡ\u3000",
};

namespace nsWindow {
// Per button, the two image parts of the button file that carry its label.
inline constexpr int ExtBaseReplaceID[BUTTON_NUM][2] = {
    {780, 873}, {769, 872}, {767, 870}, {595, 687}, {601, 688}, {768, 871},
};
}  // namespace nsWindow

namespace nsRankin {
// Segment offset of a place of three, two and one digit(s).
inline constexpr int RankOffset[3] = {0, 100, 200};
// The parts of the hundreds, tens and ones digit.
inline constexpr int ReplaceBaseID[3][2] = {{771, 1558}, {770, 1394}, {777, 1559}};
// The two images of digit d: 770 + d, and 1558 for 1, 1559 for 7, else 1394.
constexpr int ReplaceNoID(int digit, int k)
{
    if (k == 0) {
        return 770 + digit;
    }
    return digit == 1 ? 1558 : (digit == 7 ? 1559 : 1394);
}
}  // namespace nsRankin

// The segments of the board's elements.
namespace nsCell {
inline constexpr stMenuAnimRow APPEAR = {4, 1, 99};
inline constexpr stMenuAnimRow NORMAL = {6, 101, 58};
inline constexpr stMenuAnimRow FOCUS_APPEAR = {4, 201, 99};
inline constexpr stMenuAnimRow FOCUSED = {6, 301, 58};
}  // namespace nsCell
namespace nsButton {
inline constexpr stMenuAnimRow APPEAR = {4, 1, 99};
inline constexpr stMenuAnimRow NORMAL = {6, 101, 59};
inline constexpr stMenuAnimRow FOCUS_APPEAR = {4, 1, 99};
inline constexpr stMenuAnimRow FOCUSED = {6, 201, 59};
inline constexpr stMenuAnimRow HIDDEN = {2, 0, 0};
}  // namespace nsButton

}  // namespace nsNameEntry
