/*
 * The unattended player is run through 30000 frames to pin its timetable of throttle, steering,
 * button and coin, counted in calls of update(). The second test lets a fake input device mix the
 * player's controls with its own. Neither the coin counter nor the input device is handed to the
 * player or the other way round; they work together by existing at the same time.
 */
#include "common/io/clTestDrive.h"

#include <gtest/gtest.h>

#include "common/io/clCoin.h"
#include "common/util/nsRand.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

TEST(TestDrive, PlaysTheCabinetUnattended)
{
    // A fixed seed gives the same steering on every run.
    nsRand::Init(5489);
    clCoin coin;
    clTestDrive drive;
    EXPECT_EQ(drive.getAccel(), 0.0f);
    EXPECT_EQ(drive.getSkipFrame(), 0);
    std::vector<int> presses;
    std::vector<int> steeringChanges;
    float steering = 0.0f;
    for (int frame = 1; frame <= 30000; ++frame) {
        drive.update();
        // Held and newly pressed agree on every frame, so a press lasts a single frame.
        EXPECT_EQ(drive.getButton(0x2), drive.getTrigger(0x2)) << frame;
        if (drive.getButton(0x2)) {
            presses.push_back(frame);
        }
        if (drive.getHandle() != steering) {
            steeringChanges.push_back(frame);
            steering = drive.getHandle();
            EXPECT_GE(steering, -1.0f);
            EXPECT_LT(steering, 1.0f);
        }
        EXPECT_EQ(drive.getAccel(), 1.0f);
        EXPECT_EQ(coin.getCoin(0, false), frame < 30000 ? 0 : 1) << frame;
    }
    // One press every 10800 frames; the third would fall on 32400, after the end of the run.
    EXPECT_EQ(presses, (std::vector<int>{10800, 21600}));
    ASSERT_FALSE(steeringChanges.empty());
    EXPECT_EQ(steeringChanges.front(), 300);
    for (int change : steeringChanges) {
        EXPECT_EQ(change % 300, 0) << change;
    }
    // 30000 frames give 100 draws, one every 300, which leaves room for five repeats.
    EXPECT_GE(steeringChanges.size(), 95u);  // a random value may repeat now and then
}

TEST(TestDrive, TheInputDeviceAddsItToTheRealControls)
{
    FakeInputDevice input;
    input.setHandle(0.25f);
    clTestDrive drive;
    // Stops exactly on the frame of the first press.
    for (int frame = 0; frame < 10800; ++frame) {
        drive.update();
    }
    input.update();
    EXPECT_TRUE(input.getButton(0x2, clInputDevice::BACKEND_BOARD));
    // The player's button gets through even when no back-end is asked for.
    EXPECT_TRUE(input.getTrigger(0x2, 0));
    EXPECT_FLOAT_EQ(input.getAccel(), 1.0f);
    EXPECT_FLOAT_EQ(input.getHandle(), 0.25f + drive.getHandle());
    EXPECT_FLOAT_EQ(input.getBrake(), 0.0f);
    drive.update();
    // The press is gone without another input.update(), so the input device asks the player at the
    // moment of the call.
    EXPECT_FALSE(input.getButton(0x2, clInputDevice::BACKEND_ALL));
}

}  // namespace
