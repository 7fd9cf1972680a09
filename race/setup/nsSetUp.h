#pragma once

#include "common/math/stVector3.h"
#include "race/clEffCourseType.h"

// The constant tables of a race set-up: where each course's line files and rival
// character lists are, the boss bike of each course and the goal lines.
namespace nsSetUp {

// The line files of a course, by use.
enum enLineFile {
    LINE_FILE_CENTER = 0,
    LINE_FILE_REVISE = 1,
    LINE_FILE_ENEMY = 2,
    LINE_FILE_EVASIVE = 3,
    LINE_FILE_OTHER = 4,
    LINE_FILE_BONUS_ENEMY = 5,
    LINE_FILE_DEMO_PLAYER = 6,
    LINE_FILE_DEMO_BOSS = 7,
    LINE_FILE_GOAL_DEMO = 8,
    LINE_FILE_NUM = 9,
};

// The set-up modes that have a character list of their own: normal race, bonus race,
// linked battle.
constexpr int CHARA_MODE_NUM = 3;
constexpr int GOAL_LINE_NUM = 6;

constexpr const char* LINE_FOLDER = "data/line/";
constexpr const char* CHARA_FOLDER = "data/cpu/enemy/";

// File names below LINE_FOLDER. FACTORY has no evasive lines: its slot 3 holds its bonus
// rival lines and its slot 5 its rival lines.
extern const char* const lineFilePath[clEffCourseType::NUM][LINE_FILE_NUM];
// File names below CHARA_FOLDER, by set-up mode and course.
extern const char* const charaTablePath[CHARA_MODE_NUM][clEffCourseType::NUM];
// The boss rival's bike type on each course; a bike's slot in the rival bike data is its
// place in this list.
extern const int BIKE_TYPE_LIST[clEffCourseType::NUM];
// Goal line segments x1, z1, x2, z2; entries 0..4 by course, entry 5 unused by any.
extern const float goal_line_list[GOAL_LINE_NUM][4];
// Corner offsets of the developer marker square.
extern const stVector3 cube[4];

}  // namespace nsSetUp
