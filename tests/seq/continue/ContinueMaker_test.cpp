#include <gtest/gtest.h>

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

}  // namespace
