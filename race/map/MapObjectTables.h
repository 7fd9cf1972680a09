#pragma once

#include <array>
#include <cstdint>

// One glow or lamp-trail model of a course and the road sectors it is shown in; a
// negative first sector shows it everywhere.
struct stObjectData {
    const char* file;
    int32_t first;
    int32_t last;
};

// A course's start banner: the sectors it is shown in, the model whose nodes place the
// lamps (posed by the motion file of the same name, never drawn), the lamp drawn at each
// of them, and the lettering models for the start, between laps and the goal.
struct stStartLineParam {
    int32_t first;
    int32_t last;
    const char* null_file;
    const char* lamp_file;
    const char* const* null_name;
    int32_t null_num;
    const char* word_start;
    const char* word_noword;
    const char* word_goal;
};

// Whether an object shown from sector `first` to `last` shows while the camera is in
// road sector `sector`: always when the sector is unknown (negative) or the object has
// no range.
bool CheckSector(int sector, int first, int last);
bool CheckSector(int sector, const stObjectData& data);

namespace nsMapObject {
inline constexpr const char* LAMP_FILE = "ef_cs_startline_lightobj.bin";
inline constexpr std::array<const char*, 7> StartLineNullName{
    "ef_startlight_null_01", "ef_startlight_null_02", "ef_startlight_null_03", "ef_startlight_null_04",
    "ef_startlight_null_05", "ef_startlight_null_06", "ef_startlight_null_07",
};
}  // namespace nsMapObject

namespace nsHighway {
inline constexpr std::array<stObjectData, 3> GlowList{{
    {"ef_cs_kanban_glow.bin", -1, -1},
    {"ef_cs_hyoushiki_glow.bin", -1, -1},
    {"ef_cs_redlight_glow.bin", -1, -1},
}};
inline constexpr std::array<stObjectData, 2> TailList{{
    {"ef_cs_curvelight_blur.bin", -1, -1},
    {"ef_cs_startline_blur.bin", -1, -1},
}};
inline constexpr std::array<const char*, 1> AnimList{"an_hw_searchlight.bin"};
inline constexpr const std::array<const char*, 7>& StartLineNullName = nsMapObject::StartLineNullName;
inline constexpr stStartLineParam StartLineParam{
    -1,
    -1,
    "ef_cs_startline_lightnull.bin",
    nsMapObject::LAMP_FILE,
    StartLineNullName.data(),
    static_cast<int32_t>(StartLineNullName.size()),
    "ef_cs_startline_word_start.bin",
    "ef_cs_startline_word_noword.bin",
    "ef_cs_startline_word_goal.bin",
};
}  // namespace nsHighway

namespace nsYukiyama {
inline constexpr std::array<stObjectData, 1> GlowList{{{"ef_ym_tree00_glow.bin", 2, 2}}};
inline constexpr std::array<stObjectData, 2> TailList{{
    {"ef_ym_startline_blur.bin", 0, 0},
    {"ef_ym_monument_blur.bin", 1, 2},
}};
inline constexpr std::array<const char*, 2> AnimList{"gondra_A.bin", "gondra_B.bin"};
inline constexpr const char* MOON_FILE = "ef_ym_moon_add.bin";
inline constexpr const char* MOON_NULL_FILE = "ef_ym_moon_null.bin";
inline constexpr std::array<const char*, 2> MoonNullName{"ef_moon_01", "ef_moon_02"};
inline constexpr const std::array<const char*, 7>& StartLineNullName = nsMapObject::StartLineNullName;
inline constexpr stStartLineParam StartLineParam{
    0,
    0,
    "ef_ym_startline_lightnull.bin",
    nsMapObject::LAMP_FILE,
    StartLineNullName.data(),
    static_cast<int32_t>(StartLineNullName.size()),
    "ef_ym_startline_word_start.bin",
    "ef_ym_startline_word_noword.bin",
    "ef_ym_startline_word_goal.bin",
};
}  // namespace nsYukiyama

namespace nsHonmachi {
inline constexpr std::array<stObjectData, 1> GlowList{{{"ef_hm_other_glow.bin", -1, -1}}};
inline constexpr std::array<stObjectData, 1> TailList{{{"ef_hm_startline_blur.bin", 5, 6}}};
inline constexpr const std::array<const char*, 7>& StartLineNullName = nsMapObject::StartLineNullName;
inline constexpr stStartLineParam StartLineParam{
    5,
    6,
    "ef_hm_startline_lightnull.bin",
    nsMapObject::LAMP_FILE,
    StartLineNullName.data(),
    static_cast<int32_t>(StartLineNullName.size()),
    "ef_hm_startline_word_start.bin",
    "ef_hm_startline_word_noword.bin",
    "ef_hm_startline_word_goal.bin",
};
}  // namespace nsHonmachi

namespace nsWangan {
inline constexpr std::array<stObjectData, 0> GlowList{};
inline constexpr std::array<stObjectData, 1> TailList{{{"ef_wg_startline_blur.bin", 0, 1}}};
inline constexpr const std::array<const char*, 7>& StartLineNullName = nsMapObject::StartLineNullName;
inline constexpr stStartLineParam StartLineParam{
    0,
    1,
    "ef_wg_startline_lightnull.bin",
    nsMapObject::LAMP_FILE,
    StartLineNullName.data(),
    static_cast<int32_t>(StartLineNullName.size()),
    "ef_wg_startline_word_start.bin",
    "ef_wg_startline_word_noword.bin",
    "ef_wg_startline_word_goal.bin",
};
}  // namespace nsWangan

namespace nsFactory {
inline constexpr std::array<stObjectData, 1> GlowList{{{"ef_kj_glow_red_light.bin", 1, 2}}};
inline constexpr std::array<stObjectData, 1> TailList{{{"ef_fc_startline_blur.bin", 0, 0}}};
// The third name has three digits, as the banner model names that node.
inline constexpr std::array<const char*, 12> StartLineNullName{
    "ef_startlight_null_01", "ef_startlight_null_02", "ef_startlight_null_003", "ef_startlight_null_04",
    "ef_startlight_null_05", "ef_startlight_null_06", "ef_startlight_null_07",  "ef_startlight_null_08",
    "ef_startlight_null_09", "ef_startlight_null_10", "ef_startlight_null_11",  "ef_startlight_null_12",
};
inline constexpr stStartLineParam StartLineParam{
    0,
    0,
    "ef_fc_startline_lightnull.bin",
    nsMapObject::LAMP_FILE,
    StartLineNullName.data(),
    static_cast<int32_t>(StartLineNullName.size()),
    "ef_fc_startline_word_start.bin",
    "ef_fc_startline_word_noword.bin",
    "ef_fc_startline_word_goal.bin",
};
}  // namespace nsFactory
