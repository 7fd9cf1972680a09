/*
 * Builds the traffic cars' Lua script from CSV sheets: CarData, with one table per car kind
 * holding one table per course, then hitData, with one entry per car kind. l_Reset joins both
 * blocks in memory and writes the script once, so a cell that stops the run on the way leaves the
 * old script untouched. Driving values come from one sheet per course, hit data from a single
 * sheet shared by the courses.
 */
#include "tools/OtherCarStatus.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "tools/SeqTestUtil.h"

namespace nsOtherCarStatus {

namespace {

constexpr const char* SCRIPT = "data/lua/cpu/othercarData.lua";
constexpr const char* HIT_SHEET = "data/excel/cpu_othercar/othercar_hit_data.csv";
constexpr const char* RULE = "-----------------------------------------------------\n";

using nsSeqTestUtil::stNamed;

// The entries are written without keys, so this order is each kind's position in both CarData and
// hitData: sedan is entry 1, taxi entry 4. The name is looked up in the sheets, the label only
// goes into the script's comments.
constexpr stNamed KINDS[] = {{"sedan", "セダン"}, {"truck", "トラック"}, {"mini", "ミニ"}, {"taxi", "タクシー"}};
// The order gives each course's position inside a kind's table, and the name completes the sheet's
// file name: "sy" reads othercar_sy.csv.
constexpr stNamed COURSES[] = {{"sy", "首都高"}, {"ym", "雪道"}, {"hm", "本町"}, {"wg", "湾岸"}, {"fc", "工場"}};
using nsSeqTestUtil::stScriptValue;

constexpr stScriptValue DRIVING_VALUES[] = {{"maxSpd", "最高速", &nsBattleLimits::TUNING_TRAFFIC_SPEED},
                                            {"startSpd", "出現時最高速", &nsBattleLimits::TUNING_TRAFFIC_SPEED},
                                            {"acc", "加速度", &nsBattleLimits::TUNING_NOT_NEGATIVE},
                                            {"grip", "グリップ力", nullptr},
                                            {"steerBrake", "ハンドルブレーキ", nullptr}};
constexpr int COURSE_NUM = sizeof(COURSES) / sizeof(COURSES[0]);

std::string DrivingBlock()
{
    std::unique_ptr<clCSVObject> sheets[COURSE_NUM];
    std::string paths[COURSE_NUM];
    for (int course = 0; course < COURSE_NUM; ++course) {
        paths[course] = std::string("data/excel/cpu_othercar/othercar_") + COURSES[course].name + ".csv";
        sheets[course] = nsSeqTestUtil::OpenSheetOrStop(paths[course]);
    }
    std::string text = std::string(RULE) + "-- 走行性能データ定義\n" + RULE + "CarData = {\n\t";
    for (const stNamed& kind : KINDS) {
        text += std::string("{--") + kind.label + "\n\t\t";
        for (int course = 0; course < COURSE_NUM; ++course) {
            // Looked up anew in each course's sheet, so the sheets need not list the kinds on the
            // same lines.
            const unsigned line = nsSeqTestUtil::ObjectLine(*sheets[course], kind.name);
            // The line break ends the Lua comment; without it the first value would be commented
            // out.
            text += std::string("{--") + COURSES[course].label + "\n";
            for (const stScriptValue& value : DRIVING_VALUES) {
                text += std::string("\t\t\t") + value.name + " = " +
                        nsSeqTestUtil::ScriptParam(*sheets[course], paths[course], kind.name, value.name, line,
                                                   value.range) +
                        ",     --" + value.label + "\n";
            }
            text += "\t\t},";
        }
        text += "\n\t},";
    }
    return text + "\n}\n\n";
}

std::string HitKind(const clCSVObject& sheet, const char* kind)
{
    const unsigned line = nsSeqTestUtil::ObjectLine(sheet, kind);
    const auto param = [&](const char* name, const nsBattleLimits::stTuningRange* range) {
        return nsSeqTestUtil::ScriptParam(sheet, HIT_SHEET, kind, name, line, range);
    };
    const std::string hx =
        nsSeqTestUtil::HalfSize(sheet, HIT_SHEET, kind, "size_x", line, &nsBattleLimits::TUNING_HIT_SIZE);
    const std::string hz =
        nsSeqTestUtil::HalfSize(sheet, HIT_SHEET, kind, "size_z", line, &nsBattleLimits::TUNING_HIT_SIZE);
    // The half of size_z is passed twice, so both of the area's last two extents are equal.
    std::string text = nsSeqTestUtil::AreaText("\t\t", hx, hz, hz);
    text += nsSeqTestUtil::HitValuesText(param, "\t\t");
    return text + "\t\t},\n";
}

std::string HitBlock()
{
    const std::unique_ptr<clCSVObject> sheet = nsSeqTestUtil::OpenSheetOrStop(HIT_SHEET);
    std::string text = std::string(RULE) + "-- 当たり判定データ定義\n" + RULE + "hitData = {\n\t";
    for (const stNamed& kind : KINDS) {
        text += std::string("{ -- ") + kind.label + "\n" + HitKind(*sheet, kind.name) + "\t},";
    }
    return text + "\n}\n";
}

}  // namespace

void l_Reset()
{
    std::string text = DrivingBlock();
    text += HitBlock();
    if (!WriteWholeFile(SCRIPT, text)) {
        // A failed write is only logged, and the program goes on.
        Log() << "nsOtherCarStatus - could not write " << SCRIPT << '\n';
    }
}

}  // namespace nsOtherCarStatus
