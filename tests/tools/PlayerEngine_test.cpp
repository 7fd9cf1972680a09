#include "tools/PlayerEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "race/BattleLimits.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RecordedBattlePlay.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/LiveTables.h"
#include "tools/PlayerStatus.h"

namespace {

const stEngine1* Gears(int course, int bike)
{
    return nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)]
        ->engine_status;
}

// The converter run in a fresh working folder with its output folders, the live course
// engines put back afterwards.
class PlayerEngineTest : public testing::Test {
protected:
    void SetUp() override { nsDesignSheetWriter::MakeOutputFolders(work.path()); }

    LiveTables tables;
    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// Curve points (each curve starting at 0 rpm and 0 km/h) are stored with the value taken
// from km/h and written right-aligned as float constants; engine values are stored (the
// engine brake halved) and written with their comments, one gear's record running into
// the next's.
TEST_F(PlayerEngineTest, SheetCellsReachTheEngineAndTheFile)
{
    nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), {{"key", "2000"},
                                                            {"value", "85"},
                                                            {"change_value", "0.5"},
                                                            {"max_rpm", "12000"},
                                                            {"resist_force", "3"},
                                                            {"open_accel", "0.05"},
                                                            {"rev_rpm_battle", "1e-05"}});
    const stCurve demoPoint = nsCarData::CarStatusCarDataListDemo[0]->engine_status[0].curve[1];
    nsPlayerEngine::l_Reset();

    for (int course = 0; course < nsCarData::COURSE_NUM; ++course) {
        const stEngine1& gear = Gears(course, 0)[5];
        EXPECT_EQ(gear.curve[13].rpm, 2000.0f) << course;
        EXPECT_EQ(gear.curve[13].speed, 85.0f / 3.6f) << course;
        EXPECT_EQ(gear.curve[13].force, 0.5f) << course;
        EXPECT_EQ(gear.count, 14) << course;
        EXPECT_EQ(gear.max_rpm, 12000.0f) << course;
        EXPECT_EQ(gear.resist_force, 1.5f) << course;
    }
    // The demo bikes ride engines of their own, which the sheet does not set.
    EXPECT_EQ(nsCarData::CarStatusCarDataListDemo[0]->engine_status[0].curve[1].rpm, demoPoint.rpm);

    const std::vector<std::string> lines = TextLines(FileText(nsDesignSheetWriter::BikeEnginePath("highway", "nk")));
    const std::size_t curves = 6 * (14 + 2);
    ASSERT_EQ(lines.size(), curves + 3 + 6 * 16 + 2);
    EXPECT_EQ(lines[0], "  ADJUSTMENT_CONST stCurve nk_highway_tq1[] = {");
    EXPECT_EQ(lines[1], "    {     0.0f, mcKM2Force(   0.0f),   0.5f},");
    EXPECT_EQ(lines[2], "    {  2000.0f, mcKM2Force(  85.0f),   0.5f},");
    EXPECT_EQ(lines[15], "  };");
    EXPECT_EQ(lines[16], "  ADJUSTMENT_CONST stCurve nk_highway_tq2[] = {");
    EXPECT_EQ(lines[curves], "");
    EXPECT_EQ(lines[curves + 1], "// " + std::string(134, '='));
    EXPECT_EQ(lines[curves + 2], "  ADJUSTMENT_CONST stEngine1 nk_highway_engine_status[] = {");
    EXPECT_EQ(lines[curves + 3], "    {");
    EXPECT_EQ(lines[curves + 4], "      nk_highway_tq1, mcElementsOf(nk_highway_tq1),");
    EXPECT_EQ(lines[curves + 5], "      12000.0f,\t\t\t// 最大回転数");
    EXPECT_EQ(lines[curves + 7], "      0.05f,\t\t\t// ");
    EXPECT_EQ(lines[curves + 8], "      RESIST_RPM(3.0f),\t\t\t// エンジンブレーキ (数字が大きいほどよく効く）");
    EXPECT_EQ(lines[curves + 18], "      1e-05f,\t\t\t// （対戦時）ＲＥＶ時：この回転数以上で、ＲＥＶ突入と判断する");
    EXPECT_EQ(lines[curves + 19], "    }, {");
    EXPECT_EQ(lines[curves + 20], "      nk_highway_tq2, mcElementsOf(nk_highway_tq2),");
    EXPECT_EQ(lines[lines.size() - 2], "    },");
    EXPECT_EQ(lines.back(), "  };");

    const std::vector<std::string> scooter = TextLines(FileText(nsDesignSheetWriter::BikeEnginePath("factory", "bs")));
    EXPECT_EQ(scooter.size(), 2 * (8 + 2) + 3 + 2 * 16 + 2u);
}

// A sheet without a course bike's column, a gear's marker or a curve label stops the
// program with the name it lacks, before that bike's file is touched; a line too short
// for the bike's column reads as an empty cell.
TEST_F(PlayerEngineTest, MissingNamesStopAndShortLinesReadEmpty)
{
    struct Case {
        nsDesignSheetWriter::tLines sheet;
        const char* output;
    };
    const Case cases[] = {
        {{{"label", "ss_highway"}}, "nothing parameter : nk_highway\n"},
        {{{"label", "nk_highway"}, {"key", "1"}}, "nothing parameter : <<gear1-start>>\n"},
        {{{"label", "nk_highway"}, {"<<gear1-start>>"}, {"key"}}, "nothing parameter : value\n"},
    };
    const std::string path = nsDesignSheetWriter::BikeEnginePath("highway", "nk");
    for (const Case& c : cases) {
        nsDesignSheetWriter::WriteSheet(work.path(), "data/excel/bike_status/bike_engine_status.csv", c.sheet);
        std::ofstream(path) << "old\n";
        const stChildRun run = RunInChild([] { nsPlayerEngine::l_Reset(); });
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(FileText(path), "old\n") << c.output;
    }
}

// Unchanged sheets give byte-identical files.
TEST_F(PlayerEngineTest, RunsRepeat)
{
    nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), {{"key", "2000"}, {"value", "85"}});
    nsPlayerEngine::l_Reset();
    const std::string first = FileText(nsDesignSheetWriter::BikeEnginePath("wangan", "sm"));
    nsPlayerEngine::l_Reset();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(FileText(nsDesignSheetWriter::BikeEnginePath("wangan", "sm")), first);
}

// A curve rising to the rpm and speed it is given at its 7th point (every bike's curves
// have as many) and staying there: each point's cells.
nsDesignSheetWriter::tLabelCells Curve(double rpm, double speed)
{
    nsDesignSheetWriter::tLabelCells cells;
    for (int k = 1; k < 15; ++k) {
        const double share = k < 6 ? k / 6.0 : 1.0;
        cells.emplace_back("key#" + std::to_string(k), std::to_string(rpm * share));
        cells.emplace_back("value#" + std::to_string(k), std::to_string(speed * share));
    }
    return cells;
}

// A linked battle's records carry an engine's drive speed and top speed within set
// bounds, and the bike it drives within 700 km/h, and a peer refuses a record beyond
// them: the engine sheet's values stay within what keeps them there (the curves' speeds
// up to 571 km/h and their forces up to 1,000, the limiter's fall up to 158.6 m/s, the
// engine brake and the up-shift drops not negative), every curve starts at 0 rpm and
// 0 km/h and ends at or above the bike's idle (1,500 rpm for the big scooter). A sheet
// beyond stops the run with the sheet, the course bike and the label, that bike's file
// keeping its old text; a sheet at the bounds is taken, and so is an rpm of any size (a
// peer takes an engine's rpm at any finite value). A bounded value is checked as the
// file's constant carries it, its whole part never wrapped into an int: -2^32 and 2^32
// followed by 29 zeros (past the largest float) are refused rather than read as 0, and
// 2^32 - 1 is taken rather than read as -1; so is 1e39, past the largest float, and a cell
// that makes no float constant ("inf", "nan") stops the run as not a number.
TEST_F(PlayerEngineTest, AnEngineValueTheBattleRecordsCannotCarryStopsTheRun)
{
    const std::string pastFloat = "4294967296" + std::string(29, '0');
    const struct {
        const char* label;
        const char* cell;
        const char* stoppedAt;  // the course bike, none when the sheet is taken
        const char* stop = "out of range : ";
    } cases[] = {
        {"key", "1000000", nullptr},
        {"key#0", "0.5", "nk_highway"},
        {"key", "1500", nullptr},
        {"key", "1499.5", "bs_highway"},
        {"value", "571", nullptr},
        {"value", "571.25", "nk_highway"},
        {"value#0", "0.25", "nk_highway"},
        {"value", "-0.5", "nk_highway"},
        {"change_value", "1000", nullptr},
        {"change_value", "1000.5", "nk_highway"},
        {"change_value", "-0.5", "nk_highway"},
        {"max_rpm", "1000000", nullptr},
        {"rev_rpm_battle", "-0.5", nullptr},
        {"shift_up_rpm", "1000000", nullptr},
        {"shift_up_rpm", "-1", "nk_highway"},
        {"rev_down_speed", "158.6", nullptr},
        {"rev_down_speed", "-0.25", "nk_highway"},
        {"engine_brake", "1000000", nullptr},
        {"engine_brake", "-0.001", "nk_highway"},
        {"engine_brake", "4294967295", nullptr},
        {"shift_up_rpm", "-4294967296", "nk_highway"},
        {"change_value", pastFloat.c_str(), "nk_highway"},
        {"engine_brake", "1e39", "nk_highway"},
        {"rev_down_speed", "inf", "nk_highway", "not a number : "},
        {"engine_brake", "nan", "nk_highway", "not a number : "},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.label) + " " + c.cell;
        // Every curve reaches the highest idle, so that only the row's cell stops a run.
        nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), {{"key", "1500"}, {c.label, c.cell}});
        const std::string bike = c.stoppedAt != nullptr ? c.stoppedAt : "nk_highway";
        const std::string path = nsDesignSheetWriter::BikeEnginePath(bike.substr(3), bike.substr(0, 2));
        std::ofstream(path) << "old\n";
        const stChildRun run = RunInChild([] { nsPlayerEngine::l_Reset(); });
        if (c.stoppedAt == nullptr) {
            EXPECT_EQ(run.status, 0) << at;
            EXPECT_EQ(run.output, "") << at;
            EXPECT_NE(FileText(path), "old\n") << at;
        } else {
            const std::string label = std::string(c.label).substr(0, std::string(c.label).find('#'));
            EXPECT_EQ(run.status, 1) << at;
            EXPECT_EQ(run.output,
                      c.stop + ("data/excel/bike_status/bike_engine_status.csv " + bike + " " + label + "\n"))
                << at;
            EXPECT_EQ(FileText(path), "old\n") << at;
        }
    }
}

// Frames of each ride: a minute.
constexpr int RIDE_FRAMES = 3000;

// Whatever engine the converter takes, the bike it drives sends records its peers take.
// Each pair of sheets is converted and, when the converter takes them, ridden on the
// fixture race by the ride's driver (RecordedBattlePlay) in the automatic gearbox, at
// every upper bound of the engine's tuning and at rpm near 20,000 (with up-shift drops of
// 5,000), shifting down through every gear whenever the bike slows: once on curves that
// rise and stay, once on curves whose speeds swing between 0 and the bound (the lookups
// reach an eighth past it there), once on rpm twice as high (which the records' old rpm
// bound refused); every record the rider's cabinet sends is taken. The sheet beyond,
// whose ride sends a speed its peers refuse (728 km/h at the 18th frame), is stopped.
TEST_F(PlayerEngineTest, EveryEngineTheConverterTakesSendsRecordsItsPeersTake)
{
    using nsDesignSheetWriter::tLabelCells;
    const tLabelCells bikeAtBounds = {{"max_speed3", "700"},       {"idle", "19999.33"},
                                      {"draw_rpm_up", "19999.33"}, {"draw_rpm_down", "19999.33"},
                                      {"wipe_speed", "158.6"},     {"wipe_speed_battle", "158.6"},
                                      {"rpm_resist", "1"}};
    const tLabelCells engineAtBounds = {
        {"change_value", "1000"},       {"max_rpm", "19999.33"},        {"rev_rpm", "19999.33"},
        {"max_rpm_battle", "19999.33"}, {"rev_rpm_battle", "19999.33"}, {"shift_up_rpm", "5000"},
        {"at_down_speed", "999"},       {"rev_down_speed", "158.6"},    {"engine_brake", "1000"}};
    const auto with = [](tLabelCells cells, const tLabelCells& more) {
        cells.insert(cells.end(), more.begin(), more.end());
        return cells;
    };
    tLabelCells swinging = Curve(19999.33, 571.0);
    for (int k = 1; k < 14; ++k) {
        swinging.emplace_back("value#" + std::to_string(k), k % 4 == 1 || k % 4 == 2 ? "571" : "0");
    }
    swinging.emplace_back("value#14", "571");
    const struct {
        const char* name;
        tLabelCells engine;
        bool taken;
    } cases[] = {
        {"rising curves at the bounds", with(engineAtBounds, Curve(19999.33, 571.0)), true},
        {"swinging speeds at the bounds", with(engineAtBounds, swinging), true},
        {"rpm twice as high",
         with(engineAtBounds, with(Curve(40000.0, 571.0), {{"max_rpm", "40000"}, {"rev_rpm", "40000"}})), true},
        {"speeds beyond", with(engineAtBounds, Curve(19999.33, 1000.0)), false},
    };
    for (const auto& c : cases) {
        nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), bikeAtBounds);
        nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), c.engine);
        const stChildRun run = RunInChild([] {
            nsPlayerStatus::l_Reset();
            nsPlayerEngine::l_Reset();
            const stRecordedBattlePlay play = RecordBattlePlay(RIDE_FRAMES);
            for (std::size_t frame = 0; frame < play.riders.size(); ++frame) {
                const _battleplayer& player = play.riders[frame].player;
                if (!nsBattleLimits::IsPlausible(player, nsBattleLimits::WORLD_BOX)) {
                    const egData e = nsBattlePlayer::DecodeEngine(player.engine);
                    std::printf("record %zu refused: rpm %g, shown %g, drive speed %g m/s, speed %g km/h\n", frame,
                                static_cast<double>(e.rpm), static_cast<double>(e.drawRpm),
                                static_cast<double>(e.driveSpeed), static_cast<double>(e.lastShiftSpeed));
                    return;
                }
            }
        });
        if (c.taken) {
            EXPECT_EQ(run.status, 0) << c.name;
            EXPECT_EQ(run.output, "") << c.name;
        } else {
            EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
            EXPECT_EQ(run.output.rfind("out of range : ", 0), 0u) << c.name << ": " << run.output;
        }
    }
}

}  // namespace
