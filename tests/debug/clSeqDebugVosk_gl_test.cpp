#include "debug/clSeqDebugVosk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/ShadowTreeWriter.h"

namespace {

constexpr int CHOOSE = 0x800;
constexpr int LEAVE = 0x100;

clFiber* l_ride = nullptr;

void RideEntry(clFiberManager& manager) { l_ride = seqDebugVosk(manager); }

using BikeRideTest = RaceTreeTest;

// A shade of grey: the lit road of the flat course darkened, not the bike's paint.
bool IsShade(const stPicture::tRGBA& p)
{
    return p[0] > 100 && p[0] < 240 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
}

// On a flat road under the course's lamps, with the races' shadow models, the ridden
// bike casts its shadows from the lamps nearest it onto the road around it.
TEST_F(BikeRideTest, TheRiddenBikeDarkensTheRoadUnderItWithItsShadow)
{
    WriteEffectTree(m_dir.path());
    WriteShadowTree(m_dir.path());
    WriteFlatCourseAt(m_dir.path(), 0, clSeqDebugVosk::START_X, clSeqDebugVosk::START_Z, 1000.0f);
    ScreenHarness& h = *m_harness;
    h.work().setCourse(0);
    h.setComposed(true);
    ASSERT_NE(seqDebugVosk(h.manager()), nullptr);
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    h.frames(60);
    h.setDrawEvery(1);
    h.frame();
    const stPicture shot = ReadScreenRegion(0, 0, 1360, 768);
    EXPECT_TRUE(KeepShot(shot, "bike_ride_test.png"));
    // The road, below the horizon: white where it is lit, shaded where the bike shadows it.
    EXPECT_GT(CountPixels(ReadScreenRegion(0, 450, 1360, 318), &IsShade), 500);
    h.manager().killAll();
    h.runToEnd(4);
}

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
