#include "tools/PlayerEngine.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "race/CarData.h"
#include "tools/SeqTestUtil.h"

namespace nsPlayerEngine {

namespace {

constexpr const char* SHEET = "data/excel/bike_status/bike_engine_status.csv";
constexpr float KM_PER_HOUR_IN_M_PER_SECOND = 3.6f;

using nsBattleLimits::stTuningRange;
using nsBattleLimits::TUNING_CURVE_FORCE;
using nsBattleLimits::TUNING_CURVE_SPEED;
using nsBattleLimits::TUNING_CURVE_START;

// One value of a gear's engine: its sheet label, its place in the gear, the comment
// written after it and, where the engine's records depend on it, what a linked battle's
// records carry of it: a sheet beyond that is refused.
struct stEngineField {
    const char* label;
    std::size_t offset;
    const char* comment;
    const stTuningRange* range = nullptr;
};

constexpr stEngineField FIELDS[] = {
    {"max_rpm", offsetof(stEngine1, max_rpm), "最大回転数"},
    {"change_value", offsetof(stEngine1, change_value), "回転上昇速度"},
    {"open_accel", offsetof(stEngine1, open_accel), ""},
    {"resist_force", offsetof(stEngine1, resist_force), "エンジンブレーキ (数字が大きいほどよく効く）"},
    {"shift_up_rpm", offsetof(stEngine1, shift_up_rpm), "ギア・アップ時の回転数変動",
     &nsBattleLimits::TUNING_NOT_NEGATIVE},
    {"at_down_speed", offsetof(stEngine1, at_down_speed),
     "ＡＴ時:これ以下に速度が下がったら、ギアをダウンさせる 最小ギアは、0.0f に設定"},
    {"at_up_speed", offsetof(stEngine1, at_up_speed), "ＡＴ時:これ以上に速度が上がったら、ギアをアップさせる"},
    {"rev_rpm", offsetof(stEngine1, rev_rpm), "ＲＥＶ時：この回転数以上で、ＲＥＶ突入と判断する"},
    {"rev_down_speed", offsetof(stEngine1, rev_down_speed), "ＲＥＶ時：トルクを下げる速度",
     &nsBattleLimits::TUNING_DRIVE_SPEED},
    {"hbrake", offsetof(stEngine1, hbrake), "カーブ時のステアリング抵抗 速度をどれぐらい生かすか？"},
    {"hl_rpm", offsetof(stEngine1, hl_rpm), "高負荷とする回転数"},
    {"engine_brake", offsetof(stEngine1, engine_brake), "エンジンブレーキの効き", &nsBattleLimits::TUNING_NOT_NEGATIVE},
    {"max_rpm_battle", offsetof(stEngine1, max_rpm_battle), "（対戦時）最大回転数"},
    {"rev_rpm_battle", offsetof(stEngine1, rev_rpm_battle),
     "（対戦時）ＲＥＶ時：この回転数以上で、ＲＥＶ突入と判断する"},
};
constexpr std::size_t RESIST_FIELD = 3;

std::string RightAligned(const std::string& text, std::size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Marked(const char* format, int gear)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, gear);
    return text;
}

// One course bike's column of the sheet. Every line it reads was found, so a missing
// marker or label stops the run with its name instead of reading past the sheet; a value
// the records cannot carry stops it with "out of range : ", the sheet, the course bike
// and the label, and one whose cell makes no number in the file with "not a number : ".
class clEngineColumn {
public:
    clEngineColumn(const clCSVObject& sheet, const nsSeqTestUtil::stCourseBike& bike)
        : m_sheet(sheet), m_column(bike.column), m_name(bike.name)
    {
    }

    unsigned lineOf(const std::string& label, unsigned from) const
    {
        const int line = m_sheet.getColumnNo(label, 0, from, 0, 0);
        if (line < 0) {
            nsSeqTestUtil::Stop("nothing parameter : ", label);
        }
        return static_cast<unsigned>(line);
    }

    const std::string& cell(unsigned line) const { return m_sheet.getCell(m_column, line); }
    // The value to store of a line's cell: with a `range`, the float its constant in the file
    // carries (nsSeqTestUtil::InitialiserFloat), which stops the run when it is no number or
    // the records cannot carry it.
    float number(unsigned line, const char* label, const stTuningRange* range) const
    {
        if (range == nullptr) {
            return m_sheet.getCellFloat(m_column, line);
        }
        return nsSeqTestUtil::InitialiserFloat(cell(line), *range, where_(label));
    }
    [[noreturn]] void outOfRange(const char* label) const { nsSeqTestUtil::Stop("out of range : ", where_(label)); }

private:
    std::string where_(const char* label) const { return std::string(SHEET) + " " + m_name + " " + label; }

    const clCSVObject& m_sheet;
    unsigned m_column;
    std::string m_name;
};

// The curve of one gear: its points from the "key", "value" and "change_value" lines
// below the gear's marker, each label's lines taken in turn. Points past the curve's
// own count are never stored (it has no room for them). A curve starts at 0 rpm and
// 0 km/h, ends at or above the bike's idle, and its speeds and forces keep the bike within
// the speeds the records carry.
std::string CurveText(const clEngineColumn& column, const std::string& curveName, stEngine1& gear, int number,
                      float idle)
{
    std::string text = "  ADJUSTMENT_CONST stCurve " + curveName + "[] = {\n";
    unsigned keyLine = column.lineOf(Marked("<<gear%d-start>>", number), 0);
    unsigned valueLine = keyLine;
    unsigned changeLine = keyLine;
    stCurve* points = const_cast<stCurve*>(gear.curve);
    for (int k = 0; k == 0 || k < gear.count; ++k) {
        keyLine = column.lineOf("key", keyLine + 1);
        valueLine = column.lineOf("value", valueLine + 1);
        changeLine = column.lineOf("change_value", changeLine + 1);
        if (k < gear.count) {
            const bool start = k == 0;
            points[k] = {column.number(keyLine, "key", start ? &TUNING_CURVE_START : nullptr),
                         column.number(valueLine, "value", start ? &TUNING_CURVE_START : &TUNING_CURVE_SPEED) /
                             KM_PER_HOUR_IN_M_PER_SECOND,
                         column.number(changeLine, "change_value", &TUNING_CURVE_FORCE)};
        }
        text += "    { " + RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(keyLine)), 8) + ", mcKM2Force(" +
                RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(valueLine)), 7) + "), " +
                RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(changeLine)), 6) + "},\n";
    }
    if (gear.count > 0 && !nsBattleLimits::EndsAtOrAboveIdle(points[gear.count - 1].rpm, idle)) {
        column.outOfRange("key");
    }
    return text + "  };\n";
}

// The engine values of one gear from the labelled lines at or below its marker.
std::string GearText(const clEngineColumn& column, const std::string& curveName, stEngine1& gear, int number)
{
    std::string text = " {\n      " + curveName + ", mcElementsOf(" + curveName + "),\n";
    const unsigned marker = column.lineOf(Marked("<<engine%d-start>>", number), 0);
    for (std::size_t i = 0; i < sizeof(FIELDS) / sizeof(FIELDS[0]); ++i) {
        const stEngineField& field = FIELDS[i];
        const unsigned line = column.lineOf(field.label, marker);
        float& value = *reinterpret_cast<float*>(reinterpret_cast<char*>(&gear) + field.offset);
        const std::string literal = nsSeqTestUtil::FloatLiteral(column.cell(line));
        if (i == RESIST_FIELD) {
            value = column.number(line, field.label, field.range) * 0.5f;
            text += "      RESIST_RPM(" + literal + "),\t\t\t// " + field.comment + "\n";
        } else {
            value = column.number(line, field.label, field.range);
            text += "      " + literal + ",\t\t\t// " + field.comment + "\n";
        }
    }
    return text + "    },";
}

void ResetEngine(const clCSVObject& sheet, const nsSeqTestUtil::stCourseBike& bike)
{
    const clEngineColumn column(sheet, bike);
    stEngine1* gears = const_cast<stEngine1*>(bike.record->engine_status);
    std::string curves;
    std::string engine = "   ";
    for (int g = 0; g < bike.record->engine_num; ++g) {
        const std::string curveName = bike.name + "_tq" + std::to_string(g + 1);
        curves += CurveText(column, curveName, gears[g], g + 1, bike.record->idle);
        engine += GearText(column, curveName, gears[g], g + 1);
    }
    const std::string text = curves + "\n// " + std::string(134, '=') + "\n  ADJUSTMENT_CONST stEngine1 " + bike.name +
                             "_engine_status[] = {\n" + engine + "\n  };\n";
    if (!WriteWholeFile(bike.path, text)) {
        Log() << "nsPlayerEngine - could not write " << bike.path.c_str() << '\n';
    }
}

}  // namespace

void l_Reset() { nsSeqTestUtil::ForEachCourseBike(SHEET, "engine", ResetEngine); }

}  // namespace nsPlayerEngine
