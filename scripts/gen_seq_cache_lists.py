#!/usr/bin/env python3
"""Writes the asset lists that the game flow enters into the background file cache
before a screen or a race needs them, one file a table: seq/util/nsSeqCache<Table>.cpp
for the tables of nsSeqCache, seq/util/nsSeqList.cpp for nsSeqList::SeqList.

Each list is built by rules, in order, from the names the program already knows:
the image table (scripts/image_names.txt, "data/sprite/us/resource/<name>.dds"), the
animation table (common/sprite/AnmFileTable.cpp, "data/anime/us/resource/<name>.anm"),
the preloaded textures (common/seq/PreLoad.cpp, "data/texture/<name>.dds"), the model
files below ("data/model/<name>") and the riders' motion files ("data/motion/<name>").
A rule adds the matching names not yet in the list, in their table's order, until the
list holds its count; where the known names run out, numbered names of the list's own
pattern fill it. Counts and name patterns are fixed; the script stops when a list
would come out short or long.

Run from the repository root: python3 scripts/gen_seq_cache_lists.py
"""

import pathlib
import re

SPRITE = "data/sprite/us/resource/"
ANIME = "data/anime/us/resource/"
TEXTURE = "data/texture/"
MODEL = "data/model/"
MOTION = "data/motion/"

# The model files of the game that the lists draw on.
MODELS = """
Am_model_bs Am_model_pl Am_model_zk Bs_accel Bs_model_bs Bs_model_pl Bs_model_zk Cone_org
Cushion_drum_1 Cushion_drum_2 Nk_model_bs Nk_model_pl Nk_model_zk Paul_org S_stream Sm_accel
Sm_model_bs Sm_model_pl Sm_model_zk Ss_model_bs Ss_model_pl Ss_model_zk an_hw_searchlight
anzen_arm anzen_body at_Ss_model_pl at_s1_add_build at_s2_add_build at_s3_add_build
at_s5_add_build at_s6_add_build barricade bike_motard bike_naked bike_scooter bike_sports
bk_am_shadow bk_amb bk_amp bk_ams bk_amz bk_bs_shadow bk_bsb bk_bsp bk_bss bk_bsz
bk_nk_shadow bk_nkb bk_nkp bk_nks bk_nkz bk_sm_shadow bk_smb bk_smp bk_sms bk_smz
bk_ss_shadow bk_ssb bk_ssp bk_sss bk_ssz buill_Kanban can cardboard_A cardboard_B
cardboard_C cardboard_D cone cone_glow cs cs_LightWall cs_light_color cs_light_color_null
cs_michi_A cs_michi_B cs_michi_C cs_michi_D cs_michi_E cs_michi_F cs_michi_G cs_navi
cs_startline_word_null drumcan dust_box ef__bturn_fire01 ef__bturn_glow01 ef_amp_exst
ef_amp_hlight01_ADD ef_bsp_exst ef_bsp_hlight01 ef_ch_breaklight_ADD ef_ch_dots_ADD
ef_ch_drift_blur_ADD ef_ch_drift_glow_ADD_BOTH ef_ch_drift_spark_ADD_BOTH
ef_ch_headlight_proj_ADD ef_ch_hit_01_ADD ef_ch_hit_02_ADD ef_ch_smoke ef_ch_smoke02
ef_ch_smoke03 ef_ch_spark_line_ADD_BOTH ef_ch_spark_rub_ADD_BOTH ef_ch_taillight_ADD
ef_ch_winkerlamp_ADD ef_cs_anzen_keibou_blur ef_cs_anzen_keibou_glow ef_cs_anzen_ranp_blur
ef_cs_anzen_ranp_glow ef_cs_curvelight_blur ef_cs_hyoushiki_glow ef_cs_kanban_glow
ef_cs_light_null ef_cs_redlight_glow ef_cs_startline_blur ef_cs_startline_glow
ef_cs_startline_light ef_cs_startline_lightnull ef_cs_startline_lightobj
ef_cs_startline_word_goal ef_cs_startline_word_noword ef_cs_startline_word_start
ef_den_light ef_fc_startline_blur ef_fc_startline_glow ef_fc_startline_lightnull
ef_fc_startline_word_goal ef_fc_startline_word_noword ef_fc_startline_word_start ef_gaitou
ef_hm_NULL ef_hm_gaitou01 ef_hm_gaitou01_ki ef_hm_gaitou02 ef_hm_gaitou03 ef_hm_kouen
ef_hm_other_glow ef_hm_startline_blur ef_hm_startline_glow ef_hm_startline_lightnull
ef_hm_startline_word_goal ef_hm_startline_word_noword ef_hm_startline_word_start
ef_hm_taxi_blur ef_kj_glow_red_light ef_kj_light ef_kj_light_green ef_kj_light_red
ef_kj_light_white ef_kj_light_yellow ef_kokagaitou ef_neon_01 ef_neon_01g ef_neon_01p
ef_neon_01pp ef_nkd_exst ef_nkd_hlight01_ADD ef_nn_amp_lamp01_ADD ef_nn_amp_tlamp01
ef_nn_amp_winker01 ef_nn_amp_winker02 ef_nn_brk_lamp01 ef_nn_brk_lamp02 ef_nn_bsp_tlamp01
ef_nn_bsp_tlamp02 ef_nn_bsp_tlamp03 ef_nn_btfl_glow01a ef_nn_btfl_glow02a ef_nn_bturn01
ef_nn_bturnfire_red01 ef_nn_bturnfire_red01_1 ef_nn_bturnfire_red01_2
ef_nn_bturnfire_red01_3 ef_nn_bturnfire_red01_4 ef_nn_bturnfire_red01_5
ef_nn_bturnfire_yel01 ef_nn_bturnfire_yel01_1 ef_nn_bturnfire_yel01_2
ef_nn_bturnfire_yel01_3 ef_nn_bturnfire_yel01_4 ef_nn_bturnfire_yel01_5 ef_nn_exhst01
ef_nn_fire01 ef_nn_fire02 ef_nn_headlightA01_ADD ef_nn_nkd_blamp ef_nn_nkd_tlamp01
ef_nn_nkd_tlamp02 ef_nn_nkd_winker01 ef_nn_nkd_winker02 ef_nn_smp_blamp ef_nn_smp_tlamp01
ef_nn_smp_tlamp02 ef_nn_smp_winker01 ef_nn_smp_winker02 ef_nn_snow01A ef_nn_snow01B
ef_nn_snow02 ef_nn_spark01 ef_nn_spark02 ef_nn_spark03 ef_nn_ssp_blamp ef_nn_ssp_tlamp01
ef_nn_ssp_winker01 ef_nn_ssp_winker02 ef_redlight ef_road_red_light ef_sc_kasoku01_ADD
ef_sc_kasoku_cyl01_ADD ef_sc_stream_uzu ef_smp_hlight01_ADD ef_ssp_exst ef_ssp_hlight01
ef_startline_word_goal ef_startline_word_start ef_wg_NULL ef_wg_bui_red ef_wg_heri_red
ef_wg_kousoku_ki ef_wg_loop_ki ef_wg_sa_gaitou_ao ef_wg_sa_gaitou_ki ef_wg_startline_blur
ef_wg_startline_glow ef_wg_startline_lightnull ef_wg_startline_word_goal
ef_wg_startline_word_noword ef_wg_startline_word_start ef_ym_NULL ef_ym_NULL_A ef_ym_NULL_B
ef_ym_monument_blur ef_ym_moon_add ef_ym_moon_null ef_ym_startline_blur ef_ym_startline_glow
ef_ym_startline_lightnull ef_ym_startline_word_goal ef_ym_startline_word_noword
ef_ym_startline_word_start ef_ym_tree00_glow fc fc_LightWall fc_effect_null fc_michi
fc_michi_A fc_michi_B fc_michi_C fc_michi_D fc_michi_E fc_navi fc_other ferris_wheel
glow_startline_redlight gondra_A gondra_B hm hm_LightWall hm_effect_null
hm_light_color_null hm_michi hm_michi_A1 hm_michi_A2 hm_michi_B1 hm_michi_B2 hm_michi_C
hm_michi_C1 hm_michi_C2 hm_michi_D hm_navi hm_other hyoushiki kanban_1_1 kanban_1_2
kanban_1_3 kanban_1_4 kanban_1_5 kanban_2_1 kanban_2_2 kanban_2_3 kanban_2_4 kanban_2_5
kanban_2_6 kanban_2_7 ot_l ot_m ot_m1 ot_m2 ot_m3 ot_s ot_s1 ot_t_00 ot_t_01 ot_t_02
sankaku_kanban shadow_model wg wg_LightWall wg_effect_null wg_michi wg_michi_A wg_michi_B
wg_michi_C wg_michi_D wg_navi wg_other ym ym_effect_null ym_michi ym_michi_A ym_michi_B
ym_michi_C ym_michi_D ym_navi ym_other
""".split()

# The riders' motions after the bike's prefix, by motion number; the big scooter's
# motion 10 is the same file as its motion 8.
RIDER_MOTIONS = """
stop_handle stop accel curve1 curve2 lookback_L lookback_R action_L action_R action2_L
action2_R wheelie jump_s jump_e hit_L hit_R crash lose win time_up continue_lose
continue_win
""".split()

# Bike types 0..4 (naked, super sports, big scooter, american, motard): the file code and
# the motion prefix.
BIKES = [("nk", "Nk_"), ("ss", "Ss_"), ("bs", "Bs_"), ("am", "Am_"), ("sm", "Sm_")]
# Colour lists 1..3 (player, boss rival, minor rival): the bike file letters (the player's
# list also holds colour 0's bike), the rider model suffix and the rider texture letter.
COLOURS = [("[ps]", "pl", "P"), ("b", "bs", "B"), ("z", "zk", "Z")]
# Courses 0..4: the name prefixes of the course's files, the course's rival code.
COURSES = [(("cs",), "nk"), (("ym",), "sm"), (("hm",), "bs"), (("ws", "wg"), "ss"), (("kj", "fc"), "am")]


def read_images():
    names = []
    for line in pathlib.Path("scripts/image_names.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if "-" in parts[0]:
            first, last = map(int, parts[0].split("-"))
            stem, number = re.match(r"(.*?)(\d+)$", parts[1]).groups()
            names += [stem + str(int(number) + i).zfill(len(number)) for i in range(last - first + 1)]
        else:
            names.append(parts[1])
    return names


def read_animations():
    return re.findall(r'resource/([^"]*)\.anm"', pathlib.Path("common/sprite/AnmFileTable.cpp").read_text())


def read_textures():
    names = []
    for name in re.findall(r'"([^"]+)\.dds"', pathlib.Path("common/seq/PreLoad.cpp").read_text()):
        if name not in names:
            names.append(name)
    return names


IMAGES = read_images()
ANIMATIONS = read_animations()
TEXTURES = read_textures()


def sprites(pattern):
    return [SPRITE + n + ".dds" for n in IMAGES if re.search(pattern, n)]


def animations(pattern):
    return [ANIME + n + ".anm" for n in ANIMATIONS if re.search(pattern, n)]


def textures(pattern):
    return [TEXTURE + n + ".dds" for n in TEXTURES if re.search(pattern, n)]


def models(pattern):
    return [MODEL + n + ".bin" for n in MODELS if re.search(pattern, n)]


def numbered(folder, stem, extension):
    """Names of the list's own pattern, for when the known ones run out."""
    return (f"{folder}{stem}{i:03d}{extension}" for i in range(1000))


class AssetList:
    def __init__(self, name, count):
        self.name = name
        self.count = count
        self.paths = []

    def add(self, paths):
        for path in paths:
            if len(self.paths) == self.count:
                break
            if path not in self.paths:
                self.paths.append(path)
        return self

    def done(self):
        if len(self.paths) != self.count:
            raise SystemExit(f"{self.name}: {len(self.paths)} names for {self.count}")
        return self


def console_lists():
    core = (sprites(r"^console_pack_\d$") + sprites(r"^boost_lv")
            + animations(r"^cons_(burning|count_down|map|meter|position|lap_time|last_lap|total_time|timeup|finish)"))
    own = [
        animations(r"^cons_(win|lose)") + sprites(r"^cons_(win|lose|ready|fin)_"),
        animations(r"^cons_(result|monthly|last_time|no_handicap|time_lastlap)")
        + sprites(r"^cons_(goal|result|ta|timeup)_") + sprites(r"^console_pack_title"),
        animations(r"^cons_vs") + sprites(r"^cons_vs") + sprites(r"^cons_(win|lose)_"),
        animations(r"^cons_tutorial") + sprites(r"^cons_tutorial_") + sprites(r"^cons_ready_"),
    ]
    lists = []
    for number, (name, count) in enumerate([("single", 95), ("timeattack", 150), ("battle", 96), ("tutorial", 95)]):
        lists.append(AssetList("ConsoleList_" + name, count).add(core).add(own[number])
                     .add(sprites(r"^cons_(z|meter|burn|lap)_")).done())
    return lists


def common_list():
    return (AssetList("CommonList", 87)
            .add(models(r"^ef_(ch|_bturn|nn_bturn|nn_btfl|nn_fire|nn_snow|nn_spark|nn_exhst|nn_brk_lamp|nn_headlightA"
                        r"|sc)_?"))
            .add(models(r"^bk_.._shadow$|^shadow_model$"))
            .add(models(r"^ef_(gaitou|kokagaitou|den_light|neon|redlight|road_red_light|startline)"))
            .add(textures(r"^ef_(ch|nn_(snow|fire|neon|flneon|wave|exst|headlight_prj)|bt|sc|tu)"))
            .done())


def course_lists():
    counts = [118, 120, 179, 173, 127]
    lists = []
    for course, ((prefixes, _), count) in enumerate(zip(COURSES, counts)):
        alternatives = "|".join(prefixes)
        lists.append(AssetList(f"CourseList_{course}", count)
                     .add(models(rf"^({alternatives})(_|$)"))
                     .add(models(rf"^ef_({alternatives})_"))
                     .add(textures(rf"^({alternatives})_(?![A-Z])"))
                     .add(numbered(TEXTURE, prefixes[0] + "_tex", ".dds"))
                     .done())
    return lists


def othercar_list():
    more = [f"{TEXTURE}ot_{n}.dds" for n in ("t_col_01", "t_col_01_normal", "t_col_02", "t_col_02_normal",
                                             "m1_col", "m2_col", "m3_col", "s1_col")]
    return AssetList("OthercarList", 29).add(models(r"^ot_")).add(textures(r"^ot_")).add(more).done()


def obstacle_list():
    return (AssetList("ObstacleList", 64)
            .add(models(r"^(Cone_org|cone|cone_glow|Paul_org|barricade|can|cardboard_.|Cushion_drum_.|drumcan"
                        r"|dust_box|hyoushiki|sankaku_kanban|kanban_._.|buill_Kanban|anzen_arm|anzen_body)$"))
            .add([MOTION + "anzen_anim.bin"])
            .add(numbered(TEXTURE, "obs_tex", ".dds"))
            .done())


def cutin_lists():
    lists = []
    for course, (_, rival) in enumerate(COURSES):
        lists.append(AssetList(f"CutinList_{course}", 33)
                     .add(sprites(rf"^(ope_{rival}_|cutin_{rival}|edd_{rival}_|end_{rival}\d)"))
                     .add(sprites(rf"^res_{rival}_"))
                     .done())
    return lists


def seq_lists():
    attract = (AssetList("SeqList_attract", 456)
               .add(sprites(r"^(atr|sp|ad|tips|at_cutin|fast|sl|sll|dummy|black|white)_"))
               .add(animations(r"^(atr|sp|spf|ad|fast|sl|now)_"))
               .add(models(r"^(at_|ferris_wheel|gondra_|an_hw_|S_stream|bike_)"))
               .add([MOTION + n + ".bin" for n in ("Am_atract", "Bs_atract", "Sm_atract", "Sm_atract2")])
               .add(textures(r"^bk_"))
               .add(sprites(r"^font_"))
               .add(numbered(TEXTURE, "at_tex", ".dds"))
               .done())
    bike_select = (AssetList("SeqList_bike", 200)
                   .add(models(r"^bk_..p$|^.._model_pl$"))
                   .add([MOTION + prefix + "select.bin" for _, prefix in BIKES])
                   .add(sprites(r"^(sel_bike|sel_story|sel_bg|tips_bik|ame|bse|nke|sme|sse)"))
                   .add(animations(r"^sel_bike"))
                   .add(textures(r"^bk_..p_|^bk_.._(chain|nml)"))
                   .add(sprites(r"^sel_"))
                   .done())
    select = (AssetList("SeqList_select", 158)
              .add([f"{MODEL}{prefixes[0]}_preview.bin" for prefixes, _ in COURSES])
              .add(sprites(r"^sel_(stage|course|2sel|continue|time|bottom|title|mode|trans|gameover|vs)"))
              .add(animations(r"^sel_(stage|course|2sel|continue|mode|trans|select)"))
              .add(sprites(r"^sel_"))
              .done())
    ranking = (AssetList("SeqList_ranking", 110)
               .add(sprites(r"^font_ranking"))
               .add(sprites(r"rank"))
               .add(animations(r"rank"))
               .add(sprites(r"^(font_name|sel_name)"))
               .done())
    return [attract, bike_select, select, ranking]


# The rider textures that the naked bike's riders share, by colour list.
NAKED_RIDER = [r"fuku_main|hell|pantu_other|pantu_spe|te_kutu", r"fuku_boss|hell|pantu_boss|pantu_spe|te_kutu",
               r"fuku_zako|hell|pantu_other|pantu_spe|te_kutu"]


def bike_lists():
    lists = []
    for bike, (code, prefix) in enumerate(BIKES):
        # Index 0: the riders' motions, the bike's lamps and exhaust, the rider's accelerating pose.
        motions = RIDER_MOTIONS + ["select"]
        if code == "bs":
            motions[10] = motions[8]
        base = ([MOTION + prefix + m + ".bin" for m in motions]
                + models(rf"^ef_({code}[dp]_|nn_{code}[dp]_|{code}p_)|^{prefix}accel$")
                + textures(rf"^ef_nn_({code}[dp]_lamp|hlight)"))
        row = [AssetList(f"BikeList_{bike}_0", len(dict.fromkeys(base))).add(base).done()]
        for number, (letter, rider, upper) in enumerate(COLOURS, start=1):
            rider_textures = NAKED_RIDER[number - 1] if code == "nk" else f"{code}_tex"
            own = (models(rf"^bk_{code}{letter}$|^{prefix}model_{rider}$")
                   + textures(rf"^bk_{code}[psbz]*{letter}[psbz]*_|^bk_{code}_(chain|nml)|^ref$"
                              rf"|^hm_{code.upper()}{upper}_|^{code.upper()}{upper}_|^({rider_textures})"))
            row.append(AssetList(f"BikeList_{bike}_{number}", len(dict.fromkeys(own))).add(own).done())
        for asset_list, low, high in zip(row, [30, 15, 15, 15], [34, 25, 25, 25]):
            if not low <= asset_list.count <= high:
                raise SystemExit(f"{asset_list.name}: {asset_list.count} names, not {low} to {high}")
        lists.append(row)
    return lists


def array(asset_list):
    body = "\n".join(f'    "{path}",' for path in asset_list.paths)
    return f"const char* const l_{asset_list.name}[{asset_list.count}] = {{\n{body}\n}};\n"


def table(lists):
    return "\n".join(f"    {{l_{l.name}, {l.count}}}," for l in lists)


HEADER = "// Generated by scripts/gen_seq_cache_lists.py; do not edit."


def write(path, header, lists, definition):
    """One table's file: its lists in an unnamed namespace, then the table."""
    out = [HEADER, f'#include "{header}"', "", "namespace {", ""]
    out += [array(l) for l in lists]
    out += ["}  // namespace", "", definition]
    pathlib.Path(path).write_text("\n".join(out) + "\n")


def single(name, asset_list):
    return f"const nsSeqCache::stFileList nsSeqCache::{name} = {{l_{asset_list.name}, {asset_list.count}}};"


def main():
    consoles = console_lists()
    common = common_list()
    courses = course_lists()
    othercar = othercar_list()
    obstacle = obstacle_list()
    cutins = cutin_lists()
    seqs = seq_lists()
    bikes = bike_lists()
    cache = "seq/util/nsSeqCache.h"
    write("seq/util/nsSeqCacheConsoleList.cpp", cache, consoles,
          f"const nsSeqCache::stFileList nsSeqCache::ConsoleList[CONSOLE_TYPE_NUM] = {{\n{table(consoles)}\n}};")
    write("seq/util/nsSeqCacheCommonList.cpp", cache, [common], single("CommonList", common))
    write("seq/util/nsSeqCacheCourseList.cpp", cache, courses,
          f"const nsSeqCache::stFileList nsSeqCache::CourseList[COURSE_NUM] = {{\n{table(courses)}\n}};")
    write("seq/util/nsSeqCacheOthercarList.cpp", cache, [othercar], single("OthercarList", othercar))
    write("seq/util/nsSeqCacheObstacleList.cpp", cache, [obstacle], single("ObstacleList", obstacle))
    write("seq/util/nsSeqCacheCutinList.cpp", cache, cutins,
          f"const nsSeqCache::stFileList nsSeqCache::CutinList[COURSE_NUM] = {{\n{table(cutins)}\n}};")
    rows = ["const nsSeqCache::stFileList nsSeqCache::BikeList[BIKE_NUM][BIKE_LIST_NUM] = {"]
    for row in bikes:
        rows += ["    {", "\n".join("    " + line for line in table(row).splitlines()), "    },"]
    rows.append("};")
    write("seq/util/nsSeqCacheBikeList.cpp", cache, [l for row in bikes for l in row], "\n".join(rows))
    write("seq/util/nsSeqList.cpp", "seq/util/nsSeqList.h", seqs,
          f"const nsSeqCache::stFileList nsSeqList::SeqList[nsSeqCache::CACHE_ID_NUM] = {{\n{table(seqs)}\n}};")
    every = consoles + [common] + courses + [othercar, obstacle] + cutins + seqs + [l for row in bikes for l in row]
    for l in every:
        print(f"{l.name}: {l.count}")


if __name__ == "__main__":
    main()
