#include "tools/PlayerEngine.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/CarData.h"
#include "tools/SeqTestUtil.h"

namespace nsPlayerEngine {

namespace {

constexpr const char* SHEET = "data/excel/bike_status/bike_engine_status.csv";
constexpr float KM_PER_HOUR_IN_M_PER_SECOND = 3.6f;

// One value of a gear's engine: its sheet label, its place in the gear and the comment
// written after it.
struct stEngineField {
    const char* label;
    std::size_t offset;
    const char* comment;
};

constexpr stEngineField FIELDS[] = {
    {"max_rpm", offsetof(stEngine1, max_rpm), "最大回転数"},
    {"change_value", offsetof(stEngine1, change_value), "回転上昇速度"},
    {"open_accel", offsetof(stEngine1, open_accel), ""},
    {"resist_force", offsetof(stEngine1, resist_force), "エンジンブレーキ (数字が大きいほどよく効く）"},
    {"shift_up_rpm", offsetof(stEngine1, shift_up_rpm), "ギア・アップ時の回転数変動"},
    {"at_down_speed", offsetof(stEngine1, at_down_speed),
     "ＡＴ時:これ以下に速度が下がったら、ギアをダウンさせる 最小ギアは、0.0f に設定"},
    {"at_up_speed", offsetof(stEngine1, at_up_speed), "ＡＴ時:これ以上に速度が上がったら、ギアをアップさせる"},
    {"rev_rpm", offsetof(stEngine1, rev_rpm), "ＲＥＶ時：この回転数以上で、ＲＥＶ突入と判断する"},
    {"rev_down_speed", offsetof(stEngine1, rev_down_speed), "ＲＥＶ時：トルクを下げる速度"},
    {"hbrake", offsetof(stEngine1, hbrake), "カーブ時のステアリング抵抗 速度をどれぐらい生かすか？"},
    {"hl_rpm", offsetof(stEngine1, hl_rpm), "高負荷とする回転数"},
    {"engine_brake", offsetof(stEngine1, engine_brake), "エンジンブレーキの効き"},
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
// marker or label stops the run with its name instead of reading past the sheet.
class clEngineColumn {
public:
    clEngineColumn(const clCSVObject& sheet, unsigned column) : m_sheet(sheet), m_column(column) {}

    unsigned lineOf(const std::string& label, unsigned from) const
    {
        const int line = m_sheet.getColumnNo(label, 0, from, 0, 0);
        if (line < 0) {
            nsSeqTestUtil::Stop("nothing parameter : ", label);
        }
        return static_cast<unsigned>(line);
    }

    const std::string& cell(unsigned line) const { return m_sheet.getCell(m_column, line); }
    float number(unsigned line) const { return m_sheet.getCellFloat(m_column, line); }

private:
    const clCSVObject& m_sheet;
    unsigned m_column;
};

// The curve of one gear: its points from the "key", "value" and "change_value" lines
// below the gear's marker, each label's lines taken in turn. Points past the curve's
// own count are never stored (it has no room for them).
std::string CurveText(const clEngineColumn& column, const std::string& curveName, stEngine1& gear, int number)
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
            points[k] = {column.number(keyLine), column.number(valueLine) / KM_PER_HOUR_IN_M_PER_SECOND,
                         column.number(changeLine)};
        }
        text += "    { " + RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(keyLine)), 8) + ", mcKM2Force(" +
                RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(valueLine)), 7) + "), " +
                RightAligned(nsSeqTestUtil::FloatLiteral(column.cell(changeLine)), 6) + "},\n";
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
            value = column.number(line) * 0.5f;
            text += "      RESIST_RPM(" + literal + "),\t\t\t// " + field.comment + "\n";
        } else {
            value = column.number(line);
            text += "      " + literal + ",\t\t\t// " + field.comment + "\n";
        }
    }
    return text + "    },";
}

void ResetEngine(const clCSVObject& sheet, const nsSeqTestUtil::stCourseBike& bike)
{
    const clEngineColumn column(sheet, bike.column);
    stEngine1* gears = const_cast<stEngine1*>(bike.record->engine_status);
    std::string curves;
    std::string engine = "   ";
    for (int g = 0; g < bike.record->engine_num; ++g) {
        const std::string curveName = bike.name + "_tq" + std::to_string(g + 1);
        curves += CurveText(column, curveName, gears[g], g + 1);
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
