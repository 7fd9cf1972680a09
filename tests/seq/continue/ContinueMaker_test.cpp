#include <gtest/gtest.h>

#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "seq/continue/ContinueStage.h"
#include "seq/continue/ContinueUtil.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

TEST(ContinueMakerTest, TheUpOffsetsComeFromTheRaceConfigurationAndAreZeroWithoutIt)
{
    TempWorkDir work;
    testing::internal::CaptureStdout();
    const nsContinueUtil::clMaker without;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clLuaObject::load is failed - data/lua/race/race_config.lua\n"
              "Lua Open Error!! ./seq/seq_continue_util 729\n");
    for (float up : without.m_up) {
        EXPECT_EQ(up, 0.0f);
    }
    WriteDataFile(work.path().string(), "data/lua/race/race_config.lua",
                  "function GetRivalMakerUpOffset(bike) return 10 + bike * 0.5 end\n");
    const nsContinueUtil::clMaker with;
    for (int bike = 0; bike < 5; ++bike) {
        EXPECT_FLOAT_EQ(with.m_up[bike], 10.0f + static_cast<float>(bike) * 0.5f) << bike;
    }
}

// The continue poses of each bike type, as the continue scene loads them into the rider
// and as the bike model of that type names them among its rider's motions (the action
// motions follow the five riding ones).
TEST(ContinuePosesTest, EachBikeTypeTakesTheContinuePosesOfItsOwnRider)
{
    struct Case {
        int bikeType;
        const char* win;
        const char* lose;
    };
    const Case cases[] = {
        {0, "Nk_continue_win.bin", "Nk_continue_lose.bin"},  // naked
        {1, "Ss_continue_win.bin", "Ss_continue_lose.bin"},  // super sports
        {2, "Bs_continue_win.bin", "Bs_continue_lose.bin"},  // big scooter
        {3, "Am_continue_win.bin", "Am_continue_lose.bin"},  // american
        {4, "Sm_continue_win.bin", "Sm_continue_lose.bin"},  // motard
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(nsContinueUtil::PoseFile(c.bikeType, true), c.win) << c.bikeType;
        EXPECT_STREQ(nsContinueUtil::PoseFile(c.bikeType, false), c.lose) << c.bikeType;
        const stBikeModelRow& row = BikeModel[static_cast<std::size_t>(clEffBikeType(c.bikeType).getModelType())];
        EXPECT_STREQ(row.motions[5 + RIDER_CONTINUE_WIN], c.win) << c.bikeType;
        EXPECT_STREQ(row.motions[5 + RIDER_CONTINUE_LOSE], c.lose) << c.bikeType;
    }
}

}  // namespace
