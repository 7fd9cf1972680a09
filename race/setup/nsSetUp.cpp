/*
 * Constant data for setting up a race, with no functions behind it. The file name tables hold bare
 * names, which become paths once the folder constants are put before them. The courses stand in
 * the same order in both of those tables, so one course number serves each of them, and it must
 * lie below clEffCourseType::NUM because a plain array does not check its index.
 */
#include "race/setup/nsSetUp.h"

namespace nsSetUp {

// clang-format off
const char* const lineFilePath[clEffCourseType::NUM][LINE_FILE_NUM] = {
    {"sy_centerline.bin", "sy_reviseline.bin", "sy_enemyline.bin", "sy_evasiveline.bin", "sy_otherline.bin",
     "sy_bonus_enemyline.bin", "sy_DemoLine_player.bin", "sy_DemoLine_boss.bin", "sy_goaldemo.bin"},
    {"ym_centerline.bin", "ym_reviseline.bin", "ym_enemyline.bin", "ym_evasiveline.bin", "ym_otherline.bin",
     "ym_bonus_enemyline.bin", "ym_DemoLine_player.bin", "ym_DemoLine_boss.bin", "ym_goaldemo.bin"},
    {"hm_centerline.bin", "hm_reviseline.bin", "hm_enemyline.bin", "hm_evasiveline.bin", "hm_otherline.bin",
     "hm_bonus_enemyline.bin", "hm_DemoLine_player.bin", "hm_DemoLine_boss.bin", "hm_goaldemo.bin"},
    {"wg_centerline.bin", "wg_reviseline.bin", "wg_enemyline.bin", "wg_evasiveline.bin", "wg_otherline.bin",
     "wg_bonus_enemyline.bin", "wg_DemoLine_player.bin", "wg_DemoLine_boss.bin", "wg_goaldemo.bin"},
    {"fc_centerline.bin", "fc_reviseline.bin", "fc_enemyline.bin", "fc_bonus_enemyline.bin", "fc_otherline.bin",
     "fc_enemyline.bin", "fc_DemoLine_player.bin", "fc_DemoLine_boss.bin", "fc_goaldemo.bin"},
};

// The set-up mode is the first index here and the course the second, while lineFilePath takes the
// course first. Mode 1 with course 2 gives bonus_hm_enemytable.txt.
const char* const charaTablePath[CHARA_MODE_NUM][clEffCourseType::NUM] = {
    {"sy_enemytable.txt", "ym_enemytable.txt", "hm_enemytable.txt", "wg_enemytable.txt", "fc_enemytable.txt"},
    {"bonus_sy_enemytable.txt", "bonus_ym_enemytable.txt", "bonus_hm_enemytable.txt", "bonus_wg_enemytable.txt",
     "bonus_fc_enemytable.txt"},
    {"battle_sy_enemytable.txt", "battle_ym_enemytable.txt", "battle_hm_enemytable.txt", "battle_wg_enemytable.txt",
     "battle_fc_enemytable.txt"},
};

// Each type from 0 to 4 stands here once, so a search by type finds exactly one slot: type 4 is at
// place 1, type 1 at place 3.
const int BIKE_TYPE_LIST[clEffCourseType::NUM] = {0, 4, 2, 1, 3};

// A segment may lie along one axis: entry 2 has the same x at both ends and entry 4 the same z.
const float goal_line_list[GOAL_LINE_NUM][4] = {
    {-2343.0f, 3098.0f, -2126.0f, 2993.0f},
    {-6190.4141f, 3732.4612f, -5969.0376f, 3903.072f},
    {-800.5823f, -172.8844f, -800.5823f, 171.4788f},
    {5344.0337f, 3379.262f, 5482.5659f, 3901.2478f},
    {-7150.0f, -3199.0945f, -7512.5f, -3199.0945f},
    {-1971.9456f, 3733.1543f, -1823.0651f, 3657.5486f},
};
// clang-format on

const stVector3 cube[4] = {
    {-10.0f, 0.0f, -10.0f},
    {10.0f, 0.0f, -10.0f},
    {10.0f, 0.0f, 10.0f},
    {-10.0f, 0.0f, 10.0f},
};

}  // namespace nsSetUp
