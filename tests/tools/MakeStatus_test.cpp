#include "tools/MakeStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "race/PlayerCarTuning.h"
#include "race/clBikeModel.h"
#include "race/clBurningTurn.h"
#include "race/clJump.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/LiveTables.h"

namespace {

const std::string BOX_RULE = "/*" + std::string(77, '=') + "*/\n";

using nsDesignSheetWriter::stJumpCells;

stJumpCells Jump(int number, const std::string& x1)
{
    return {number, {x1, "2", "3", "4"}, {"20", "0", "-0.5", "0.25", "5"}};
}

// The converter's make-status step in a fresh working folder, the live tables put back
// afterwards.
class MakeStatusTest : public testing::Test {
protected:
    void SetUp() override { nsDesignSheetWriter::MakeOutputFolders(work.path()); }

    // Each sheet of one burning-turn cell in a run of its own: a sheet taken rewrites the
    // burning-turn header with the value the game takes, which the live value holds; one
    // stopped names the sheet and the key after `stop`, and the header keeps its old text.
    struct stBurningCase {
        const char* key;
        const char* cell;
        const int* live;
        int taken;  // the value taken, -1 none
        const char* stop = "out of range : ";
    };
    void expectTakenOrStopped(const std::vector<stBurningCase>& cases)
    {
        for (const stBurningCase& c : cases) {
            const std::string at = std::string(c.key) + " " + c.cell;
            nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {{c.key, c.cell}}, {});
            std::ofstream("planner/burningturn.h") << "old\n";
            const stChildRun run = RunInChild([] { nsMakeStatus::l_Reset(); });
            if (c.taken >= 0) {
                EXPECT_EQ(run.status, 0) << at;
                EXPECT_EQ(run.output, "") << at;
                EXPECT_NE(FileText("planner/burningturn.h")
                              .find(std::string("DEF_VAL(int, ") + c.key + ", " + std::to_string(c.taken) + ");"),
                          std::string::npos)
                    << at;
                nsMakeStatus::l_Reset();
                EXPECT_EQ(*c.live, c.taken) << at;
            } else {
                EXPECT_EQ(run.status, 1) << at;
                EXPECT_EQ(run.output,
                          std::string(c.stop) + "data/excel/bike_status/bike_status_make.csv " + c.key + "\n")
                    << at;
                EXPECT_EQ(FileText("planner/burningturn.h"), "old\n") << at;
            }
        }
    }

    LiveTables tables;
    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// A header's value lines take the "def_param" cell of each key: floats as literals, ints
// through a float in six digits; the live values take the cells' numbers.
TEST_F(MakeStatusTest, HeadersWriteTheirValuesAndSetTheLiveOnes)
{
    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(),
                                              {{"DEF_WIPE_ALPHA", "0.5"},
                                               {"DEF_WIPE_FLASH_TIME", "30"},
                                               {"DEF_WIPE_WIPE_TIME", ""},
                                               {"DEF_WIPE_MUTEKI_TIME", "1234567"},
                                               {"DEF_BT_START_SPEED", "120"},
                                               {"DEF_JUMP_UP_SPEED_MIN", "0.25f"}},
                                              {});
    nsMakeStatus::l_Reset();

    EXPECT_EQ(FileText("planner/wipe.h"),
              BOX_RULE + "/* 全車共通転倒動作設定                                                        */\n" +
                  BOX_RULE +
                  "#include \"make_status_define.hpp\"\n\n"
                  "DEF_VAL(float, DEF_WIPE_ALPHA, 0.5f);\t\t// 復帰時の半透明値 (0.0f - 1.0f)\n"
                  "DEF_VAL(int, DEF_WIPE_FLASH_TIME, 30);\t\t// 復帰時の点滅感覚 (フレーム数)\n"
                  "DEF_VAL(int, DEF_WIPE_WIPE_TIME, 0);\t\t// 転倒モーション時間\n"
                  "DEF_VAL(int, DEF_WIPE_MUTEKI_TIME, 1.23457e+06);\t\t// 転倒からの無敵時間\n");
    EXPECT_EQ(DEF_WIPE_ALPHA, 0.5f);
    EXPECT_EQ(DEF_WIPE_FLASH_TIME, 30);
    EXPECT_EQ(DEF_WIPE_MUTEKI_TIME, 1234567);
    EXPECT_EQ(DEF_BT_START_SPEED, 120.0f);
    EXPECT_EQ(DEF_JUMP_UP_SPEED_MIN, 0.25f);

    const std::string drift = FileText("planner/drift.h");
    EXPECT_NE(
        drift.find("DEF_VAL(int, DEF_DRIFT_SC_HANDLE_ACTIVE, 1);\t\t// カーブ時のステアリング抵抗 (0で無効,1で有効)\n\n"
                   "DEF_VAL(float, DEF_DRIFT_ANGLE_SPEED, 1.0f);\t\t// 角度依存：ドリフトの変化速度\n"),
        std::string::npos);
    const std::string jump = FileText("planner/jump.h");
    EXPECT_NE(
        jump.find("DEF_VAL(float, DEF_JUMP_UP_SPEED_MIN, 0.25f);\t\t// \nDEF_VAL(float, DEF_JUMP_UP_SPEED_DELETE, "
                  "1.0f);\t\t// \n\n"),
        std::string::npos);

    const std::string burning = FileText("planner/burningturn.h");
    EXPECT_NE(burning.find("#include \"make_status_define.hpp\"\n\n#define DEF_BT_ACTIVE\t\t(1)\t\t// "
                           "バーニング・ターンを有効(0が無効,1が有効)\n\nDEF_VAL(int, DEF_BT_FIRE_WAIT, 1);"),
              std::string::npos);
    const std::string tail =
        "\n\n// バーニングターン時の最高カメラ距離\n"
        "#define DEF_BT_CAMERA_ZOOM_L1\t\t(6.000000f)\n"
        "#define DEF_BT_CAMERA_ZOOM_L2\t\t(7.000000f)\n"
        "#define DEF_BT_CAMERA_ZOOM_L3\t\t(9.000000f)\n"
        "#define DEF_BT_CAMERA_ZOOM_SPEED\t\t(0.100000f)\n"
        "#define DEF_BT_VIBES_EYE_X\t\t(0.200000f)\n"
        "#define DEF_BT_VIBES_EYE_Y\t\t(0.200000f)\n"
        "#define DEF_BT_VIBES_CENTER_X\t\t(0.250000f)\n"
        "#define DEF_BT_VIBES_CENTER_Y\t\t(0.350000f)\n"
        "#define DEF_BT_VIBES_TIME\t\t(90)\n\n";
    ASSERT_GT(burning.size(), tail.size());
    EXPECT_EQ(burning.substr(burning.size() - tail.size()), tail);
}

// An int cell too large for single precision to keep below 2^31 stays at the largest int
// in the live value (no int holds 2^31); the rest of the range is the truncated float.
TEST_F(MakeStatusTest, TheLargestIntCellsStayWithinTheIntRange)
{
    const struct {
        const char* cell;
        const char* written;
        int live;
    } cases[] = {
        {"2147483647", "2.14748e+09", std::numeric_limits<int>::max()},
        {"2147483584", "2.14748e+09", std::numeric_limits<int>::max()},
        {"2147483583", "2.14748e+09", 2147483520},
        {"-2147483648", "-2.14748e+09", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {{"DEF_WIPE_FLASH_TIME", c.cell}}, {});
        nsMakeStatus::l_Reset();
        EXPECT_NE(FileText("planner/wipe.h").find(std::string("DEF_VAL(int, DEF_WIPE_FLASH_TIME, ") + c.written + ");"),
                  std::string::npos)
            << c.cell;
        EXPECT_EQ(DEF_WIPE_FLASH_TIME, c.live) << c.cell;
    }
}

// The brake drag, the centre-line help and the wheelie take their sections' cells into
// their files and their live tables.
TEST_F(MakeStatusTest, TablesWriteTheirSectionsAndSetTheLiveOnes)
{
    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(),
                                              {{"handle_brake_ss.accel_on", "0.5"},
                                               {"handle_brake_ss.accel_off", "2"},
                                               {"yukiyama.old", "3"},
                                               {"yukiyama.max", "0.25"},
                                               {"motard.wheelie-angle", "40"}},
                                              {});
    nsMakeStatus::l_Reset();

    EXPECT_NE(FileText("planner/brake.dat")
                  .find("\nfloat handle_brake[][2] = {\n  { 1.0f, 1.0f },\t\t// ネイキッド (幅,基準値)\n"
                        "  { 0.5f, 2.0f },\t\t// スーパー・スポーツ\n"),
              std::string::npos);
    EXPECT_EQ(handle_brake[1].accel_on, 0.5f);
    EXPECT_EQ(handle_brake[1].accel_off, 2.0f);

    const std::string correct = FileText("planner/correct.dat");
    EXPECT_NE(correct.find("};\n\n\nstCenterHandle ch_yukiyama = {\n"
                           "  1.0f,\t\t// これ以上、ハンドルが切れていた場合、補正を有効にする\n"
                           "  3,\t\t// 何個前のセンター・ラインを、参照するか？ (0 - 30)\n"),
              std::string::npos);
    EXPECT_NE(correct.find("  0.25f,\t\t// 補正の最大値\n};\n\n\nstCenterHandle ch_honmachi"), std::string::npos);
    EXPECT_EQ(ch_list[1].old, 3);
    EXPECT_EQ(ch_list[1].max, 0.25f);

    const std::string wheelie = FileText("planner/wheelie.dat");
    EXPECT_NE(wheelie.find("\t},\n\t{   // Motard\n\t\t1.0f,\n\t\t1.0f,\n\t\t1.0f,\n\t\t40.0f,\n"), std::string::npos);
    EXPECT_EQ(wheelie_data[4].angle, 40.0f);
    EXPECT_EQ(wheelie_data[3].angle, 1.0f);
}

// A course's jumps run from "No.1" while the numbers go on within its part: an entry with
// an empty position cell is left out, one with an empty parameter keeps only its line;
// a jump the course was not built with is written but not stored.
TEST_F(MakeStatusTest, JumpsFollowTheirNumbers)
{
    stJumpCells noDownMax = Jump(2, "12");
    noDownMax.params[4] = "";
    stJumpCells noZ2 = Jump(1, "11");
    noZ2.position[3] = "";
    nsDesignSheetWriter::WriteMakeStatusSheet(
        work.path(), {},
        {{Jump(1, "1"), Jump(3, "3")}, {noZ2, noDownMax}, {}, {}, {Jump(1, "41"), Jump(2, "42"), Jump(3, "43")}});
    stLineSegment secondBefore{};
    stJumpParam param{};
    ASSERT_TRUE(clJump::getJump(0, 1, &secondBefore, &param));
    nsMakeStatus::l_Reset();

    const std::string text = FileText("planner/jump.dat");
    const std::string rule(81, '/');
    EXPECT_EQ(text.substr(0, rule.size() * 2 + 90),
              (rule + "\n/**\n\t各コースのジャンプ情報 【HIGHWAY, YUKIYAMA, HONMACHI, WANGAN, FACTORY】\n*/\n" + rule +
               "\n\n")
                  .substr(0, rule.size() * 2 + 90));
    EXPECT_NE(text.find("stJumpLine jump_highway[] = {\n  { 1.0f, 2.0f, 3.0f, 4.0f, },\n};\n"
                        "stJumpParam param_highway[] = {\n  { 20, 0.0f, -0.5f, 0.25f, 5.0f, },\n};\n\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("stJumpLine jump_yukiyama[] = {\n  { 12.0f, 2.0f, 3.0f, 4.0f, },\n};\n"
                        "stJumpParam param_yukiyama[] = {\n};\n\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("stJumpLine jump_honmachi[] = {\n};\nstJumpParam param_honmachi[] = {\n};\n\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("  { 43.0f, 2.0f, 3.0f, 4.0f, },\n};\n"), std::string::npos);

    stLineSegment line{};
    ASSERT_TRUE(clJump::getJump(0, 0, &line, &param));
    EXPECT_EQ(line.x1, 1.0f);
    EXPECT_EQ(line.z2, 4.0f);
    EXPECT_EQ(param.riseFrames, 20);
    EXPECT_EQ(param.riseAdd, -0.5f);
    EXPECT_EQ(param.limit, 5.0f);
    ASSERT_TRUE(clJump::getJump(0, 1, &line, &param));
    EXPECT_EQ(line.x1, secondBefore.x1) << "No.2 is missing, so No.3 is not read";
    ASSERT_TRUE(clJump::getJump(4, 1, &line, &param));
    EXPECT_EQ(line.x1, 42.0f);
    EXPECT_FALSE(clJump::getJump(4, 2, &line, &param));
}

// Without the sheet nothing is written and no live value changes; the outputs of a run
// are the same bytes run after run.
TEST_F(MakeStatusTest, NoSheetChangesNothingAndRunsRepeat)
{
    for (const std::string& path : nsDesignSheetWriter::MakeStatusPaths()) {
        std::ofstream(path) << "old\n";
    }
    const float alpha = DEF_WIPE_ALPHA;
    const stChildRun run = RunInChild([] { nsMakeStatus::l_Reset(); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "can't open file : data/excel/bike_status/bike_status_make.csv\n");
    nsMakeStatus::l_Reset();
    for (const std::string& path : nsDesignSheetWriter::MakeStatusPaths()) {
        EXPECT_EQ(FileText(path), "old\n") << path;
    }
    EXPECT_EQ(DEF_WIPE_ALPHA, alpha);

    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {{"DEF_JUMP_SPEED", "1e-05"}}, {{Jump(1, "1")}});
    nsMakeStatus::l_Reset();
    std::vector<std::string> first;
    for (const std::string& path : nsDesignSheetWriter::MakeStatusPaths()) {
        first.push_back(FileText(path));
    }
    nsMakeStatus::l_Reset();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i], "old\n") << i;
        EXPECT_EQ(FileText(nsDesignSheetWriter::MakeStatusPaths()[i]), first[i]) << i;
    }
    EXPECT_NE(first[6].find("DEF_VAL(float, DEF_JUMP_SPEED, 1e-05f);"), std::string::npos);
}

// A name the sheet lacks stops the program with it, the files before it written, the
// rest untouched; without the planner folder every writer names its file (three as they
// always did, the six that tell no success in the log) and the live values change all
// the same.
TEST_F(MakeStatusTest, MissingNamesStopAndUnwritableFilesAreNamed)
{
    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {}, {});
    std::string sheet = FileText("data/excel/bike_status/bike_status_make.csv");
    sheet.replace(sheet.find("jump.dat"), 8, "jumps");
    std::ofstream("data/excel/bike_status/bike_status_make.csv") << sheet;
    for (const std::string& path : nsDesignSheetWriter::MakeStatusPaths()) {
        std::ofstream(path) << "old\n";
    }
    const stChildRun stop = RunInChild([] { nsMakeStatus::l_Reset(); });
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.output, "nothing parameter : jump.dat\n");
    EXPECT_NE(FileText("planner/correct.dat"), "old\n");
    EXPECT_EQ(FileText("planner/jump.dat"), "old\n");
    EXPECT_EQ(FileText("planner/wipe.h"), "old\n");

    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {{"DEF_WIPE_ALPHA", "0.75"}}, {});
    std::filesystem::remove_all("planner");
    const stChildRun run = RunInChild([] { nsMakeStatus::l_Reset(); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "nsMakeStatus - could not write planner/brake.dat\n"
              "can't open file : planner/correct.dat\ncan't open file : planner/jump.dat\n"
              "nsMakeStatus - could not write planner/burningturn.h\n"
              "nsMakeStatus - could not write planner/correct.h\n"
              "nsMakeStatus - could not write planner/drift.h\n"
              "nsMakeStatus - could not write planner/jump.h\n"
              "nsMakeStatus - could not write planner/wheelie.dat\n"
              "can't open file : planner/wipe.h\n");
    testing::internal::CaptureStdout();
    nsMakeStatus::l_Reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(DEF_WIPE_ALPHA, 0.75f);
    EXPECT_FALSE(std::filesystem::exists("planner"));
}

// The burning turn's waits and charge maximum lie within what a linked battle's records
// carry (waits up to 255 frames, charges up to 2047), and a peer refuses a record beyond:
// a sheet beyond stops the run with the sheet and the key, the burning-turn header
// keeping its old text; a sheet at the bounds is taken.
TEST_F(MakeStatusTest, ABurningTurnValueTheBattleRecordsCannotCarryStopsTheRun)
{
    expectTakenOrStopped({
        {"DEF_BT_FIRE_WAIT", "255", &DEF_BT_FIRE_WAIT, 255},
        {"DEF_BT_FIRE_WAIT", "256", &DEF_BT_FIRE_WAIT, -1},
        {"DEF_BT_DASH_WAIT", "0", &DEF_BT_DASH_WAIT, 0},
        {"DEF_BT_DASH_WAIT", "-1", &DEF_BT_DASH_WAIT, -1},
        {"DEF_BT_POINT_MAX", "2047", &DEF_BT_POINT_MAX, 2047},
        {"DEF_BT_POINT_MAX", "2048", &DEF_BT_POINT_MAX, -1},
    });
}

// A burning-turn cell is checked as the game takes the header's int: the cell's decimal
// or floating constant truncated, its whole part never wrapped into an int, so 2^32 + 255
// is refused rather than read as 255, an exponent is taken (2.55e2 is 255 frames) and so
// is a fraction at either bound. A value past the largest float is out of range, and a
// cell that makes no number ("12abc", "inf", "nan", an empty one) stops the run as not a
// number.
TEST_F(MakeStatusTest, ABurningTurnCellIsCheckedAsTheHeadersConstantCarriesIt)
{
    expectTakenOrStopped({
        {"DEF_BT_FIRE_WAIT", "2.55e2", &DEF_BT_FIRE_WAIT, 255},
        {"DEF_BT_FIRE_WAIT", "255.9", &DEF_BT_FIRE_WAIT, 255},
        {"DEF_BT_DASH_WAIT", "-0.5", &DEF_BT_DASH_WAIT, 0},
        {"DEF_BT_POINT_MAX", "2.047e3", &DEF_BT_POINT_MAX, 2047},
        {"DEF_BT_FIRE_WAIT", "4294967551", &DEF_BT_FIRE_WAIT, -1},
        {"DEF_BT_POINT_MAX", "4294967295", &DEF_BT_POINT_MAX, -1},
        {"DEF_BT_DASH_WAIT", "1e39", &DEF_BT_DASH_WAIT, -1},
        {"DEF_BT_POINT_MAX", "-1e39", &DEF_BT_POINT_MAX, -1},
        {"DEF_BT_POINT_MAX", "12abc", &DEF_BT_POINT_MAX, -1, "not a number : "},
        {"DEF_BT_FIRE_WAIT", "inf", &DEF_BT_FIRE_WAIT, -1, "not a number : "},
        {"DEF_BT_DASH_WAIT", "nan", &DEF_BT_DASH_WAIT, -1, "not a number : "},
        {"DEF_BT_POINT_MAX", "", &DEF_BT_POINT_MAX, -1, "not a number : "},
    });
}

// Each of the six outputs that tell no success names its file when it cannot be written
// (a folder stands at its path), and the run goes on to write every other.
TEST_F(MakeStatusTest, AQuietOutputThatCannotBeWrittenIsNamed)
{
    nsDesignSheetWriter::WriteMakeStatusSheet(work.path(), {}, {});
    const std::vector<std::string> paths = nsDesignSheetWriter::MakeStatusPaths();
    for (const char* quiet : {"planner/brake.dat", "planner/burningturn.h", "planner/correct.h", "planner/drift.h",
                              "planner/jump.h", "planner/wheelie.dat"}) {
        for (const std::string& path : paths) {
            std::filesystem::remove_all(path);
        }
        std::filesystem::create_directory(quiet);
        const stChildRun run = RunInChild([] { nsMakeStatus::l_Reset(); });
        EXPECT_EQ(run.status, 0) << quiet;
        EXPECT_EQ(run.output, std::string("nsMakeStatus - could not write ") + quiet + "\n");
        EXPECT_TRUE(std::filesystem::is_empty(quiet)) << quiet;
        for (const std::string& path : paths) {
            EXPECT_TRUE(path == quiet || std::filesystem::is_regular_file(path)) << quiet << ": " << path;
        }
    }
}

}  // namespace
