#include "debug/clSeqDebugVosk.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

constexpr int CHOOSE = 0x800;
constexpr int LEAVE = 0x100;

clFiber* l_ride = nullptr;

void RideEntry(clFiberManager& manager) { l_ride = seqDebugVosk(manager); }

using BikeRideTest = RaceTreeTest;

TEST_F(BikeRideTest, ButtonElevenAlternatesTheCameraSettingAndButtonEightLeavesBeforeAnyOtherKey)
{
    const int first = clSeqDebugVosk::getCameraPos();
    FakeClock clock;
    const stSeqCreatorTable creators = table(SEQ_ID_DEBUG_VOSK, &RideEntry);
    clSeqControl control(creators, clock);
    control.selectFirst(SEQ_ID_DEBUG_VOSK);
    FakeInputDevice& input = m_harness->input();
    std::vector<int> chosen;
    int frame = 0;
    control.setDrawnFrameHook([&] {
        if (control.isAlive(l_ride)) {
            chosen.push_back(clSeqDebugVosk::getCameraPos());
        }
        input.release(~0);
        input.setAccel(0.5f);
        if (frame == 2 || frame == 4) {
            input.press(CHOOSE);
        } else if (frame == 6) {
            input.press(LEAVE | CHOOSE);
        } else if (frame > 20) {
            control.change(SEQ_ID_MAX);
        }
        frame += 1;
    });
    control.run();
    input.setAccel(0.0f);
    l_ride = nullptr;
    EXPECT_EQ(l_switched, SEQ_ID_TOP);
    ASSERT_GE(chosen.size(), 7u);
    EXPECT_EQ(chosen[3], 1 - first);
    EXPECT_EQ(chosen[5], first);
    EXPECT_EQ(clSeqDebugVosk::getCameraPos(), first) << "the leaving frame reads no other key";
}

}  // namespace
