/*
 * Turns one planning sheet into nine generated C++ files under planner/ and sets the running
 * game's tuning values from the same cells. The last function opens the sheet and hands it to one
 * l_Reset per file, which finds its cells by name, builds the whole text in memory and writes it
 * at the end. Live values change while the text is built, so they are already new if the write
 * then fails. A name that is not found stops the run before that file is written.
 */
#include "tools/MakeStatus.h"

#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "race/BattleLimits.h"
#include "race/PlayerCarTuning.h"
#include "race/clBikeChaseCamera.h"
#include "race/clBikeModel.h"
#include "race/clBurningTurn.h"
#include "race/clJump.h"
#include "tools/SeqTestUtil.h"

namespace nsMakeStatus {

namespace {

constexpr const char* SHEET = "data/excel/bike_status/bike_status_make.csv";
constexpr const char* BOX_RULE = "/*=============================================================================*/\n";
constexpr const char* INCLUDE = "#include \"make_status_define.hpp\"\n";
constexpr const char* COURSES[] = {"highway", "yukiyama", "honmachi", "wangan", "factory"};
// The count follows the list, so five names give 5. A name's index is also the course number used
// for ch_list and clJump, so the order of the names matters as much as their spelling.
constexpr int COURSE_NUM = sizeof(COURSES) / sizeof(COURSES[0]);

std::string Box(const char* title) { return std::string(BOX_RULE) + title + "\n" + BOX_RULE; }

// Writes a file's text. A file that cannot be made is named: on standard output by the
// writers that say so, in the log by the others, which tell no success either.
void Write(const std::string& path, const std::string& text, bool report)
{
    if (WriteWholeFile(path, text)) {
        return;
    }
    if (report) {
        std::printf("can't open file : %s\n", path.c_str());
        // Standard output may be buffered; the flush brings the message out at once, even if a
        // later lookup stops the run.
        std::fflush(stdout);
    } else {
        Log() << "nsMakeStatus - could not write " << path.c_str() << '\n';
    }
}

// The sheet's lookups, each stopping the run with the name it did not find: a value is
// never read from a line or position that is not there.
class clMakeSheet {
public:
    explicit clMakeSheet(const clCSVObject& sheet) : m_sheet(sheet) {}

    // The sheet class's getColumnNo result serves as a line here and getRowNo's as a position
    // across, the reverse of what the names suggest. Swapping them would make every cell lookup
    // read the wrong place. `from` is where the search starts, which lets callers reach a name
    // that repeats further down the sheet.
    unsigned line(const std::string& name, unsigned from = 0) const
    {
        return found(m_sheet.getColumnNo(name, 0, from, 0, 0), name);
    }
    unsigned position(const std::string& name, unsigned from = 0) const
    {
        return found(m_sheet.getRowNo(name, 0, from, 0, 0), name);
    }
    // The line of `name` at or after `from`, or -1.
    int lineOrNone(const std::string& name, unsigned from) const { return m_sheet.getColumnNo(name, 0, from, 0, 0); }

    const std::string& cell(unsigned position, unsigned line) const { return m_sheet.getCell(position, line); }
    float number(unsigned position, unsigned line) const { return m_sheet.getCellFloat(position, line); }
    int whole(unsigned position, unsigned line) const { return m_sheet.getCellInt(position, line); }
    std::string literal(unsigned position, unsigned line) const
    {
        // Takes a copy because setFloatingStr is given a pointer to the text, while the sheet's
        // own cell is const and is read again for the live value.
        std::string text = cell(position, line);
        return setFloatingStr(&text);
    }

private:
    static unsigned found(int index, const std::string& name)
    {
        // The sign has to be tested before the cast: -1 turned into a 32-bit unsigned would be
        // 4294967295 and would be used as a cell index.
        if (index < 0) {
            nsSeqTestUtil::Stop("nothing parameter : ", name);
        }
        return static_cast<unsigned>(index);
    }

    // Held by reference, so the table must outlive the wrapper. That holds because each wrapper
    // lives inside one l_Reset call, which was itself handed the table.
    const clCSVObject& m_sheet;
};

// One DEF_VAL line of a header: its key, whether it is an int, its comment, the live value
// the game reads (none where the game has no such value) and, for the burning turn's
// tuning, what a linked battle's records carry of it: a sheet beyond that is refused.
struct stDefine {
    const char* key;
    bool isInt;
    const char* comment;
    int* liveInt;
    float* liveFloat;
    // Null unless an entry names a limit. Only the two waits and the point maximum of the burning
    // turn do so.
    const nsBattleLimits::stTuningRange* range = nullptr;
};

constexpr bool INT = true;
constexpr bool FLOAT = false;

// The live value of an int header cell: the single-precision number the file holds,
// truncated. The largest cells (2147483584 and up) round to 2^31 there, which no int
// holds: they stay at the largest int.
int LiveInt(float value)
{
    constexpr float INT_END = 2147483648.0f;
    // The comparison comes before the cast because converting a float beyond int's range is
    // undefined in C++. The largest float below the limit, 2147483520, still converts. The low end
    // needs no test for a value that came from an int, since -2147483648 is exact in single
    // precision.
    return value >= INT_END ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

// The int written of an int cell, which the live value takes too. A bounded one is the int
// the header's initialiser takes of the cell's constant (nsSeqTestUtil::InitialiserInt),
// never wrapped: a cell that makes no constant or that the records cannot carry stops the
// run with the sheet and the key. Any other is the sheet's int reading.
int HeaderInt(const clMakeSheet& sheet, unsigned column, unsigned line, const stDefine& define)
{
    if (define.range == nullptr) {
        return sheet.whole(column, line);
    }
    return nsSeqTestUtil::InitialiserInt(sheet.cell(column, line), *define.range,
                                         std::string(SHEET) + " " + define.key);
}

// A header of DEF_VAL lines: each value from the key's line at the "def_param" column.
std::string DefinesText(const clMakeSheet& sheet, const std::vector<stDefine>& defines)
{
    const unsigned column = sheet.position("def_param");
    std::string text;
    for (const stDefine& define : defines) {
        // Keys are searched from the top of the sheet and not from a section line, so they have to
        // be distinct across the whole sheet.
        const unsigned line = sheet.line(define.key);
        if (define.isInt) {
            // The int goes through float before it is printed and stored, so the live value is the
            // single-precision one: 16777217 becomes 16777216, while a small number such as 90
            // passes unchanged.
            const float value = static_cast<float>(HeaderInt(sheet, column, line, define));
            char printed[32];
            // %g drops the point and the trailing zeros of a whole number, so 90.0 is printed as
            // 90 and reads as an int in the header.
            std::snprintf(printed, sizeof(printed), "%g", static_cast<double>(value));
            text += std::string("DEF_VAL(int, ") + define.key + ", " + printed + ");\t\t// " + define.comment + "\n";
            if (define.liveInt != nullptr) {
                *define.liveInt = LiveInt(value);
            }
        } else {
            text += std::string("DEF_VAL(float, ") + define.key + ", " + sheet.literal(column, line) + ");\t\t// " +
                    define.comment + "\n";
            if (define.liveFloat != nullptr) {
                *define.liveFloat = sheet.number(column, line);
            }
        }
    }
    return text;
}

// The common form of the headers made up of DEF_VAL lines alone: a title box, the include and the
// values. The text is complete before Write is called, so a missing key stops the run with the old
// header still in place.
void WriteHeader(const clMakeSheet& sheet, const char* path, const char* title, const std::vector<stDefine>& defines,
                 bool report)
{
    Write(path, Box(title) + INCLUDE + "\n" + DefinesText(sheet, defines), report);
}

}  // namespace

namespace nsBrake {

// Writes one row of two values per bike kind and puts the same pair into handle_brake. The columns
// and bike lines are looked up from the section's own line onwards, so equal names higher up in
// the sheet are passed over.
void l_Reset(const clCSVObject& csv)
{
    const clMakeSheet sheet(csv);
    const unsigned section = sheet.line("brake.dat");
    const unsigned on = sheet.position("accel_on", section);
    const unsigned off = sheet.position("accel_off", section);
    // The order has to match handle_brake, because one index picks both the sheet name here and
    // the live row below. The array must not have more rows than there are names here.
    const nsSeqTestUtil::stNamed bikes[] = {{"handle_brake_nk", "ネイキッド (幅,基準値)"},
                                            {"handle_brake_ss", "スーパー・スポーツ"},
                                            {"handle_brake_bs", "ビック・スクーター"},
                                            {"handle_brake_am", "アメリカン"},
                                            {"handle_brake_sm", "モタード"}};
    std::string text = Box("/* 全車共通ブレーキ動作設定                                                    */") +
                       "\nfloat handle_brake[][2] = {\n";
    for (std::size_t i = 0; i < handle_brake.size(); ++i) {
        const unsigned line = sheet.line(bikes[i].name, section);
        text +=
            "  { " + sheet.literal(on, line) + ", " + sheet.literal(off, line) + " },\t\t// " + bikes[i].label + "\n";
        // The file gets the cell as literal text and the game gets it as a number, both from the
        // same two cells: accel_on first, accel_off second.
        handle_brake[i] = {sheet.number(on, line), sheet.number(off, line)};
    }
    Write("planner/brake.dat", text + "};\n", false);
}

}  // namespace nsBrake

namespace nsCorrect {

// Writes one stCenterHandle initialiser per course and fills the matching entry of ch_list. Each
// lookup starts where the previous level was found: section, then course, then field.
void l_Reset(const clCSVObject& csv)
{
    const clMakeSheet sheet(csv);
    const unsigned section = sheet.line("correct.dat");
    const unsigned column = sheet.position("param", section);
    std::string text = Box("/* センター・ラインによる走行補正設定                                          */") + "\n";
    for (int course = 0; course < COURSE_NUM; ++course) {
        const unsigned courseLine = sheet.line(COURSES[course], section);
        // The field names repeat for every course, so the search starts at the course's own line.
        // Looking for "power" from the section line would give each course the values of whichever
        // course stands first.
        const auto fieldLine = [&](const char* field) { return sheet.line(field, courseLine); };
        stCenterHandle& live = ch_list[static_cast<std::size_t>(course)];
        // Does two jobs in one call: it stores the number through the reference and returns the
        // text line for the file. Leaving out a call would therefore drop both the live value and
        // its place in the initialiser.
        const auto floatField = [&](const char* field, float& value, const char* comment) {
            const unsigned line = fieldLine(field);
            value = sheet.number(column, line);
            return "  " + sheet.literal(column, line) + ",\t\t// " + comment + "\n";
        };
        // The file keeps the cell's text just as the sheet spells it, while the live value takes
        // the sheet's int reading of it.
        const auto intField = [&](const char* field, int& value, const char* comment) {
            const unsigned line = fieldLine(field);
            value = sheet.whole(column, line);
            return "  " + sheet.cell(column, line) + ",\t\t// " + comment + "\n";
        };
        text += std::string("stCenterHandle ch_") + COURSES[course] + " = {\n";
        // The initialiser is positional, so the order of these six calls decides which member each
        // value reaches when the written file is compiled.
        text += floatField("handle", live.handle, "これ以上、ハンドルが切れていた場合、補正を有効にする");
        text += intField("old", live.old, "何個前のセンター・ラインを、参照するか？ (0 - 30)");
        text += intField("next", live.next, "何個先のセンター・ラインを、参照するか？ (0 - 30)");
        text += floatField("boot", live.boot, "センター・ラインとのズレが、これ以上になったら補正を行う");
        text += floatField("power", live.power, "補正の強さ");
        text += floatField("max", live.max, "補正の最大値");
        text += "};\n\n\n";
    }
    Write("planner/correct.dat", text, true);
}

}  // namespace nsCorrect

namespace nsJump {

namespace {

// The order sets both the order of values in a written row and the index used when reading them.
// "hold" must stay first, because index 0 is read as an int and the others as floats.
constexpr const char* PARAMS[] = {"hold", "gravity", "down_hold", "down_speed", "down_max"};

// The jumps of one course: the lines "No.1", "No.2", ... from its own line until a name
// is missing or stands in the next course's part. An entry with an empty position cell
// is left out; one with an empty parameter cell keeps its line but has no parameters.
std::string CourseText(const clMakeSheet& sheet, int course, unsigned courseLine, int nextCourseLine,
                       const unsigned (&columns)[4])
{
    std::string lines = std::string("stJumpLine jump_") + COURSES[course] + "[] = {\n";
    std::string params = std::string("stJumpParam param_") + COURSES[course] + "[] = {\n";
    for (int k = 1;; ++k) {
        const int entry = sheet.lineOrNone("No." + std::to_string(k), courseLine);
        if (entry < 0 || (nextCourseLine >= 0 && entry >= nextCourseLine)) {
            break;
        }
        const unsigned position = sheet.line("pos", static_cast<unsigned>(entry));
        float point[4];
        std::string lineText = "  { ";
        bool complete = true;
        for (int i = 0; i < 4; ++i) {
            const std::string literal = sheet.literal(columns[i], position);
            // Emptiness is tested on the raw cell, not on the literal, which setFloatingStr may
            // have altered. The flag only ever goes from true to false, so one empty cell out of
            // four is enough.
            complete = complete && !sheet.cell(columns[i], position).empty();
            point[i] = strToFloat(literal.c_str(), static_cast<int>(literal.size()));
            lineText += literal + ", ";
        }
        // Skips before anything is added to the text or given to clJump, so an incomplete position
        // leaves both untouched. The loop goes on to the next number.
        if (!complete) {
            continue;
        }
        lines += lineText + "},\n";
        // The live slot follows the number in the sheet, not the count of rows written: No.3 goes
        // to index 2 even when No.2 was left out.
        clJump::setLine(course, k - 1, {point[0], point[1], point[2], point[3]});
        std::string paramText = "  { ";
        // Only indexes 1 to 4 are filled and used. The first parameter is an int and goes to
        // `hold` instead, which keeps the loop index equal to the index in PARAMS.
        float values[5] = {};
        int hold = 0;
        for (int i = 0; i < 5; ++i) {
            const unsigned line = sheet.line(PARAMS[i], static_cast<unsigned>(entry));
            // A parameter has a single value, which stands in the same column as X1. `complete` is
            // still true here and now goes on to track the parameter cells.
            const std::string& cell = sheet.cell(columns[0], line);
            complete = complete && !cell.empty();
            const std::string text = i == 0 ? cell : sheet.literal(columns[0], line);
            if (i == 0) {
                strToInt<clDigit10>(&hold, text.c_str(), static_cast<int>(text.size()));
            } else {
                values[i] = strToFloat(text.c_str(), static_cast<int>(text.size()));
            }
            paramText += text + ", ";
        }
        // The jump line is already registered at this point, so an empty parameter cell withholds
        // just the parameter row and the setParam call.
        if (complete) {
            params += paramText + "},\n";
            clJump::setParam(course, k - 1, {hold, values[1], values[2], values[3], values[4]});
        }
    }
    return lines + "};\n" + params + "};\n\n\n";
}

}  // namespace

void l_Reset(const clCSVObject& csv)
{
    const clMakeSheet sheet(csv);
    const unsigned section = sheet.line("jump.dat");
    const unsigned columns[4] = {sheet.position("X1", section), sheet.position("Z1", section),
                                 sheet.position("X2", section), sheet.position("Z2", section)};
    // All course lines are found before any course is read, because a course's part ends where the
    // next one begins. The courses must therefore stand in the sheet in the order of COURSES: if a
    // later one stood higher up, its line would cut the current course's list short.
    unsigned courseLines[COURSE_NUM];
    for (int course = 0; course < COURSE_NUM; ++course) {
        courseLines[course] = sheet.line(COURSES[course], section);
    }
    const std::string rule(81, '/');
    std::string text =
        rule + "\n/**\n\t各コースのジャンプ情報 【HIGHWAY, YUKIYAMA, HONMACHI, WANGAN, FACTORY】\n*/\n" + rule + "\n\n";
    for (int course = 0; course < COURSE_NUM; ++course) {
        const int next = course + 1 < COURSE_NUM ? static_cast<int>(courseLines[course + 1]) : -1;
        text += CourseText(sheet, course, courseLines[course], next, columns);
    }
    Write("planner/jump.dat", text, true);
}

}  // namespace nsJump

namespace nsBurningTurn_h {

// Mixes three sources in one header: the switch and the camera and vibration values are fixed in
// this function, and the DEF_VAL lines between them come from the sheet. Changing the sheet leaves
// the fixed ones as they are.
void l_Reset(const clCSVObject& csv)
{
    const clMakeSheet sheet(csv);
    // The three ints carry a range, so a value outside it stops the run before the header is
    // written. DEF_BT_START_ACCEL has no live pointer and reaches just the file.
    const std::vector<stDefine> defines = {
        {"DEF_BT_FIRE_WAIT", INT, "おきている時の、ゲージ減少するまでのウェイト", &DEF_BT_FIRE_WAIT, nullptr,
         &nsBattleLimits::TUNING_WAIT},
        {"DEF_BT_DASH_WAIT", INT, "発動するまでのウェイト", &DEF_BT_DASH_WAIT, nullptr, &nsBattleLimits::TUNING_WAIT},
        {"DEF_BT_START_ACCEL", FLOAT, "バーニングターン開始条件のアクセル開度", nullptr, nullptr},
        {"DEF_BT_START_SPEED", FLOAT, "バーニングターン開始条件のスピード", nullptr, &DEF_BT_START_SPEED},
        {"DEF_BT_STOP_SPEED", FLOAT,
         "バーニングターン停止条件のスピード (注：DEF_BT_START_SPEED以上の数字を設定しない事！)", nullptr,
         &DEF_BT_STOP_SPEED},
        {"DEF_BT_POINT_MAX", INT, "バーニングターン・チャージ最大値", &DEF_BT_POINT_MAX, nullptr,
         &nsBattleLimits::TUNING_POINTS},
    };
    std::string text = Box("/* 全車共通バーニングターン動作設定                                            */") +
                       INCLUDE + "\n#define DEF_BT_ACTIVE\t\t(1)\t\t// バーニング・ターンを有効(0が無効,1が有効)\n\n";
    text += DefinesText(sheet, defines);
    text += "\n\n// バーニングターン時の最高カメラ距離\n";
    const std::pair<const char*, float> cameraValues[] = {
        {"DEF_BT_CAMERA_ZOOM_L1", 6.0f},    {"DEF_BT_CAMERA_ZOOM_L2", 7.0f},  {"DEF_BT_CAMERA_ZOOM_L3", 9.0f},
        {"DEF_BT_CAMERA_ZOOM_SPEED", 0.1f}, {"DEF_BT_VIBES_EYE_X", 0.2f},     {"DEF_BT_VIBES_EYE_Y", 0.2f},
        {"DEF_BT_VIBES_CENTER_X", 0.25f},   {"DEF_BT_VIBES_CENTER_Y", 0.35f},
    };
    for (const auto& [name, value] : cameraValues) {
        char printed[32];
        // %f gives six decimals, so 0.1f, slightly more than 0.1 once widened to double, prints as
        // 0.100000 before setFloatingStr works on it.
        std::snprintf(printed, sizeof(printed), "%f", static_cast<double>(value));
        std::string literal = printed;
        text += std::string("#define ") + name + "\t\t(" + setFloatingStr(&literal) + ")\n";
    }
    text += "#define DEF_BT_VIBES_TIME\t\t(90)\n\n";
    Write("planner/burningturn.h", text, false);
}

}  // namespace nsBurningTurn_h

namespace nsCorrent_h {

// A key with two null pointers is written to the header but sets nothing in the running game, as
// with DEF_CORRECT_WALLHIT_HANDLE. A comment text that ends in a line break leaves a blank line
// after its entry and so parts the groups in the written file.
void l_Reset(const clCSVObject& csv)
{
    WriteHeader(
        clMakeSheet(csv), "planner/correct.h",
        "/* 自車挙動の補正設定                                                          */",
        {
            {"DEF_CORRECT_WALLHIT_ACTIVE", INT, "壁との衝突を避ける補正：0で無効,1で有効", &DEF_CORRECT_WALLHIT_ACTIVE,
             nullptr},
            {"DEF_CORRECT_WALLHIT_LENGTH", FLOAT, "壁との衝突を避ける補正：補正を有効にする、壁までの距離", nullptr,
             &DEF_CORRECT_WALLHIT_LENGTH},
            {"DEF_CORRECT_WALLHIT_CANCEL", FLOAT,
             "壁との衝突を避ける修正：どれぐらいで、補正を無効にするか？ (0.0f - 3.0f)", nullptr,
             &DEF_CORRECT_WALLHIT_CANCEL},
            {"DEF_CORRECT_WALLHIT_HANDLE", FLOAT,
             "壁との衝突を避ける補正：コース内側に向けて、これ以上ハンドルが切れたら、補正を行わない (0.0f - 1.0f)",
             nullptr, nullptr},
            {"DEF_CORRECT_WALLHIT_HANDLE_NEAR", FLOAT,
             "壁との衝突を避ける補正：補正が効いてる状態で、さらに壁側にこれ以上きった時、"
             "DEF_CORRECT_WALLHIT_HANDLE_MAX で補正する",
             nullptr, &DEF_CORRECT_WALLHIT_HANDLE_NEAR},
            {"DEF_CORRECT_WALLHIT_HANDLE_MAX", FLOAT,
             "壁との衝突を避ける補正：DEF_CORRECT_WALLHIT_NEAR_MAX よりも、少ない値にする事！", nullptr, nullptr},
            {"DEF_CORRECT_WALLHIT_CENTER_POWER", FLOAT, "壁との衝突を避ける補正：正面からの衝突時に、避ける力", nullptr,
             nullptr},
            {"DEF_CORRECT_WALLHIT_CENTER_MAX", FLOAT, "壁との衝突を避ける補正：正面からの衝突時に、最大値", nullptr,
             nullptr},
            {"DEF_CORRECT_WALLHIT_NEAR_POWER", FLOAT, "壁との衝突を避ける補正：壁に近づいている時の、避ける力", nullptr,
             &DEF_CORRECT_WALLHIT_NEAR_POWER},
            {"DEF_CORRECT_WALLHIT_NEAR_MAX", FLOAT, "壁との衝突を避ける補正：壁に近づいている時の、最大値\n", nullptr,
             &DEF_CORRECT_WALLHIT_NEAR_MAX},
            {"DEF_CORRECT_CPULL_ACTIVE", INT,
             "センターラインに引き寄せる補正：0で無効,1で有効 (注:cl_*.datに起動センター番号を登録)",
             &DEF_CORRECT_CPULL_ACTIVE, nullptr},
            {"DEF_CORRECT_CPULL_SPEED", FLOAT, "センターラインに引き寄せる補正：これ以上の速度は、最大値と同じにする",
             nullptr, &DEF_CORRECT_CPULL_SPEED},
            {"DEF_CORRECT_CPULL_POWER", FLOAT, "センターラインに引き寄せる補正：強さ(0で無効)", nullptr,
             &DEF_CORRECT_CPULL_POWER},
        },
        false);
}

}  // namespace nsCorrent_h

namespace nsDrift_h {

// Only the steering switch has a live value. The three floats take effect through the written
// header alone, yet a missing line for one of them stops the run like any other.
void l_Reset(const clCSVObject& csv)
{
    WriteHeader(clMakeSheet(csv), "planner/drift.h",
                "/* ドリフト動作設定                                                            */",
                {
                    {"DEF_DRIFT_SC_HANDLE_ACTIVE", INT, "カーブ時のステアリング抵抗 (0で無効,1で有効)\n",
                     &DEF_DRIFT_SC_HANDLE_ACTIVE, nullptr},
                    {"DEF_DRIFT_ANGLE_SPEED", FLOAT, "角度依存：ドリフトの変化速度", nullptr, nullptr},
                    {"DEF_DRIFT_WAIT_ADD", FLOAT, "時間依存：ドリフトの待ち時間の加算", nullptr, nullptr},
                    {"DEF_DRIFT_WAIT_MAX", FLOAT, "時間依存：ドリフトの待ち時間", nullptr, nullptr},
                },
                false);
}

}  // namespace nsDrift_h

namespace nsJump_h {

// The entries with an empty comment, or just a line break, continue the group opened by the entry
// above them. The three wheelie keys have no live value here and go to the file only.
void l_Reset(const clCSVObject& csv)
{
    WriteHeader(
        clMakeSheet(csv), "planner/jump.h",
        "/* ジャンプ設定                                                                */",
        {
            {"DEF_JUMP_SPEED", FLOAT, "ジャンプを有効にする速度\n", nullptr, &DEF_JUMP_SPEED},
            {"DEF_JUMP_CAMERA_LENGTH", INT, "カメラの距離：0で無効,1で有効", &DEF_JUMP_CAMERA_LENGTH, nullptr},
            {"DEF_JUMP_CLENG", FLOAT, "カメラの距離：どれだけ離れるか？", nullptr, &DEF_JUMP_CLENG},
            {"DEF_JUMP_CLENG_UP", FLOAT, "カメラの距離：離れる速度", nullptr, &DEF_JUMP_CLENG_UP},
            {"DEF_JUMP_CLENG_DOWN", FLOAT, "カメラの距離：戻る速度\n", nullptr, &DEF_JUMP_CLENG_DOWN},
            {"DEF_JUMP_CAMERA_SHAPED", INT, "カメラの着地ブレ：0で無効,1で有効", &DEF_JUMP_CAMERA_SHAPED, nullptr},
            {"DEF_JUMP_CSHA", FLOAT, "カメラの着地ブレ：ジャンプの高さをこれで掛けて、ブレ量を調整", nullptr,
             &DEF_JUMP_CSHA},
            {"DEF_JUMP_CSHA_UP", FLOAT, "カメラの着地ブレ：ジャンプ中、カメラ位置を少しあげておく\n", nullptr,
             &DEF_JUMP_CSHA_UP},
            {"DEF_JUMP_UP_SPEED", FLOAT, "ジャンプ開始：フロント・アップ", nullptr, &DEF_JUMP_UP_SPEED},
            {"DEF_JUMP_UP_SPEED_MIN", FLOAT, "", nullptr, &DEF_JUMP_UP_SPEED_MIN},
            {"DEF_JUMP_UP_SPEED_DELETE", FLOAT, "\n", nullptr, &DEF_JUMP_UP_SPEED_DELETE},
            {"DEF_WHEELIE_ANGLE_J", FLOAT, "ジャンプ中のウイリー角度", nullptr, nullptr},
            {"DEF_WHEELIE_DOWN_SPEED_MIN_J", FLOAT, "ジャンプ終了", nullptr, nullptr},
            {"DEF_WHEELIE_DOWN_SPEED_DELETE_J", FLOAT, "\n", nullptr, nullptr},
            {"DEF_JUMP_HANDLE", FLOAT, "ジャンプ中、あまり曲がらないようにする(数値が大きいほど曲がりにくくなる)",
             nullptr, &DEF_JUMP_HANDLE},
        },
        false);
}

}  // namespace nsJump_h

namespace nsWheelie_dat {

// Here each bike kind has a column and each parameter a line, the other way round from the brake
// table, so the column is found once per bike and the line once per key.
void l_Reset(const clCSVObject& csv)
{
    const clMakeSheet sheet(csv);
    // Same order as wheelie_data, since the index links the two. The first text is the sheet's
    // column name, the second just a label in the written comment.
    const nsSeqTestUtil::stNamed bikes[] = {{"naked", "Naked"},
                                            {"sports", "Sports"},
                                            {"scooter", "Scooter"},
                                            {"american", "American"},
                                            {"motard", "Motard"}};
    std::string text = Box("/* 全車種共通ウイリー動作設定                                                  */") +
                       INCLUDE + "\nstWheelieData wheelie_data[] = {\n";
    for (std::size_t b = 0; b < wheelie_data.size(); ++b) {
        const unsigned column = sheet.position(bikes[b].name);
        text += std::string("\t{   // ") + bikes[b].label + "\n";
        // WHEELIE_KEYS pairs a sheet key with a pointer to the member it fills, so the live value
        // always lands in the named member. The written row is positional, so the order of the
        // pairs must also be the member order of the struct that the file initialises.
        for (const auto& [key, field] : WHEELIE_KEYS) {
            const unsigned line = sheet.line(key);
            text += "\t\t" + sheet.literal(column, line) + ",\n";
            wheelie_data[b].*field = sheet.number(column, line);
        }
        text += "\t},\n";
    }
    Write("planner/wheelie.dat", text + "};\n", false);
}

}  // namespace nsWheelie_dat

namespace nsWipe_h {

// All four values are live as well as written. Unlike the other DEF_VAL headers, this one passes
// true, so a failed write is named on standard output instead of in the log.
void l_Reset(const clCSVObject& csv)
{
    WriteHeader(clMakeSheet(csv), "planner/wipe.h",
                "/* 全車共通転倒動作設定                                                        */",
                {
                    {"DEF_WIPE_ALPHA", FLOAT, "復帰時の半透明値 (0.0f - 1.0f)", nullptr, &DEF_WIPE_ALPHA},
                    {"DEF_WIPE_FLASH_TIME", INT, "復帰時の点滅感覚 (フレーム数)", &DEF_WIPE_FLASH_TIME, nullptr},
                    {"DEF_WIPE_WIPE_TIME", INT, "転倒モーション時間", &DEF_WIPE_WIPE_TIME, nullptr},
                    {"DEF_WIPE_MUTEKI_TIME", INT, "転倒からの無敵時間", &DEF_WIPE_MUTEKI_TIME, nullptr},
                },
                true);
}

}  // namespace nsWipe_h

// Opens the sheet once and shares it read-only among the nine writers. If it does not open, the
// function returns before any file or live value is touched. The writers do not undo each other's
// work: a key missing for wipe.h stops the run after the other eight have already run.
void l_Reset()
{
    const clCSVObject sheet(SHEET);
    if (!sheet.isOpen()) {
        std::printf("can't open file : %s\n", SHEET);
        std::fflush(stdout);
        return;
    }
    nsBrake::l_Reset(sheet);
    nsCorrect::l_Reset(sheet);
    nsJump::l_Reset(sheet);
    nsBurningTurn_h::l_Reset(sheet);
    nsCorrent_h::l_Reset(sheet);
    nsDrift_h::l_Reset(sheet);
    nsJump_h::l_Reset(sheet);
    nsWheelie_dat::l_Reset(sheet);
    nsWipe_h::l_Reset(sheet);
}

}  // namespace nsMakeStatus
