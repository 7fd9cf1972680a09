#include "tools/PlayerStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/LiveTables.h"

namespace {

constexpr int WANGAN = 3;
constexpr int SS = 1;

std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The converter run in a fresh working folder with its output folders, the live course
// records put back afterwards.
class PlayerStatusTest : public testing::Test {
protected:
    void SetUp() override { nsDesignSheetWriter::MakeOutputFolders(work.path()); }

    _st_car_status_& record(int course, int bike) const
    {
        return *nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)];
    }

    // Each sheet of one cell in a run of its own: a sheet taken rewrites the course bike's
    // file; one stopped names the sheet, the course bike and the label after `stop`, and
    // the file keeps its old text.
    struct stRangeCase {
        const char* label;
        std::string cell;
        bool taken;
        const char* stop = "out of range : ";
    };
    void expectTakenOrStopped(const std::vector<stRangeCase>& cases)
    {
        const std::string path = nsDesignSheetWriter::BikeParamPath("highway", "nk");
        for (const stRangeCase& c : cases) {
            const std::string at = c.label + (" " + c.cell);
            nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{c.label, c.cell}});
            std::ofstream(path) << "old\n";
            const stChildRun run = RunInChild([] { nsPlayerStatus::l_Reset(); });
            EXPECT_EQ(run.status, c.taken ? 0 : 1) << at;
            if (c.taken) {
                EXPECT_EQ(run.output, "") << at;
                EXPECT_NE(FileText(path), "old\n") << at;
            } else {
                EXPECT_EQ(run.output,
                          std::string(c.stop) + "data/excel/bike_status/bike_status.csv nk_highway " + c.label + "\n")
                    << at;
                EXPECT_EQ(FileText(path), "old\n") << at;
            }
        }
    }

    LiveTables tables;
    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// A float cell is stored and written as a float constant; an int cell is stored
// truncated and written as it stands, straight after the comment mark; a field the
// sheet lacks keeps its value and is written from it. A bounded field stores the value of
// its constant in the file, its whole part never wrapped into an int (2^32 is not 0) and
// an exponent taken (1e3 is 1000).
TEST_F(PlayerStatusTest, SheetCellsReachTheRecordAndTheFile)
{
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "2"},
                                                            {"bt_level", "3.7"},
                                                            {"hitData.weight", "120"},
                                                            {"hitData.engineResist[HIT_PART_FRONT]", "4294967296"},
                                                            {"hitData.engineResist[HIT_PART_SIDE]", "1e3"},
                                                            {"hitData.engineBoostResist[HIT_PART_REAR]", "0.25"}});
    record(WANGAN, SS).draw_x_ang = 0.85f;
    nsPlayerStatus::l_Reset();

    const _st_car_status_& bike = record(WANGAN, SS);
    EXPECT_EQ(bike.handle_angle, 2.0f);
    EXPECT_EQ(bike.bt_level, 3);
    EXPECT_EQ(bike.hitData.weight, 120.0f);
    EXPECT_EQ(bike.hitData.engineResist[0], 4294967296.0f);
    EXPECT_EQ(bike.hitData.engineResist[1], 1000.0f);
    EXPECT_EQ(bike.hitData.engineBoostResist[2], 0.25f);
    EXPECT_EQ(bike.bt_max, tables.before(WANGAN, SS).bt_max);

    const std::vector<std::string> lines = TextLines(FileText(nsDesignSheetWriter::BikeParamPath("wangan", "ss")));
    ASSERT_EQ(lines.size(), 106u);
    EXPECT_EQ(lines[0], "\t2.0f,\t\t\t// ハンドルの切れ具合 (1.0f がデフォルト)");
    EXPECT_EQ(lines[1], "\t0.850000f,\t\t\t// 表示バイク：Ｘ軸回転角度 (マイナスで、前輪があがる)");
    EXPECT_EQ(lines[9], "\t3.7,\t\t\t//バーニングターン レベル数 設定");
    EXPECT_EQ(lines[10], "\t" + std::to_string(bike.bt_max) + ",\t\t\t// バーニングターン チャージ最大値");
    EXPECT_EQ(lines[85], "\t{\t// 当たり判定データ");
    EXPECT_EQ(lines[86], "\t\t{");
    const stVector3& corner = bike.hitData.corner[0];
    EXPECT_EQ(lines[87], "\t\t\t{" + Printed("%g", corner.x) + ", " + Printed("%g", corner.y) + ", " +
                             Printed("%g", corner.z) + "},");
    EXPECT_EQ(lines[91], "\t\t},");
    EXPECT_EQ(lines[92], "\t\t" + Printed("%g", bike.hitData.height) + ",");
    EXPECT_EQ(lines[93], "\t\t120.0f,\t\t\t// 当たりの重さ");
    EXPECT_EQ(lines[94], "\t\t" + Printed("%ff", bike.hitData.impact) + ",\t\t\t// 当たった際の衝突力の影響");
    EXPECT_EQ(lines[95], "\t\t{\t// 当たった際の速度減少係数テーブル");
    EXPECT_EQ(lines[100], "\t\t{\t// 当たった際の速度減少係数テーブル（ブースト時）");
    EXPECT_EQ(lines[103], "\t\t\t0.25f,\t\t\t// 後方");
    EXPECT_EQ(lines[104], "\t\t},");
    EXPECT_EQ(lines[105], "\t},");
}

// The fields without a label, the corners, the height and the impact keep their
// compiled values whatever the sheet holds; every labelled field takes the sheet's.
TEST_F(PlayerStatusTest, UnlabelledFieldsNeverChange)
{
    nsDesignSheetWriter::tLabelCells cells;
    for (const char* label : {"handle_angle",
                              "bt_level",
                              "point_down",
                              "brake",
                              "max_speed3",
                              "easter_gear_battle",
                              "hitData.weight",
                              "hitData.engineResist[HIT_PART_FRONT]",
                              "hitData.engineBoostResist[HIT_PART_SIDE]",
                              "wallSpeedRate",
                              "steerPlay",
                              "drawHandleAngle",
                              "rollLimitWait",
                              "centerLineAssist",
                              "cameraZOffset",
                              "tire_radius_front",
                              "tire_radius_rear",
                              "hitMoveFront",
                              "hitMoveSide",
                              "height",
                              "spdResist",
                              "impact"}) {
        // The levels a bike fires are 1 to 3: a sheet beyond is refused.
        cells.emplace_back(label, std::string(label) == "bt_level" ? "3" : "7");
    }
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), cells);
    nsPlayerStatus::l_Reset();

    for (int i = 0; i < nsCarData::COURSE_NUM * nsCarData::BIKE_NUM; ++i) {
        const _st_car_status_& now = *nsCarData::CarStatusCarDataList[static_cast<std::size_t>(i)];
        const _st_car_status_& was = tables.before(i / nsCarData::BIKE_NUM, i % nsCarData::BIKE_NUM);
        EXPECT_EQ(now.handle_angle, 7.0f);
        EXPECT_EQ(now.easter_gear_battle, 7);
        EXPECT_EQ(now.hitData.engineBoostResist[1], 7.0f);
        for (float kept : {now.hitMoveFront - was.hitMoveFront, now.hitMoveSide - was.hitMoveSide,
                           now.wallSpeedRate - was.wallSpeedRate, now.steerPlay - was.steerPlay,
                           now.drawHandleAngle - was.drawHandleAngle, now.rollLimitWait - was.rollLimitWait,
                           now.centerLineAssist - was.centerLineAssist, now.cameraZOffset - was.cameraZOffset,
                           now.tire_radius_front - was.tire_radius_front, now.tire_radius_rear - was.tire_radius_rear,
                           now.hitData.height - was.hitData.height, now.hitData.impact - was.hitData.impact,
                           now.hitData.corner[3].z - was.hitData.corner[3].z}) {
            EXPECT_EQ(kept, 0.0f) << "record " << i;
        }
    }
}

// Unchanged sheets give byte-identical files; a course folder that does not exist gets
// no file while its records still take the sheet's values.
TEST_F(PlayerStatusTest, RunsRepeatAndSkipMissingFolders)
{
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "1.5"}, {"crash_catena_max1", "12"}});
    std::filesystem::remove_all(work.path() / "planner/bike/factory");
    nsPlayerStatus::l_Reset();
    const std::string first = FileText(nsDesignSheetWriter::BikeParamPath("highway", "nk"));
    nsPlayerStatus::l_Reset();
    EXPECT_EQ(FileText(nsDesignSheetWriter::BikeParamPath("highway", "nk")), first);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(std::filesystem::exists(work.path() / "planner/bike/factory"));
    EXPECT_EQ(record(4, 4).handle_angle, 1.5f);
    EXPECT_EQ(record(4, 4).crash_catena_max1, 12);
}

// A sheet without a course bike's column stops the program with its name after the
// records before it were written; the missing bike's file keeps its old text.
TEST_F(PlayerStatusTest, MissingCourseBikeStops)
{
    std::vector<std::string> names = nsDesignSheetWriter::CourseBikeNames();
    names.erase(names.begin() + 7);  // bs_yukiyama
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "3"}}, names);
    std::ofstream(nsDesignSheetWriter::BikeParamPath("yukiyama", "bs")) << "old\n";

    const stChildRun run = RunInChild([] { nsPlayerStatus::l_Reset(); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "nothing parameter : bs_yukiyama\n");
    EXPECT_TRUE(std::filesystem::exists(nsDesignSheetWriter::BikeParamPath("yukiyama", "ss")));
    EXPECT_FALSE(std::filesystem::exists(nsDesignSheetWriter::BikeParamPath("yukiyama", "am")));
    EXPECT_EQ(FileText(nsDesignSheetWriter::BikeParamPath("yukiyama", "bs")), "old\n");
}

// A linked battle's records carry the burning turn's tuning within set bounds (levels 1
// to 3, charges and their losses up to 2047, lean thresholds up to 90, boost speeds up to
// 461.1 km/h, which the catch-up raises by half at most and a boosting bike passes by 8.3
// km/h at most, within 700 km/h), and a peer refuses a record beyond them: a sheet beyond
// them stops the run with the sheet, the course bike and the label, the file of that
// course bike keeping its old text; a sheet at the bounds is taken.
TEST_F(PlayerStatusTest, ABurningTurnValueTheBattleRecordsCannotCarryStopsTheRun)
{
    expectTakenOrStopped({
        {"bt_level", "3", true},
        {"bt_level", "4", false},
        {"bt_level", "0", false},
        {"bt_max", "2047", true},
        {"bt_max", "2048", false},
        {"point_down", "-1", false},
        {"tpoint_1", "0", true},
        {"tpoint_2", "2048", false},
        {"tpoint_3", "2047", true},
        {"time_down", "2047", true},
        {"time_down", "2047.5", false},
        {"hit_down", "-0.5", false},
        {"anglemin_1", "90", true},
        {"anglemax_3", "90.5", false},
        {"speed_1", "461.1", true},
        {"speed_3", "461.25", false},
    });
}

// The engine's values in the bike sheet stay within what its records carry too: the top
// speed up to 700 km/h and the speeds a bike restarts at after a crash as any drive speed
// (up to 158.6 m/s, the curves' top speed). A value beyond stops the run as a
// burning-turn value does. Its rpm values (the idle, the displayed rpm's steps, the share
// of its rpm a wall hit leaves the engine) are taken at any size: a peer takes an
// engine's rpm at any finite value.
TEST_F(PlayerStatusTest, AnEngineValueTheBattleRecordsCannotCarryStopsTheRun)
{
    expectTakenOrStopped({
        {"max_speed3", "700", true},
        {"max_speed3", "700.5", false},
        {"max_speed3", "-1", false},
        {"wipe_speed", "158.6", true},
        {"wipe_speed", "158.625", false},
        {"wipe_speed_battle", "-1", false},
        {"idle", "1000000", true},
        {"draw_rpm_up", "-0.5", true},
        {"draw_rpm_down", "1000000", true},
        {"rpm_resist", "2", true},
    });
}

// Two vehicles share a hit's push and impulse by their weights: a negative weight makes a
// share beyond the whole, without bound as the weights' sum nears 0, and with it the force
// a bike's hit on another carries in a race record. A hit's speed factor grows with the
// push along the struck vehicle's travel by the striker's resistance: a negative one turns
// it round, a head-on meeting speeding the struck vehicle up. A negative hit weight or
// resistance stops the run as an engine value beyond its bounds does; any that is not
// negative is taken (a hit carries a vehicle no faster than the one that struck it).
TEST_F(PlayerStatusTest, ANegativeHitWeightOrResistanceStopsTheRun)
{
    expectTakenOrStopped({
        {"hitData.weight", "0", true},
        {"hitData.weight", "-0.5", false},
        {"hitData.weight", "1000000", true},
        {"hitData.engineResist[HIT_PART_FRONT]", "1000000", true},
        {"hitData.engineResist[HIT_PART_REAR]", "-0.5", false},
        {"hitData.engineBoostResist[HIT_PART_SIDE]", "0", true},
        {"hitData.engineBoostResist[HIT_PART_FRONT]", "-0.001", false},
    });
}

// A bounded value is checked as the file's constant carries it, which the game's tables
// take: the cell's whole part is never wrapped into an int, so -2^32, and 2^32 followed by
// 29 zeros (past the largest float), are refused rather than read as 0, and 2^32 - 1 is
// taken where its field allows it rather than read as -1; so are the int fields (2^32 + 1
// charge points are not 1). A cell past the largest float in exponent form is refused, and
// one that makes no float constant ("inf", "nan") stops the run as not a number.
TEST_F(PlayerStatusTest, ABoundedCellIsCheckedAsTheFilesConstantCarriesIt)
{
    const std::string pastFloat = "4294967296" + std::string(29, '0');
    expectTakenOrStopped({
        {"hitData.weight", "4294967295", true},
        {"hitData.engineResist[HIT_PART_SIDE]", "4294967295", true},
        {"hitData.engineBoostResist[HIT_PART_REAR]", "3.4e38", true},
        {"hitData.engineResist[HIT_PART_FRONT]", "-4294967296", false},
        {"hitData.engineBoostResist[HIT_PART_SIDE]", pastFloat, false},
        {"hitData.weight", pastFloat, false},
        {"max_speed3", "-4294967296", false},
        {"bt_max", "4294967297", false},
        {"bt_level", "-4294967295", false},
        {"hitData.engineResist[HIT_PART_REAR]", "1e39", false},
        {"hitData.engineResist[HIT_PART_FRONT]", "inf", false, "not a number : "},
        {"hitData.engineBoostResist[HIT_PART_FRONT]", "nan", false, "not a number : "},
        {"speed_1", "-inf", false, "not a number : "},
    });
}

}  // namespace
