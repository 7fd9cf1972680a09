#include "tools/EnemyStatus.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/file/WholeFile.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "tools/SeqTestUtil.h"

namespace nsEnemyStatus {

namespace {

constexpr const char* SCRIPT = "data/lua/cpu/enemyBikeData.lua";
constexpr const char* HIT_SHEET = "data/excel/cpu_bike/enemy_hit_data.csv";
constexpr const char* BASE_TABLE = "enemyBikeBaseData";
constexpr const char* DEMO_GROUP = "demo";

using nsSeqTestUtil::stNamed;
using nsSeqTestUtil::stScriptValue;

constexpr stNamed COURSES[] = {{"sy", "首都高"}, {"ym", "雪道"}, {"hm", "本町"},
                               {"wg", "湾岸"},   {"fc", "工場"}, {"demo", "デモ"}};
constexpr stNamed BIKES[] = {{"naked", "ネイキッド"},
                             {"motard", "モタード"},
                             {"scooter", "ビッグスクーター"},
                             {"sports", "スーパースポーツ"},
                             {"american", "アメリカン"}};
// The rival's largest lean drives the lean a master record carries.
constexpr stScriptValue HANDLING[] = {{"turn", "旋回力"},
                                      {"acc", "加速力"},
                                      {"rollMax", "車体傾き最大角度", &nsBattleLimits::TUNING_ROLL_MAX},
                                      {"wipeSpdBike", "転倒条件:対バイク:相対速度"},
                                      {"wipeSpdCar", "転倒条件:対アザーカー:相対速度"},
                                      {"wipeCatenaLimit", "挟み込み転倒連続ヒット条件"},
                                      {"wipeCatenaSpeed", "挟み込み転倒"},
                                      {"wipeCatenaMax", "挟み込み転倒フレーム"},
                                      {"handleBrake", "ハンドルが曲がっていればかかるブレーキの係数"}};

// A value carried over from the previous script: its key, whether it reads as a whole
// number, its comment, and whether the demo group holds it too.
struct stCarried {
    const char* key;
    bool whole;
    const char* comment;
    bool demo;
};

constexpr stCarried CARRIED[] = {
    {"yawScale", false, "表示用：カーブ時のｙ軸回転率（ドリフト用。0.0で非ドリフト車）", false},
    {"yOffs", false, "表示用：ｙ軸オフセット", false},
    {"gear", true, "", false},
    {"btLvMax", true, "バーニングターン レベル数", true},
    {"btChargeMax", true, "バーニングターン チャージ最大値", true},
    {"btMinAng", false, "バーニングターン レベル１ 発動角度", true},
    {"btLv1Ang", false, "バーニングターン レベル１ 発動最大角度", true},
    {"btLv2Ang", false, "バーニングターン レベル２ 発動最大角度", true},
    {"btLv3Ang", false, "バーニングターン レベル３ 発動最大角度", true},
    {"btDec", true, "バーニングターンのチャージ減少値", true},
    {"btLv1Ch", true, "バーニングターン レベル１ 発動チャージ値", true},
    {"btLv2Ch", true, "バーニングターン レベル２ 発動チャージ値", true},
    {"btLv3Ch", true, "バーニングターン レベル３ 発動チャージ値", true},
    {"btLv1Acc", false, "バーニングターン レベル１ 加速する速度", true},
    {"btLv2Acc", false, "バーニングターン レベル２ 加速する速度", true},
    {"btLv3Acc", false, "バーニングターン レベル３ 加速する速度", true},
    {"btTimeDown", false, "バーニングターン 発動後の時間減少速度", true},
    {"btHitDown", false, "バーニングターン ヒット時のチャージ減少量", true},
};
// The gear count, after which the burning-turn values follow an empty line.
constexpr std::size_t GEAR = 2;

// The part of the script from the course sheets: every course's handling values per
// bike kind, as the cells stand.
std::string HandlingText()
{
    std::unique_ptr<clCSVObject> sheets[sizeof(COURSES) / sizeof(COURSES[0])];
    std::string paths[sizeof(COURSES) / sizeof(COURSES[0])];
    for (std::size_t c = 0; c < sizeof(COURSES) / sizeof(COURSES[0]); ++c) {
        paths[c] = std::string("data/excel/cpu_bike/") + COURSES[c].name + "enemy_" + COURSES[c].name + ".csv";
        sheets[c] = nsSeqTestUtil::OpenSheetOrStop(paths[c]);
    }
    std::string text = "enemyBikeData = {\n\t";
    for (std::size_t c = 0; c < sizeof(COURSES) / sizeof(COURSES[0]); ++c) {
        for (const stNamed& bike : BIKES) {
            const unsigned line = nsSeqTestUtil::ObjectLine(*sheets[c], bike.name);
            text += std::string("{--") + bike.label + "（" + COURSES[c].label + "）";
            text += &bike == &BIKES[0] ? "--" + std::string(109, '=') + "\n" : "\n";
            for (const stScriptValue& value : HANDLING) {
                text += std::string("\t\t") + value.name + " = " +
                        nsSeqTestUtil::ScriptParam(*sheets[c], paths[c], bike.name, value.name, line, value.range) +
                        ",  -- " + value.label + "\n";
            }
            text += "\t},";
        }
    }
    return text + "\n}\n\n";
}

// A value read back through its getter, in the script's form: a whole number truncated,
// else Lua's own text of the number with ".0" when it is whole. Nothing when the call
// fails (the state reports it) or the value is neither a number nor absent, so no text
// that is not a number reaches the script.
std::optional<std::string> ReadBack(clLuaObject& lua, const std::string& getter, int bike, bool whole)
{
    if (!lua.call("%s%d", getter.c_str(), bike)) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (whole) {
        text = std::to_string(LuaNumberToInteger(lua.getResultNumber()));
    } else {
        const char* result = lua.getResultText();
        const std::string value = result != nullptr ? result : "";
        if (value.empty() || nsSeqTestUtil::IsNumberText(value) || nsSeqTestUtil::IsExponentText(value)) {
            text = nsSeqTestUtil::PointedText(value);
        } else {
            Log() << "not a number : " << SCRIPT << " " << getter.c_str() << '\n';
        }
    }
    lua.finish();
    return text;
}

// The hit box of a bike kind from the hit sheet: the area's corners and the hit values.
std::string HitText(const clCSVObject& sheet, const char* bike)
{
    const unsigned line = nsSeqTestUtil::ObjectLine(sheet, bike);
    const std::string h = nsSeqTestUtil::HalfSize(sheet, HIT_SHEET, bike, "size_x", line);
    const std::string f = nsSeqTestUtil::WholeSize(sheet, HIT_SHEET, bike, "size_front", line);
    const std::string r = nsSeqTestUtil::WholeSize(sheet, HIT_SHEET, bike, "size_rear", line);
    std::string text = "\t\thitData = {\n" + nsSeqTestUtil::AreaText("\t\t\t", h, f, r);
    text += nsSeqTestUtil::HitValuesText(
        [&](const char* name, const nsBattleLimits::stTuningRange* range) {
            return nsSeqTestUtil::ScriptParam(sheet, HIT_SHEET, bike, name, line, range);
        },
        "\t\t\t");
    return text + "\t\t\t}\n\t\t},\n";
}

constexpr int BIKE_NUM = sizeof(BIKES) / sizeof(BIKES[0]);

// The part of the script for each bike kind: the values carried over from the previous
// script through getters defined in its state, then the hit box. Nothing when the
// previous script cannot be read back.
std::optional<std::string> BaseText(const std::string (&hitTexts)[BIKE_NUM])
{
    clLuaObject lua;
    lua.load(SCRIPT);
    std::string text =
        std::string(78, '-') + "\n--\t敵車車体データ\n" + std::string(78, '-') + "\n" + BASE_TABLE + " = {\n";
    for (int b = 0; b < BIKE_NUM; ++b) {
        text += std::string("\t{ -- ") + BIKES[b].label + "\n";
        std::string demo = "\n\t\t" + std::string(DEMO_GROUP) + " = {\n";
        for (const stCarried& value : CARRIED) {
            if (b == 0) {
                l_addLuaFunc(&lua, BASE_TABLE, value.key);
            }
            const std::optional<std::string> plain = ReadBack(lua, std::string("get") + value.key, b, value.whole);
            if (!plain) {
                return std::nullopt;
            }
            text += std::string("\t\t") + value.key + " = " + *plain + ", -- " + value.comment + "\n";
            text += &value == &CARRIED[GEAR] ? "\n" : "";
            if (!value.demo) {
                continue;
            }
            if (b == 0) {
                l_addLuaFunc(&lua, BASE_TABLE, DEMO_GROUP, value.key);
            }
            const std::optional<std::string> inDemo =
                ReadBack(lua, std::string("get") + DEMO_GROUP + "_" + value.key, b, value.whole);
            if (!inDemo) {
                return std::nullopt;
            }
            demo += std::string("\t\t\t") + value.key + " = " + *inDemo + ", -- " + value.comment + "\n";
        }
        text += demo + "\t\t},\n" + hitTexts[b] + "\t},";
    }
    return text + "\n}\n";
}

}  // namespace

void l_addLuaFunc(clLuaObject* lua, const char* table, const char* key)
{
    const std::string text =
        std::string("function get") + key + "(hbikeID)\n  return " + table + "[hbikeID+1]." + key + "\nend\n";
    lua->addString(text.c_str());
}

void l_addLuaFunc(clLuaObject* lua, const char* table, const char* group, const char* key)
{
    const std::string text = std::string("function get") + group + "_" + key + "(hbikeID)\n  return " + table +
                             "[hbikeID+1]." + group + "." + key + "\nend\n";
    lua->addString(text.c_str());
}

void l_Reset()
{
    const std::string handling = HandlingText();
    // The hit sheet is read whole before the previous script, so its stops come first
    // whatever that script holds.
    const std::unique_ptr<clCSVObject> hitSheet = nsSeqTestUtil::OpenSheetOrStop(HIT_SHEET);
    std::string hitTexts[BIKE_NUM];
    for (int b = 0; b < BIKE_NUM; ++b) {
        hitTexts[b] = HitText(*hitSheet, BIKES[b].name);
    }
    const std::optional<std::string> base = BaseText(hitTexts);
    if (base && !WriteWholeFile(SCRIPT, handling + *base)) {
        Log() << "nsEnemyStatus - could not write " << SCRIPT << '\n';
    }
}

}  // namespace nsEnemyStatus
