#include "tools/PlayerEngine.h"

#include <gtest/gtest.h>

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

// Curve points are stored with the value taken from km/h and written right-aligned as
// float constants; engine values are stored (the engine brake halved) and written with
// their comments, one gear's record running into the next's.
TEST_F(PlayerEngineTest, SheetCellsReachTheEngineAndTheFile)
{
    nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), {{"key", "1000"},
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
        EXPECT_EQ(gear.curve[13].rpm, 1000.0f) << course;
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
    EXPECT_EQ(lines[1], "    {  1000.0f, mcKM2Force(  85.0f),   0.5f},");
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
    nsDesignSheetWriter::WriteBikeEngineSheet(work.path(), {{"key", "1000"}, {"value", "85"}});
    nsPlayerEngine::l_Reset();
    const std::string first = FileText(nsDesignSheetWriter::BikeEnginePath("wangan", "sm"));
    nsPlayerEngine::l_Reset();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(FileText(nsDesignSheetWriter::BikeEnginePath("wangan", "sm")), first);
}

}  // namespace
