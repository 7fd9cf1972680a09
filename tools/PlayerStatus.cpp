/*
 * Copies each course bike's column of the status sheet into its live record and writes the
 * matching C initialiser text to the bike's own file. The field tables drive both at once:
 * clRecordWriter takes one entry at a time, stores the sheet's value at the entry's place in the
 * record and returns the text for the file. ResetRecord walks the scalar table, then the hit data,
 * and writes the file only after the last field, so a value that stops the run leaves that bike's
 * file as it was.
 */
#include "tools/PlayerStatus.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "race/CarData.h"
#include "tools/SeqTestUtil.h"

namespace nsPlayerStatus {

namespace {

constexpr const char* SHEET = "data/excel/bike_status/bike_status.csv";

// Decides how clRecordWriter::value reads the record's bytes, as int32_t or float, and which cell
// reader it uses. It must match the member's real type, since the access goes through a cast that
// the compiler cannot check.
enum emFieldType { FLOAT, INT };

// One field of the tuned block: the sheet label that sets it (none: the converter never
// changes it), its place in the record, the comment written after it and, for the burning
// turn's and the engine's tuning, the hit weight and the resistances, what a linked
// battle's records carry of it: a sheet whose constant in the file lies beyond that is
// refused.
struct stField {
    // Compared with the sheet's labels, so it follows the sheet's spelling and not the member's:
    // "1G" sets sink_1G.
    const char* label;
    emFieldType type;
    // In bytes from the start of the whole record, also for members nested in hitData.
    std::size_t offset;
    const char* comment;
    // Null means that the cell is read with the sheet's plain number reader and held against no
    // limit.
    const nsBattleLimits::stTuningRange* range = nullptr;
};

using nsBattleLimits::TUNING_ANGLE;
using nsBattleLimits::TUNING_DRIVE_SPEED;
using nsBattleLimits::TUNING_LEVELS;
using nsBattleLimits::TUNING_POINTS;
using nsBattleLimits::TUNING_SPEED;
using nsBattleLimits::TUNING_TOP_SPEED;

// The file's text carries no member names, so the order here alone decides which member each value
// initialises when the file is compiled. An entry that is moved, added or dropped shifts the
// values after it onto other members. Entries with a null label still have to stand in their
// place: their current value is read from the record and printed, which keeps the list complete.
// The idle value stored here is also the one nsPlayerEngine compares the end of each gear's torque
// curve with.
constexpr stField SCALAR_FIELDS[] = {
    {"handle_angle", FLOAT, offsetof(_st_car_status_, handle_angle), "ハンドルの切れ具合 (1.0f がデフォルト)"},
    {"draw_x_ang", FLOAT, offsetof(_st_car_status_, draw_x_ang), "表示バイク：Ｘ軸回転角度 (マイナスで、前輪があがる)"},
    {"draw_y_offs", FLOAT, offsetof(_st_car_status_, draw_y_offs),
     "表示バイク：Ｙ座標オフセット (プラスで、全体があがる)"},
    {"draw_rool", FLOAT, offsetof(_st_car_status_, draw_rool), "表示バイク：傾きに対応した沈み込み (ストレート時)"},
    {"draw_rool_offset", FLOAT, offsetof(_st_car_status_, draw_rool_offset),
     "表示バイク：傾きに対応した沈み込み (ストレート時)"},
    {"draw_rool_curve", FLOAT, offsetof(_st_car_status_, draw_rool_curve),
     "表示バイク：傾きに対応した沈み込み時のピッチ (カーブ時)"},
    {"draw_rool_offset_curve", FLOAT, offsetof(_st_car_status_, draw_rool_offset_curve),
     "表示バイク：傾きに対応した沈み込み (カーブ時)"},
    {nullptr, FLOAT, offsetof(_st_car_status_, hitMoveFront),
     "ぶつかった時に、どれだけ移動するか？(1.0f がデフォルト)"},
    {nullptr, FLOAT, offsetof(_st_car_status_, hitMoveSide), "ぶつかった時に、どれだけ移動するか？(同上：サイド側)"},
    {"bt_level", INT, offsetof(_st_car_status_, bt_level), "バーニングターン レベル数 設定", &TUNING_LEVELS},
    {"bt_max", INT, offsetof(_st_car_status_, bt_max), "バーニングターン チャージ最大値", &TUNING_POINTS},
    {"anglemin_1", FLOAT, offsetof(_st_car_status_, anglemin_1), "バーニングターン レベル１ 発動角度", &TUNING_ANGLE},
    {"anglemax_1", FLOAT, offsetof(_st_car_status_, anglemax_1), "バーニングターン レベル１ 発動最大角度",
     &TUNING_ANGLE},
    {"anglemax_2", FLOAT, offsetof(_st_car_status_, anglemax_2), "バーニングターン レベル２ 発動最大角度",
     &TUNING_ANGLE},
    {"anglemax_3", FLOAT, offsetof(_st_car_status_, anglemax_3), "バーニングターン レベル３ 発動最大角度",
     &TUNING_ANGLE},
    {"point_down", INT, offsetof(_st_car_status_, point_down), "バーニングターンのチャージ減少値", &TUNING_POINTS},
    {"tpoint_1", INT, offsetof(_st_car_status_, tpoint_1), "バーニングターン レベル１ 発動チャージ値", &TUNING_POINTS},
    {"tpoint_2", INT, offsetof(_st_car_status_, tpoint_2), "バーニングターン レベル２ 発動チャージ値", &TUNING_POINTS},
    {"tpoint_3", INT, offsetof(_st_car_status_, tpoint_3), "バーニングターン レベル３ 発動チャージ値", &TUNING_POINTS},
    {"speed_1", FLOAT, offsetof(_st_car_status_, speed_1), "バーニングターン レベル１ 加速する速度", &TUNING_SPEED},
    {"speed_2", FLOAT, offsetof(_st_car_status_, speed_2), "バーニングターン レベル２ 加速する速度", &TUNING_SPEED},
    {"speed_3", FLOAT, offsetof(_st_car_status_, speed_3), "バーニングターン レベル３ 加速する速度", &TUNING_SPEED},
    {"time_down", FLOAT, offsetof(_st_car_status_, time_down), "バーニングターン 発動後の時間減少速度", &TUNING_POINTS},
    {"hit_down", FLOAT, offsetof(_st_car_status_, hit_down), "バーニングターン ヒット時のチャージ減少量",
     &TUNING_POINTS},
    {"wipe_speed", FLOAT, offsetof(_st_car_status_, wipe_speed), "転倒からの復帰時に、この速度に強制設定",
     &TUNING_DRIVE_SPEED},
    {"rpm_resist", FLOAT, offsetof(_st_car_status_, rpm_resist), "壁当たりのエンジン回転数修正"},
    {nullptr, FLOAT, offsetof(_st_car_status_, wallSpeedRate), "壁にぶつかったときに自車速度にカケル値"},
    {nullptr, FLOAT, offsetof(_st_car_status_, steerPlay), "センター付近のハンドルの遊び"},
    {"steer_brake", FLOAT, offsetof(_st_car_status_, steer_brake), "ハンドルの角度によって、ブレーキがかかる"},
    {"mue_accel_power", FLOAT, offsetof(_st_car_status_, mue_accel_power), "アクセル開度で、グリップ力を復活させる力"},
    {"roll_delay", FLOAT, offsetof(_st_car_status_, roll_delay), "バンク角の遅延速度"},
    {"draw_roll", FLOAT, offsetof(_st_car_status_, draw_roll), "表示用ロール"},
    {"1G", FLOAT, offsetof(_st_car_status_, sink_1G), "人が乗った状態で、沈む量"},
    {"draw_curve", FLOAT, offsetof(_st_car_status_, draw_curve), "表示用カーブ時のバイク倒しこみ量"},
    {nullptr, FLOAT, offsetof(_st_car_status_, drawHandleAngle), "表示用ハンドルの角度"},
    {"crash_wall_speed1", FLOAT, offsetof(_st_car_status_, crash_wall_speed1), "転倒条件:対壁:速度 １回目"},
    {"crash_wall_angle1", FLOAT, offsetof(_st_car_status_, crash_wall_angle1), "転倒条件:対壁:角度 １回目"},
    {"crash_wall_speed2", FLOAT, offsetof(_st_car_status_, crash_wall_speed2), "転倒条件:対壁:速度 ２回目以降"},
    {"crash_wall_angle2", FLOAT, offsetof(_st_car_status_, crash_wall_angle2), "転倒条件:対壁:角度 ２回目以降"},
    {"crash_other_car_speed1", FLOAT, offsetof(_st_car_status_, crash_other_car_speed1), "転倒条件:対車:速度 １回目"},
    {"crash_other_car_speed2", FLOAT, offsetof(_st_car_status_, crash_other_car_speed2),
     "転倒条件:対車:速度 ２回目以降"},
    {"crash_enemy_speed1", FLOAT, offsetof(_st_car_status_, crash_enemy_speed1), "転倒条件:対敵:速度 １回目"},
    {"crash_enemy_speed2", FLOAT, offsetof(_st_car_status_, crash_enemy_speed2), "転倒条件:対敵:速度 ２回目以降"},
    {"crash_catena_limit", INT, offsetof(_st_car_status_, crash_catena_limit),
     "転倒条件:挟む:条件 このﾌﾚｰﾑ内にまたぶつかれば、連続ヒットとして数える"},
    {"crash_catena_speed1", FLOAT, offsetof(_st_car_status_, crash_catena_speed1), "転倒条件:挟む:速度 １回目"},
    {"crash_catena_max1", INT, offsetof(_st_car_status_, crash_catena_max1), "転倒条件:挟む:ﾌﾚｰﾑ １回目"},
    {"crash_catena_speed2", FLOAT, offsetof(_st_car_status_, crash_catena_speed2), "転倒条件:挟む:速度 ２回目以降"},
    {"crash_catena_max2", INT, offsetof(_st_car_status_, crash_catena_max2), "転倒条件:挟む:ﾌﾚｰﾑ ２回目以降"},
    {nullptr, FLOAT, offsetof(_st_car_status_, rollLimitWait), "バンク角の制限を解除するまでのウェイト"},
    {"rool_drift", FLOAT, offsetof(_st_car_status_, rool_drift), "バンク角の制限"},
    {"rool_drift_max", FLOAT, offsetof(_st_car_status_, rool_drift_max),
     "バンク角の制限の最大値 (どこまでドリフトで傾けるか)"},
    {"rool_effect", FLOAT, offsetof(_st_car_status_, rool_effect),
     "バンク角がこの深さ以上になったら、エフェクトを出す (0.1f - 1.0f)"},
    {"rool_draw_max", FLOAT, offsetof(_st_car_status_, rool_draw_max),
     "バンク角の表示限界（バイクの角度 0.0f - 60.0f ぐらい）"},
    {"draw_rpm_max", FLOAT, offsetof(_st_car_status_, draw_rpm_max), "表示用回転数の最大値"},
    {"wipe_min_speed", FLOAT, offsetof(_st_car_status_, wipe_min_speed),
     "転倒時に、これ以下の速度になったら、ブレーキをかけない"},
    {"wipe_brake", FLOAT, offsetof(_st_car_status_, wipe_brake), "転倒時に、かけるブレーキ"},
    {"brake", FLOAT, offsetof(_st_car_status_, brake), "通常ブレーキ係数"},
    {"draw_rpm_up", FLOAT, offsetof(_st_car_status_, draw_rpm_up), "描画用タコ・メーターの上昇速度"},
    {"draw_rpm_down", FLOAT, offsetof(_st_car_status_, draw_rpm_down), "描画用タコ・メーターの下降速度"},
    {"sc_handle", FLOAT, offsetof(_st_car_status_, sc_handle), "カーブ時のステアリング抵抗 有効になるハンドル切れ角"},
    {"sc_speed", FLOAT, offsetof(_st_car_status_, sc_speed), "カーブ時のステアリング抵抗 有効になる速度"},
    {"sc_power", FLOAT, offsetof(_st_car_status_, sc_power), "カーブ時のステアリング抵抗 基準値"},
    {"sc_speed_power", FLOAT, offsetof(_st_car_status_, sc_speed_power), "カーブ時のステアリング抵抗 速度に対する係数"},
    {"sc_up", FLOAT, offsetof(_st_car_status_, sc_up), "カーブ時のステアリング抵抗 かかり具合の上昇速度"},
    {"sc_down", FLOAT, offsetof(_st_car_status_, sc_down), "カーブ時のステアリング抵抗 かかり具合の下昇速度"},
    {"sc_handle_battle", FLOAT, offsetof(_st_car_status_, sc_handle_battle),
     "カーブ時のステアリング抵抗 有効になるハンドル切れ角（対戦時）"},
    {"sc_speed_battle", FLOAT, offsetof(_st_car_status_, sc_speed_battle),
     "カーブ時のステアリング抵抗 有効になる速度（対戦時）"},
    {"sc_power_battle", FLOAT, offsetof(_st_car_status_, sc_power_battle),
     "カーブ時のステアリング抵抗 基準値（対戦時）"},
    {"sc_up_battle", FLOAT, offsetof(_st_car_status_, sc_up_battle),
     "カーブ時のステアリング抵抗 かかり具合の上昇速度（対戦時）"},
    {"sc_down_battle", FLOAT, offsetof(_st_car_status_, sc_down_battle),
     "カーブ時のステアリング抵抗 かかり具合の下昇速度（対戦時）"},
    {"accel_hlevel", FLOAT, offsetof(_st_car_status_, accel_hlevel), "ハンドルのキレをどれぐらい強くするか"},
    {"accel_hlevel_speed", FLOAT, offsetof(_st_car_status_, accel_hlevel_speed), "ハンドルのキレを変更する速度"},
    {"idle", FLOAT, offsetof(_st_car_status_, idle), "アイドリング回転数"},
    {"easter_gear", INT, offsetof(_st_car_status_, easter_gear), "復活時に設定"},
    {"max_speed3", FLOAT, offsetof(_st_car_status_, max_speed3), "最高速度", &TUNING_TOP_SPEED},
    {nullptr, FLOAT, offsetof(_st_car_status_, centerLineAssist),
     "センター・ラインに沿わせるハンドル補正量 (1.0fで最大)"},
    {nullptr, FLOAT, offsetof(_st_car_status_, cameraZOffset), "車体別に、カメラの Z オフセットを設定"},
    {"draw_bank", FLOAT, offsetof(_st_car_status_, draw_bank), "表示用バンク角調整 (0.0f - 1.0f)"},
    {"mue_grip", FLOAT, offsetof(_st_car_status_, mue_grip), "アクセル開度で、グリップ力を減らす"},
    {"mue_accel", FLOAT, offsetof(_st_car_status_, mue_accel), "アクセル開度で、グリップ力を復活させる"},
    {"force_scaler", FLOAT, offsetof(_st_car_status_, force_scaler), "最終的な移動量にかける係数"},
    {"easter_gear_battle", INT, offsetof(_st_car_status_, easter_gear_battle),
     "復活時に設定                           (対戦時)"},
    {"wipe_speed_battle", FLOAT, offsetof(_st_car_status_, wipe_speed_battle),
     "転倒からの復帰時に、この速度に強制設定 (対戦時)", &TUNING_DRIVE_SPEED},
    {nullptr, FLOAT, offsetof(_st_car_status_, tire_radius_front), "フロントタイヤ 半径"},
    {nullptr, FLOAT, offsetof(_st_car_status_, tire_radius_rear), "リアタイヤ 半径"},
};
// Catches an entry added or lost by accident, which would shift the positional text. It checks the
// count only, so two swapped entries still compile.
static_assert(sizeof(SCALAR_FIELDS) / sizeof(SCALAR_FIELDS[0]) == 85);

// Kept out of the scalar table because HitData has to print the corners and the height ahead of
// it, inside the nested braces.
constexpr stField WEIGHT_FIELD = {"hitData.weight", FLOAT, offsetof(_st_car_status_, hitData.weight), "当たりの重さ",
                                  &nsBattleLimits::TUNING_WEIGHT};
// Has no label, so the sheet never changes the impact; the record's value is printed back.
constexpr stField IMPACT_FIELD = {nullptr, FLOAT, offsetof(_st_car_status_, hitData.impact),
                                  "当たった際の衝突力の影響"};
// Indexed by hit part in the same order as the two label tables below: 0 front, 1 side, 2 rear.
// ResistBlock uses that index for the place in the record as well, so the three tables must be
// reordered together or not at all.
constexpr const char* PART_COMMENTS[3] = {"前方", "横", "後方"};
constexpr const char* ENGINE_RESIST_LABELS[3] = {"hitData.engineResist[HIT_PART_FRONT]",
                                                 "hitData.engineResist[HIT_PART_SIDE]",
                                                 "hitData.engineResist[HIT_PART_REAR]"};
constexpr const char* BOOST_RESIST_LABELS[3] = {"hitData.engineBoostResist[HIT_PART_FRONT]",
                                                "hitData.engineBoostResist[HIT_PART_SIDE]",
                                                "hitData.engineBoostResist[HIT_PART_REAR]"};

// The format must take exactly one double. With "%ff" the second f is plain text, the float
// suffix: 1.5 gives "1.500000f". The longest finite float in that form has a sign, 39 digits, a
// point, 6 decimals and the suffix, 48 characters, so the buffer does not cut it.
std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string PrintedInt(int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d", value);
    return text;
}

// The record of one course bike with the sheet column that sets it.
class clRecordWriter {
public:
    // Keeps a reference to the sheet and a pointer into the live record, so both must outlive the
    // writer. The record is held as char* because the fields' offsets count bytes.
    clRecordWriter(const clCSVObject& sheet, const nsSeqTestUtil::stCourseBike& bike)
        : m_sheet(sheet), m_record(reinterpret_cast<char*>(bike.record)), m_column(bike.column), m_name(bike.name)
    {
    }

    // The field's value text after storing what the sheet sets, and the separator before
    // its comment (the sheet's int text runs into the comment).
    std::string value(const stField& field, const char*& separator)
    {
        separator = ",\t\t\t// ";
        // A negative line means that the sheet does not set the field. A label that is not found
        // is treated like a null one: the record keeps its value, that value is printed, and the
        // run goes on.
        const int line = field.label != nullptr ? m_sheet.getColumnNo(field.label, 0, 0, 0, 0) : -1;
        if (field.type == INT) {
            int32_t& number = *reinterpret_cast<int32_t*>(m_record + field.offset);
            if (line < 0) {
                return PrintedInt(number);
            }
            const std::string& cell = m_sheet.getCell(m_column, static_cast<unsigned>(line));
            // With a range, the number stored is the one the file's int initialiser would take
            // from the same cell, so the running game and a later build agree; a fraction is
            // truncated, 12.7 becoming 12. A cell that is no number or lies outside the range
            // stops the run here, before its text is returned.
            number = field.range != nullptr ? nsSeqTestUtil::InitialiserInt(cell, *field.range, where_(field))
                                            : m_sheet.getCellInt(m_column, static_cast<unsigned>(line));
            separator = ",\t\t\t//";
            // The cell goes into the file as it was typed, not as the number stored above.
            return cell;
        }
        float& number = *reinterpret_cast<float*>(m_record + field.offset);
        if (line < 0) {
            // Six decimals are printed, so a smaller fraction in the record does not reach the
            // file: 0.0000001 is written as 0.000000f.
            return Printed("%ff", number);
        }
        const std::string& cell = m_sheet.getCell(m_column, static_cast<unsigned>(line));
        // The same split as for ints: a ranged field stores what its constant in the file will
        // carry and may stop the run, the others take the sheet's own float reading.
        number = field.range != nullptr ? nsSeqTestUtil::InitialiserFloat(cell, *field.range, where_(field))
                                        : m_sheet.getCellFloat(m_column, static_cast<unsigned>(line));
        return nsSeqTestUtil::FloatLiteral(cell);
    }

    // Returns one finished line of the file and, through value(), also updates the record, so
    // calling it twice for a field writes that field twice into the text.
    std::string line(const char* indent, const stField& field)
    {
        const char* separator = nullptr;
        // Has to be a statement of its own before the text is joined: value() sets the separator,
        // and within a single expression the still null pointer could be read first.
        const std::string text = value(field, separator);
        return indent + text + separator + field.comment + "\n";
    }

private:
    // Names the sheet, the course bike and the label for the message of a refused value. The field
    // must have a label, as appending a null pointer is undefined; value() gets here only after it
    // has found the label's line.
    std::string where_(const stField& field) const { return std::string(SHEET) + " " + m_name + " " + field.label; }

    const clCSVObject& m_sheet;
    char* m_record;
    unsigned m_column;
    std::string m_name;
};

// Writes one braced table of three resistances and stores them in the record. first is the byte
// offset of the array's front element, and each part lies one float further: the rear, part 2, is
// at first + 8. The parameter type accepts only arrays of exactly three labels, matching the loop.
std::string ResistBlock(clRecordWriter& writer, const char* title, const char* const (&labels)[3], std::size_t first)
{
    std::string text = std::string("\t\t{\t// ") + title + "\n";
    for (std::size_t part = 0; part < 3; ++part) {
        // Built anew for each part, because the offset depends on the array being filled. Each
        // resistance carries the hit resistance range, so one beyond it stops the run.
        const stField field = {labels[part], FLOAT, first + part * sizeof(float), PART_COMMENTS[part],
                               &nsBattleLimits::TUNING_HIT_RESIST};
        text += writer.line("\t\t\t", field);
    }
    return text + "\t\t},\n";
}

// Writes the nested initialiser of hitData in a fixed order: corners, height, weight, impact, then
// the normal and the boost resistances. hit belongs to the same record the writer changes, but
// only its corners and height are read here, and no field sets those.
std::string HitData(clRecordWriter& writer, const cchc::stHitData& hit)
{
    std::string text = "\t{\t// 当たり判定データ\n\t\t{\n";
    for (const stVector3& corner : hit.corner) {
        // %g keeps six significant digits and adds no suffix, so 0.5 is written as 0.5 and 2.0 as
        // 2; both are valid initialisers for a float.
        text += "\t\t\t{" + Printed("%g", corner.x) + ", " + Printed("%g", corner.y) + ", " + Printed("%g", corner.z) +
                "},\n";
    }
    text += "\t\t},\n\t\t" + Printed("%g", hit.height) + ",\n";
    text += writer.line("\t\t", WEIGHT_FIELD);
    text += writer.line("\t\t", IMPACT_FIELD);
    text += ResistBlock(writer, "当たった際の速度減少係数テーブル", ENGINE_RESIST_LABELS,
                        offsetof(_st_car_status_, hitData.engineResist));
    text += ResistBlock(writer, "当たった際の速度減少係数テーブル（ブースト時）", BOOST_RESIST_LABELS,
                        offsetof(_st_car_status_, hitData.engineBoostResist));
    return text + "\t},\n";
}

// Handles one course bike from its column to its file. The scalar lines must come before the hit
// data, since the text is positional and hitData follows the last scalar.
void ResetRecord(const clCSVObject& sheet, const nsSeqTestUtil::stCourseBike& bike)
{
    clRecordWriter writer(sheet, bike);
    std::string text;
    for (const stField& field : SCALAR_FIELDS) {
        text += writer.line("\t", field);
    }
    text += HitData(writer, bike.record->hitData);
    // The live record already holds the new values at this point. If the write fails, they stay in
    // use, the failure is logged, and the function returns normally.
    if (!WriteWholeFile(bike.path, text)) {
        Log() << "nsPlayerStatus - could not write " << bike.path.c_str() << '\n';
    }
}

}  // namespace

// ForEachCourseBike supplies the open sheet and, for each course bike, its column, record, name
// and output path; ResetRecord does the rest one bike at a time. A stop at a later bike therefore
// does not undo the files already written for earlier ones.
void l_Reset() { nsSeqTestUtil::ForEachCourseBike(SHEET, "param", ResetRecord); }

}  // namespace nsPlayerStatus
