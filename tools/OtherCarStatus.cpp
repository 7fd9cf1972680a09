#include "tools/OtherCarStatus.h"

#include <cstdio>
#include <memory>
#include <string>

#include "common/util/clCSVObject.h"
#include "tools/SeqTestUtil.h"
#include "tools/WholeFile.h"

namespace nsOtherCarStatus {

namespace {

constexpr const char* SCRIPT = "data/lua/cpu/othercarData.lua";
constexpr const char* HIT_SHEET = "data/excel/cpu_othercar/othercar_hit_data.csv";
constexpr const char* RULE = "-----------------------------------------------------\n";

struct stNamed {
    const char* name;
    const char* label;
};

constexpr stNamed KINDS[] = {{"sedan", "セダン"}, {"truck", "トラック"}, {"mini", "ミニ"}, {"taxi", "タクシー"}};
constexpr stNamed COURSES[] = {{"sy", "首都高"}, {"ym", "雪道"}, {"hm", "本町"}, {"wg", "湾岸"}, {"fc", "工場"}};
constexpr stNamed DRIVING_VALUES[] = {{"maxSpd", "最高速"},
                                      {"startSpd", "出現時最高速"},
                                      {"acc", "加速度"},
                                      {"grip", "グリップ力"},
                                      {"steerBrake", "ハンドルブレーキ"}};
constexpr int COURSE_NUM = sizeof(COURSES) / sizeof(COURSES[0]);

std::unique_ptr<clCSVObject> OpenSheet(const std::string& path)
{
    auto sheet = std::make_unique<clCSVObject>(path.c_str());
    if (!sheet->isOpen()) {
        nsSeqTestUtil::Stop("can't open : ", path);
    }
    return sheet;
}

unsigned KindLine(const clCSVObject& sheet, const char* kind)
{
    const int line = sheet.getColumnNo(kind, 0, 0, 0, 0);
    if (line < 0) {
        nsSeqTestUtil::Stop("nothing column : ", kind);
    }
    return static_cast<unsigned>(line);
}

// A value copied into the script: only a plain number passes.
std::string NumberParam(const clCSVObject& sheet, const std::string& sheetPath, const char* kind, const char* name,
                        unsigned line)
{
    return nsSeqTestUtil::ScriptCell(nsSeqTestUtil::l_GetParam(sheet, name, line), nsSeqTestUtil::IsNumberText,
                                     sheetPath + " " + kind + " " + name);
}

std::string Printed(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string DrivingBlock()
{
    std::unique_ptr<clCSVObject> sheets[COURSE_NUM];
    std::string paths[COURSE_NUM];
    for (int course = 0; course < COURSE_NUM; ++course) {
        paths[course] = std::string("data/excel/cpu_othercar/othercar_") + COURSES[course].name + ".csv";
        sheets[course] = OpenSheet(paths[course]);
    }
    std::string text = std::string(RULE) + "-- 走行性能データ定義\n" + RULE + "CarData = {\n\t";
    for (const stNamed& kind : KINDS) {
        text += std::string("{--") + kind.label + "\n\t\t";
        for (int course = 0; course < COURSE_NUM; ++course) {
            const unsigned line = KindLine(*sheets[course], kind.name);
            text += std::string("{--") + COURSES[course].label + "\n";
            for (const stNamed& value : DRIVING_VALUES) {
                text += std::string("\t\t\t") + value.name + " = " +
                        NumberParam(*sheets[course], paths[course], kind.name, value.name, line) + ",     --" +
                        value.label + "\n";
            }
            text += "\t\t},";
        }
        text += "\n\t},";
    }
    return text + "\n}\n\n";
}

std::string HitKind(const clCSVObject& sheet, const char* kind)
{
    const unsigned line = KindLine(sheet, kind);
    const auto param = [&](const char* name) { return NumberParam(sheet, HIT_SHEET, kind, name, line); };
    const auto half = [&](const char* name) {
        return Printed(CSVTextToFloat(nsSeqTestUtil::l_GetParam(sheet, name, line)) * 0.5f);
    };
    const std::string hx = half("size_x");
    const std::string hz = half("size_z");
    std::string text = "\t\tarea = { -- 判定矩形4隅位置\n";
    text += "\t\t\t{ " + hx + ",  " + hz + "},\n";
    text += "\t\t\t{-" + hx + ",  " + hz + "},\n";
    text += "\t\t\t{-" + hx + ", -" + hz + "},\n";
    text += "\t\t\t{ " + hx + ", -" + hz + "},\n";
    text += "\t\t},\n";
    text += "\t\theight = " + param("height") + ",\t\t-- 判定高さ\n";
    text += "\t\tweight = " + param("weight") + ",\t\t-- 判定重さ\n";
    text += "\t\tspdResist = " + param("spdResist") + ",\t\t-- 衝突による速度減衰値 \n";
    text += "\t\tengineResist = {  --減速係数\n";
    for (const char* part :
         {"engineResist[HIT_PART_FRONT]", "engineResist[HIT_PART_SIDE]", "engineResist[HIT_PART_REAR]"}) {
        text += "\t\t\t" + param(part) + ",\n";
    }
    text += "\t\t},\n\t\tengineBoostResist = {  --相手がブースト時の減速係数\n";
    for (const char* part : {"engineBoostResist[HIT_PART_FRONT]", "engineBoostResist[HIT_PART_SIDE]",
                             "engineBoostResist[HIT_PART_REAR]"}) {
        text += "\t\t\t" + param(part) + ",\n";
    }
    return text + "\t\t},\n";
}

std::string HitBlock()
{
    const std::unique_ptr<clCSVObject> sheet = OpenSheet(HIT_SHEET);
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
    WriteWholeFile(SCRIPT, text);
}

}  // namespace nsOtherCarStatus
