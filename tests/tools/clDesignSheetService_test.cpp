#include "tools/clDesignSheetService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "race/CarData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/DataTree.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/LiveTables.h"

namespace {

constexpr int YUKIYAMA = 1;
constexpr int AM = 3;

// The configuration with the "ADJUSTMENT" switch as given; back to the defaults at the
// end.
class AdjustmentConfig {
public:
    explicit AdjustmentConfig(int adjustment)
    {
        std::filesystem::create_directories("data/lua");
        std::ofstream("data/lua/config.lua") << "ADJUSTMENT = " << adjustment << "\n";
        clConfig::init();
    }
    ~AdjustmentConfig()
    {
        std::filesystem::remove("data/lua/config.lua");
        clConfig::init();
    }
    AdjustmentConfig(const AdjustmentConfig&) = delete;
    AdjustmentConfig& operator=(const AdjustmentConfig&) = delete;
};

float RaceHandleAngle(int course, int bike)
{
    return nsCarData::CarStatusCarDataList[static_cast<std::size_t>(course * nsCarData::BIKE_NUM + bike)]->handle_angle;
}

class DesignSheetServiceTest : public testing::Test {
protected:
    void SetUp() override { WriteToolsDataTree(work.path()); }

    LiveTables tables;
    TempWorkDir work;
    clDesignSheetService service;
};

// With the switch off the boot and the races read no sheet and change no file.
TEST_F(DesignSheetServiceTest, SwitchOffChangesNothing)
{
    nsDesignSheetWriter::WriteBikeStatusSheet(work.path(), {{"handle_angle", "2"}});
    const AdjustmentConfig config(0);
    clAdjustmentService::ResetWhenAdjusting();
    EXPECT_EQ(RaceHandleAngle(YUKIYAMA, AM), tables.before(YUKIYAMA, AM).handle_angle);
    EXPECT_FALSE(std::filesystem::exists(nsDesignSheetWriter::BikeParamPath("yukiyama", "am")));
    EXPECT_FALSE(std::filesystem::exists(nsDesignSheetWriter::PersonPath("sy_chara1")));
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

}  // namespace
