#include "tools/clDesignSheetService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/lua/clLuaObject.h"
#include "race/CarData.h"
#include "race/PlayerCarTuning.h"
#include "race/clBikeModel.h"
#include "race/clGenerator.h"
#include "race/clJump.h"
#include "seq/boot/seqBoot.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DataTree.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/LiveTables.h"

namespace {

constexpr int YUKIYAMA = 1;
constexpr int AM = 3;

float RaceHandleAngle(int course, int bike)
{
    return nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)]->handle_angle;
}

// Every engine value of the 25 course bikes, curve points included, in table order.
std::vector<float> CourseEngineValues()
{
    std::vector<float> values;
    for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
        for (int g = 0; g < record->engine_num; ++g) {
            const stEngine1& gear = record->engine_status[g];
            const float* first = &gear.max_rpm;
            values.insert(values.end(), first, first + 14);
            for (int k = 0; k < gear.count; ++k) {
                values.insert(values.end(), {gear.curve[k].rpm, gear.curve[k].speed, gear.curve[k].force});
            }
        }
    }
    return values;
}

// Values of the make-status tables: brake drag, centre-line help, wheelie, some DEF_
// values and the factory's second jump.
std::vector<float> HandlingValues()
{
    std::vector<float> values = {handle_brake[2].accel_on, ch_list[1].boot, static_cast<float>(ch_list[1].next),
                                 wheelie_data[0].angle,    DEF_JUMP_SPEED,  static_cast<float>(DEF_WIPE_MUTEKI_TIME),
                                 DEF_CORRECT_CPULL_POWER};
    stLineSegment line{};
    stJumpParam param{};
    clJump::getJump(4, 1, &line, &param);
    values.insert(values.end(), {line.x1, line.z2, static_cast<float>(param.riseFrames), param.riseAdd, param.fallAdd});
    return values;
}

class DesignSheetServiceTest : public testing::Test {
protected:
    void SetUp() override { WriteToolsDataTree(work.path()); }

    LiveTables tables;
    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
    clDesignSheetService service;
};

// With the switch off the boot and the races read no sheet and change no file: a changed
// sheet reaches no table, and with every sheet gone the run neither stops nor prints nor
// writes, where with the switch on the same tree stops at the first sheet it reads.
TEST_F(DesignSheetServiceTest, SwitchOffReadsNoSheetAndChangesNothing)
{
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "2"}});
    {
        const AdjustmentConfig config(0);
        clAdjustmentService::ResetWhenAdjusting();
    }
    EXPECT_EQ(RaceHandleAngle(YUKIYAMA, AM), tables.before(YUKIYAMA, AM).handle_angle);
    EXPECT_FALSE(std::filesystem::exists(nsDesignSheetWriter::BikeParamPath("yukiyama", "am")));
    EXPECT_FALSE(std::filesystem::exists(nsDesignSheetWriter::PersonPath("sy_chara1")));

    std::filesystem::remove_all("data/excel");
    const nsDesignSheetWriter::tFiles outputs = nsDesignSheetWriter::OutputFolderFiles(".");
    for (int adjustment : {0, 1}) {
        const AdjustmentConfig config(adjustment);
        const stChildRun run = RunInChild(clAdjustmentService::ResetWhenAdjusting);
        EXPECT_EQ(run.status, adjustment) << adjustment;
        EXPECT_EQ(run.output, adjustment == 1 ? "nothing parameter : nk_highway\n" : "") << adjustment;
        EXPECT_TRUE(nsDesignSheetWriter::OutputFolderFiles(".") == outputs) << adjustment;
    }
}

// With it on, each run before a race takes the sheet as it is then: a designer's change
// reaches the next race without a restart, and every output is written.
TEST_F(DesignSheetServiceTest, SheetChangeReachesTheNextRace)
{
    const AdjustmentConfig config(1);
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "2"}});
    clAdjustmentService::ResetWhenAdjusting();
    EXPECT_EQ(RaceHandleAngle(YUKIYAMA, AM), 2.0f);
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "0.75"}});
    clAdjustmentService::ResetWhenAdjusting();
    EXPECT_EQ(RaceHandleAngle(YUKIYAMA, AM), 0.75f);

    EXPECT_TRUE(std::filesystem::exists(nsDesignSheetWriter::BikeParamPath("yukiyama", "am")));
    EXPECT_TRUE(std::filesystem::exists(nsDesignSheetWriter::PersonPath("battle_fc_chara2")));
    EXPECT_TRUE(std::filesystem::exists("data/lua/cpu/othercarData.lua"));
}

// Start-up converts the sheets before its boot screen only with the switch on.
TEST_F(DesignSheetServiceTest, TheBootConvertsWithTheSwitchOn)
{
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "2"}});
    for (int adjustment : {0, 1}) {
        const AdjustmentConfig config(adjustment);
        seqBoot();
        EXPECT_EQ(RaceHandleAngle(YUKIYAMA, AM), adjustment == 1 ? 2.0f : tables.before(YUKIYAMA, AM).handle_angle)
            << adjustment;
        EXPECT_EQ(std::filesystem::exists(nsDesignSheetWriter::PersonPath("sy_chara1")), adjustment == 1) << adjustment;
    }
}

// A race built after a run reads the scripts it wrote: the traffic of the next race
// weighs what the traffic sheet says at that moment, run after run.
TEST_F(DesignSheetServiceTest, TheNextRacesTrafficReadsTheSheet)
{
    const AdjustmentConfig config(1);
    constexpr int MINI = 2;
    for (const char* weight : {"12.5", "7"}) {
        nsDesignSheetWriter::tLabelCells hit = nsDesignSheetWriter::OtherCarHit();
        hit[3].second = weight;
        nsDesignSheetWriter::WriteOtherCarSheets(work.path(), nsDesignSheetWriter::OtherCarDriving(), hit);
        clAdjustmentService::ResetWhenAdjusting();
        const clGenerator traffic(YUKIYAMA, false);
        EXPECT_EQ(traffic.getHitData(MINI)->weight, std::stof(weight));
    }
}

// The tree's own sheets hold the built tables' values, so a run with the switch on
// leaves every course engine and handling table as it was built (as near as the sheets'
// reading of a number reaches) and the attract rides as before.
TEST_F(DesignSheetServiceTest, TheTreesSheetsKeepTheBuiltTables)
{
    const std::vector<float> built = CourseEngineValues();
    const std::vector<float> handling = HandlingValues();
    const AdjustmentConfig config(1);
    clAdjustmentService::ResetWhenAdjusting();
    EXPECT_TRUE(std::filesystem::exists(nsDesignSheetWriter::BikeEnginePath("factory", "sm")));
    const std::vector<float> after = CourseEngineValues();
    ASSERT_EQ(after.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        EXPECT_NEAR(after[i], built[i], std::fabs(built[i]) * 2e-7f) << "value " << i;
    }
    const std::vector<float> handlingAfter = HandlingValues();
    for (std::size_t i = 0; i < handling.size(); ++i) {
        EXPECT_NEAR(handlingAfter[i], handling[i], std::fabs(handling[i]) * 2e-7f) << "handling value " << i;
    }
}

// The tree's rival sheets and previous script hold the rival fixture, so the scripts a
// run writes give the race's rival getters the fixture's bikes, the demo race's too.
TEST_F(DesignSheetServiceTest, TheTreesRivalScriptGivesTheFixturesBikes)
{
    const AdjustmentConfig config(1);
    clAdjustmentService::ResetWhenAdjusting();
    clLuaObject lua;
    lua.load("data/lua/cpu/enemyBikeData.lua");
    ASSERT_TRUE(lua.addOpen("data/lua/cpu/enemyBikeData_base.lua"));
    ASSERT_FALSE(lua.isError());
    const stRivalBikeFixture bike;
    struct Case {
        const char* getter;
        double value;
    };
    for (int record : {0, 7, 27}) {
        for (const Case& c : {Case{"GetTurn", bike.turn}, Case{"getWipeCatenaSpd", bike.wipeCatenaSpd},
                              Case{"getYawScale", bike.yawScale}, Case{"getGear", static_cast<double>(bike.gear)},
                              Case{"getBtLv2Charge", static_cast<double>(bike.btLvCharge[1])},
                              Case{"getBtHitDown", bike.btHitDown}, Case{"getSpdResist", bike.spdResist}}) {
            ASSERT_TRUE(lua.call("%s%d", c.getter, record)) << c.getter;
            EXPECT_FLOAT_EQ(static_cast<float>(lua.getResultNumber()), static_cast<float>(c.value))
                << c.getter << " " << record;
            lua.finish();
        }
        ASSERT_TRUE(lua.call("%s%d%d%d", "getHitAreaValue", record, 2, 1));
        EXPECT_FLOAT_EQ(static_cast<float>(lua.getResultNumber()), bike.hitArea[2][1]) << record;
        lua.finish();
    }
}

}  // namespace
