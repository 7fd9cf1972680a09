#pragma once

#include "seq/util/MenuTables.h"

// The ranking screen's bars and titles: which parts of the bar files carry which glyphs
// and icons, and the segments they play.
namespace nsRankBar {

constexpr int BAR_NUM = 20;
// Bar animations of places 1, 2, 3 and 4-20: time attack, battle.
inline constexpr int TimeAttackAnime[4] = {124, 125, 126, 127};
inline constexpr int BattleAnime[4] = {129, 130, 131, 132};
// Per name character, the parts of its first and second font.
inline constexpr int Rank1NameBaseReplaceID[10] = {931, 932, 933, 934, 935, 936, 937, 938, 939, 940};
inline constexpr int Rank2NameBaseReplaceID[10] = {841, 842, 843, 844, 845, 846, 847, 848, 849, 850};
inline constexpr int Rank3NameBaseReplaceID[10] = {943, 944, 945, 946, 947, 948, 949, 950, 951, 952};
inline constexpr int Rank4NameBaseReplaceID[10] = {970, 969, 972, 971, 974, 973, 976, 975, 978, 977};
inline constexpr const int (*NameBaseReplaceID[4])[10] = {&Rank1NameBaseReplaceID, &Rank2NameBaseReplaceID,
                                                          &Rank3NameBaseReplaceID, &Rank4NameBaseReplaceID};
// The name fonts by place kind × 2 (+1 for the second font).
inline constexpr int NameFont[8] = {12, 13, 14, 15, 16, 17, 19, 19};
// The eight time characters: places 1-3, places 4-20.
inline constexpr int Rank1TimeBaseReplaceID[8] = {979, 981, 983, 985, 987, 989, 991, 993};
inline constexpr int Rank4TimeBaseReplaceID[8] = {980, 982, 984, 986, 988, 990, 992, 994};
// The two count (or win) digits: places 1-3, places 4-20.
inline constexpr int Rank1CountReplaceID[2] = {1001, 1003};
inline constexpr int Rank4CountReplaceID[2] = {1002, 1004};
// The three place glyphs of places 4-20.
inline constexpr int Rank4RankBaseReplaceID[3] = {1, 996, 998};
inline constexpr int TOP_GLYPH_FONT = 18;
inline constexpr int OTHER_GLYPH_FONT = 19;
inline constexpr int BIKE_PART = 1050;
inline constexpr int MISSION_PART = 1051;
inline constexpr int BikeReplaceID[5] = {1054, 1056, 1052, 1050, 1055};
inline constexpr int MissionReplaceID[2] = {1051, 1053};

// 0 hidden, 1 appear, 2 highlighted loop, 3 normal loop, 4 leave.
inline constexpr stMenuAnimRow AnimData[5] = {{2, 0, 0}, {4, 1, 29}, {6, 101, 59}, {6, 201, 59}, {4, 301, 29}};

// Bar i lies above bar i + 1 by PitchList[min(i, 3)].
inline constexpr float PitchList[4] = {150.0f, 130.0f, 90.0f, 80.0f};

}  // namespace nsRankBar

namespace nsTitle {

inline constexpr int TimeAttackAnime = 139;
inline constexpr int BattleAnime = 140;
inline constexpr int BIKE_PART = 1131;
inline constexpr int COURSE_PART = 1650;
inline constexpr int TYPE_PART = 1587;
inline constexpr int NAME_PART = 690;
inline constexpr int NAME_IMAGE = 791;
inline constexpr int BikeReplaceID[5] = {1135, 1137, 1131, 1127, 1136};
inline constexpr int CourseReplaceID[5] = {1650, 1656, 1638, 1654, 1655};
// By ranking type: all-time, monthly.
inline constexpr int TypeReplaceID[2] = {1492, 1587};
// 0 hidden, 1 appear, 2 loop, 3 leave (backwards).
inline constexpr stMenuAnimRow AnimData[4] = {{2, 1, 1}, {4, 1, 49}, {6, 101, 99}, {0x84, 1, 49}};

}  // namespace nsTitle
