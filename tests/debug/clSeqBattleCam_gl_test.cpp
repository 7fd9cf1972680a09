// The camera debug battle on the tools' data tree, stepped by the screens' harness and
// never drawn: its chase cameras, its free camera and its leaving.
#include "debug/clSeqBattleCam.h"

#include <gtest/gtest.h>

#include "common/seq/clSeqControl.h"
#include "debug/OrbistenMenuData.h"
#include "tests/debug/DebugBattleTest.h"
#include "tests/support/common/FakeClock.h"

namespace {

constexpr int NEXT_CAMERA = 0x1;
constexpr int FREE_CAMERA = 0x400;
constexpr int CRASH = 0x8;
constexpr int LEAVE = 0x100;
constexpr int CAMERA_BATTLE_ROW = 4;

class CameraBattleTest : public DebugBattleTest {
protected:
    clSeqBattleCam& start(int rivals) { return DebugBattleTest::start<clSeqBattleCam>(&seqBattleCam, rivals); }
};

TEST_F(CameraBattleTest, ButtonZeroStepsTheThreeChaseCamerasAlsoInAWipeOutButNotUnderTheFreeCamera)
{
    EXPECT_EQ(OrbistenMenuData[CAMERA_BATTLE_ROW].create, &seqBattleCam);
    clSeqBattleCam& scene = start(2);
    EXPECT_EQ(scene.getCameraNo(), 0);
    tap(NEXT_CAMERA);
    EXPECT_EQ(scene.getCameraNo(), 1);
    tap(NEXT_CAMERA);
    EXPECT_EQ(scene.getCameraNo(), 2);
    tap(CRASH);
    tap(NEXT_CAMERA);
    EXPECT_EQ(scene.getCameraNo(), 0);
    tap(FREE_CAMERA);
    EXPECT_TRUE(scene.isFreeCamera());
    tap(NEXT_CAMERA);
    EXPECT_EQ(scene.getCameraNo(), 0);
    tap(FREE_CAMERA);
    EXPECT_FALSE(scene.isFreeCamera());
}

TEST_F(CameraBattleTest, ButtonEightSwitchesToTheTopMenuAtOnceEvenWithoutRivals)
{
    FakeClock clock;
    const stSeqCreatorTable creators = table(SEQ_ID_DEBUG_ORBISTEN, &SwitchedEntry);
    clSeqControl control(creators, clock);
    control.selectFirst(SEQ_ID_DEBUG_ORBISTEN);
    start(0);
    m_harness->frames(3);
    m_harness->tap(LEAVE);
    // The frames of the key and of freeing the slot, as any scene's end takes: no fade.
    EXPECT_EQ(m_harness->runToEnd(30), 3);
    EXPECT_EQ(control.getSeqId(), SEQ_ID_TOP);
}

}  // namespace
