#pragma once

#include <span>

// The tables every menu screen shares: which segment of an animation file each element
// of a screen plays in each of its states, and which image parts of the files carry
// which pictures. A segment is {play mode, first frame, frame count}: mode 1 holds one
// frame, 2 hides the sprite, 4 plays once and holds the last frame, 6 loops; a count of
// 0 plays to the end of the file. Image and part numbers index the image table.

struct stMenuAnimRow {
    int mode;
    int first;
    int count;
};

// The image that empties a part.
constexpr int MENU_EMPTY_IMAGE = 1;

namespace nsMenuSelect {

// The two cursor sprites of the two-choice plate, by row: 0 steady on choice 0, 1
// decided on choice 0, 2 moving to choice 0, 3 steady on choice 1, 4 decided on choice 1,
// 5 moving to choice 1.
inline constexpr stMenuAnimRow AnimData[] = {
    {6, 1, 59}, {4, 101, 29}, {4, 501, 29}, {6, 301, 59}, {4, 401, 29}, {4, 201, 29},
};

namespace nsMes {
// The label and prompt sprites: 0 appear, 1 steady, 2 decided, 3 change of choice.
inline constexpr stMenuAnimRow AnimData[] = {{4, 1, 59}, {6, 101, 59}, {4, 201, 29}, {4, 331, 29}};
}  // namespace nsMes

}  // namespace nsMenuSelect

namespace nsMenuTimer {

// The tens and units parts of the countdown digits: the normal pair, the warning pair
// (5 seconds and below) and the incoming pair of the roll.
inline constexpr int ReplaceID10[] = {284, 285, 286};
inline constexpr int ReplaceID01[] = {287, 288, 289};

}  // namespace nsMenuTimer

namespace nsMenuInformation {

constexpr int LAYOUT_NUM = 4;
constexpr int ROW_NUM = 15;
constexpr int ITEM_NUM = 6;

// The animation file of layouts 0 to 3.
inline constexpr int AnimeID[LAYOUT_NUM] = {116, 115, 118, 117};

// The items' segments, 15 rows a layout: 1 appear, 3 settle, 2 steady, 10 and 11
// steering left and right, 12 leave (or a button press), 13 gone; the others are
// started directly by the screens that use them.
inline constexpr stMenuAnimRow AnimData[LAYOUT_NUM][ROW_NUM] = {
    {{2, 0, 0}, {4, 1, 29}, {6, 101, 89}, {4, 151, 29}, {4, 191, 19}, {4, 241, 19}, {2, 0, 0}, {2, 0, 0},
     {4, 191, 5}, {4, 241, 5}, {4, 196, 24}, {4, 246, 24}, {4, 291, 29}, {1, 321, 1}, {2, 0, 0}},
    {{2, 0, 0}, {4, 1, 29}, {6, 101, 59}, {4, 101, 59}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0},
     {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 201, 29}, {2, 0, 0}, {2, 0, 0}},
    {{2, 0, 0}, {4, 1, 29}, {6, 101, 89}, {4, 151, 29}, {4, 351, 19}, {4, 301, 19}, {4, 201, 19}, {4, 251, 19},
     {4, 301, 5}, {4, 351, 5}, {4, 306, 14}, {4, 356, 14}, {4, 401, 19}, {1, 531, 1}, {4, 501, 29}},
    {{2, 0, 0}, {4, 1, 29}, {6, 101, 59}, {4, 101, 59}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0},
     {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 201, 29}, {2, 0, 0}, {2, 0, 0}},
};

// The image-part groups of the six items: frame, shift, steering, button, brake, skip.
inline constexpr int ReplaceFrame[] = {858, 1097, 859, 1098};
inline constexpr int ReplaceShift[] = {1038, 681};
inline constexpr int ReplaceHandle[] = {1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1037, 860, 860};
inline constexpr int ReplaceButton[] = {1021, 1022, 1023, 1024, 1025, 761, 1392, 1392};
inline constexpr int ReplaceBrake[] = {853, 854, 855, 856, 857, 437, 1339};
inline constexpr int ReplaceSkip[] = {1021, 1022, 1023, 1024, 1025, 592, 1392};
inline constexpr std::span<const int> ReplaceTable[ITEM_NUM] = {ReplaceFrame,  ReplaceShift, ReplaceHandle,
                                                                ReplaceButton, ReplaceBrake, ReplaceSkip};

}  // namespace nsMenuInformation

namespace nsMenuTitle {

// The title's bike frame by bike type 0 to 4.
inline constexpr int BikeReplaceID[] = {1135, 1137, 1131, 1127, 1136};

}  // namespace nsMenuTitle

// The four linked-cabinet panels: rows 0 to 3 for another cabinet's panel, 4 to 7 for
// this cabinet's own: appear, steady, decided, steady decided.
inline constexpr stMenuAnimRow MenuBattlePanelAnimData[] = {
    {4, 1, 29}, {6, 41, 59}, {4, 101, 29}, {6, 141, 59}, {4, 201, 29}, {6, 241, 59}, {4, 301, 29}, {6, 341, 59},
};

namespace nsMenuBattleBikeInfo {

// Three images per bike type.
inline constexpr int ReplaceBikeID[][3] = {
    {672, 673, 674}, {678, 679, 680}, {669, 670, 671}, {666, 667, 668}, {675, 676, 677},
};
// Five parts per panel: the two bike parts of another cabinet's panel, the bike part of
// the own panel, the frames of another cabinet's panel and of the own panel.
inline constexpr int BaseReplaceID[][5] = {
    {666, 667, 668, 494, 757}, {669, 670, 671, 495, 758}, {672, 673, 674, 496, 759}, {675, 676, 677, 497, 760},
};
inline constexpr const stMenuAnimRow (&AnimData)[8] = MenuBattlePanelAnimData;

}  // namespace nsMenuBattleBikeInfo

namespace nsMenuBattleAllInfo {

// Two images per bike type.
inline constexpr int ReplaceBikeID[][2] = {{672, 674}, {678, 680}, {669, 671}, {666, 668}, {675, 677}};
// The course picture by course 0 to 4.
inline constexpr int ReplaceCourseID[] = {884, 1365, 790, 1122, 1123};
// Five parts per panel: the bike part of another cabinet's panel, the bike part of the
// own panel, the frames of another cabinet's panel and of the own panel, the course.
inline constexpr int BaseReplaceID[][5] = {
    {666, 668, 494, 757, 1123}, {669, 671, 495, 758, 790}, {672, 674, 496, 759, 884}, {675, 677, 497, 760, 1365},
};
inline constexpr const stMenuAnimRow (&AnimData)[8] = MenuBattlePanelAnimData;

}  // namespace nsMenuBattleAllInfo
