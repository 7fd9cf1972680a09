// The joystick back-end on a joystick attached in software under the SDL 1.2 layer, as
// the program runs it: SDL started with its window, the input device made afterwards.

#include "common/io/clInputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "common/app/AppMain.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/PendingInput.h"
#include "tests/support/common/SimulatedJoystick.h"

namespace {

constexpr float FULL = 32767.0f;

class JoypadTest : public testing::Test {
protected:
    void start(int axes, int buttons)
    {
        // Other tests' windows share the display and may hold the focus; SDL drops the
        // joystick's state changes of a window without it unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // SDL lists its joysticks when its joystick part starts: stopped here and started
        // again below, it finds this one even while an earlier test's window keeps SDL running.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        joystick = std::make_unique<SimulatedJoystick>(axes, buttons);
        ASSERT_TRUE(joystick->isAttached());
        ASSERT_TRUE(OpenTestWindow());
        input = std::make_unique<clInputDevice>();
        ASSERT_TRUE(input->isJoypad());
        ASSERT_TRUE(input->isDevice(clInputDevice::DEVICE_JOYPAD));
    }
    void TearDown() override
    {
        input.reset();
        SDL_Quit();
        joystick.reset();
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    }
    // SDL hands a joystick's new state to the program at one of the next event polls:
    // frames run until the state has arrived (at most 2 s), as the game would see it.
    bool frameUntil(const std::function<bool()>& arrived)
    {
        for (int i = 0; i < 1000; ++i) {
            input->update();
            if (arrived()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool held(int bits) const { return input->getButton(bits, clInputDevice::BACKEND_JOYPAD); }
    bool pressed(int bits) const { return input->getTrigger(bits, clInputDevice::BACKEND_JOYPAD); }

    std::unique_ptr<SimulatedJoystick> joystick;
    std::unique_ptr<clInputDevice> input;
};

TEST_F(JoypadTest, AxesGiveSteeringThrottleAndBrake)
{
    start(4, 12);
    joystick->setAxis(0, -30000);
    joystick->setAxis(3, -32767);
    ASSERT_TRUE(frameUntil([&] { return input->getAxis(3) != 0.0f && input->getHandle() != 0.0f; }));
    EXPECT_FLOAT_EQ(input->getHandle(), -30000 / FULL);
    EXPECT_TRUE(held(0x40000000));
    EXPECT_FLOAT_EQ(input->getAccel(), 1.0f);
    EXPECT_FLOAT_EQ(input->getBrake(), -1.0f);
    EXPECT_FLOAT_EQ(input->getAxis(3), -1.0f);
    joystick->setAxis(0, 3200);  // inside the dead zone
    joystick->setAxis(3, 16000);
    ASSERT_TRUE(frameUntil([&] { return input->getAxis(3) > 0.0f; }));
    EXPECT_FLOAT_EQ(input->getHandle(), 0.0f);
    EXPECT_FALSE(held(0x40000000 | 0x80000000));
    EXPECT_FLOAT_EQ(input->getBrake(), 16000 / FULL);
    EXPECT_FLOAT_EQ(input->getAccel(), -16000 / FULL);
    joystick->setButton(2, true);  // the brake button
    joystick->setAxis(0, 3201);
    ASSERT_TRUE(frameUntil([&] { return input->getHandle() != 0.0f; }));
    EXPECT_FLOAT_EQ(input->getBrake(), 1.0f);
    EXPECT_TRUE(held(0x4));
    EXPECT_FLOAT_EQ(input->getHandle(), 3201 / FULL);
    joystick->setAxis(0, 32767);
    ASSERT_TRUE(frameUntil([&] { return input->getHandle() == 1.0f; }));
    EXPECT_TRUE(held(0x80000000));
}

TEST_F(JoypadTest, TheStickAndButtonsSetTheirBits)
{
    start(4, 12);
    joystick->setAxis(1, -30000);
    joystick->setButton(1, true);
    ASSERT_TRUE(frameUntil([&] { return input->getAxis(1) != 0.0f; }));
    EXPECT_TRUE(pressed(0x10000000));
    EXPECT_TRUE(pressed(0x40000));
    EXPECT_TRUE(pressed(0x2));
    EXPECT_TRUE(pressed(0x10000));
    EXPECT_TRUE(input->getButton(0x10000080, 0xFF));
    input->update();  // held across two frames: new in the first only
    EXPECT_FALSE(pressed(0x2 | 0x10000 | 0x10000000 | 0x40000));
    EXPECT_TRUE(held(0x2 | 0x10000));
    joystick->setAxis(1, 30000);
    joystick->setButton(1, false);
    joystick->setButton(7, true);
    ASSERT_TRUE(frameUntil([&] { return input->getAxis(1) > 0.0f; }));
    EXPECT_TRUE(pressed(0x20000000));
    EXPECT_TRUE(pressed(0x80000));
    EXPECT_TRUE(pressed(0x80));
    EXPECT_FALSE(held(0x2 | 0x10000 | 0x10000000));
    EXPECT_FALSE(input->getButton(0x80, clInputDevice::BACKEND_BOARD));
}

TEST_F(JoypadTest, ButtonSixTurnsButtonsNineAndEightIntoTestAndService)
{
    start(4, 12);
    joystick->setButton(9, true);
    joystick->setButton(8, true);
    ASSERT_TRUE(frameUntil([&] { return held(0x100); }));
    EXPECT_TRUE(held(0x200 | 0x100));
    EXPECT_FALSE(held(0x100000 | 0x20000));
    joystick->setButton(6, true);
    ASSERT_TRUE(frameUntil([&] { return held(0x40); }));
    EXPECT_TRUE(pressed(0x100000));
    EXPECT_TRUE(pressed(0x20000));
    EXPECT_FALSE(held(0x200 | 0x100));
    EXPECT_TRUE(held(0x40));
}

TEST_F(JoypadTest, AJoystickWithOneAxisReadsTheOthersAsZero)
{
    start(1, 2);
    joystick->setAxis(0, 20000);
    ASSERT_TRUE(frameUntil([&] { return input->getHandle() != 0.0f; }));
    EXPECT_FLOAT_EQ(input->getHandle(), 20000 / FULL);
    EXPECT_FLOAT_EQ(input->getAxis(1), 0.0f);
    EXPECT_FLOAT_EQ(input->getAccel(), 0.0f);
    EXPECT_FLOAT_EQ(input->getBrake(), 0.0f);
    EXPECT_FALSE(held(0x10000000 | 0x20000000));
}

TEST(JoypadAbsent, WithoutAJoystickTheBackendStaysInactive)
{
    ASSERT_TRUE(OpenTestWindow());
    {
        clInputDevice input;
        EXPECT_FALSE(input.isJoypad());
        input.update();
        EXPECT_FLOAT_EQ(input.getHandle(), 0.0f);
        EXPECT_FALSE(input.getButton(-1, 0xFF));
    }
    SDL_Quit();
}

TEST(WindowEvents, AWindowCloseOrAReleasedQKeyRaisesTheExitRequest)
{
    ASSERT_TRUE(OpenTestWindow());
    DropPendingInput();
    for (const bool byKey : {false, true}) {
        clInputDevice input;
        SDL_Event event{};
        if (byKey) {
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_q;
            SDL_PushEvent(&event);
            input.update();
            EXPECT_FALSE(input.isExit());
            event.type = SDL_KEYUP;
            event.key.keysym.sym = SDLK_w;
            SDL_PushEvent(&event);
            input.update();
            EXPECT_FALSE(input.isExit());
            event.key.keysym.sym = SDLK_q;
        } else {
            event.type = SDL_QUIT;
        }
        SDL_PushEvent(&event);
        input.update();
        EXPECT_TRUE(input.isExit()) << byKey;
    }
    SDL_Quit();
}

}  // namespace
