// The rider's controls from a simulated I/O board on the far side of a pseudo-terminal,
// through the board step on the real signal thread, into the board back-end of the
// input device, one game frame at a time as the frame loop reads them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "common/io/clInputDevice.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "common/system/clSignalService.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A calibration unlike the start values, so that the ends read are the calibrated ones.
constexpr int HANDLE_CENTRE = 0x8000;
constexpr int HANDLE_LEFT = 0x1000;
constexpr int HANDLE_RIGHT = 0xF000;
constexpr int ACCEL_RELEASED = 0x1000;
constexpr int ACCEL_FULL = 0xF000;
constexpr int BRAKE_RELEASED = 0x2000;
constexpr int BRAKE_FULL = 0xE000;

void SetCalibration(int centre, int left, int right, int accelReleased, int accelFull, int brakeReleased, int brakeFull)
{
    clInputDevice::setJammaHandleCenter(centre);
    clInputDevice::setJammaHandleLeftMax(left);
    clInputDevice::setJammaHandleRightMax(right);
    clInputDevice::setJammaAccelCenter(accelReleased);
    clInputDevice::setJammaAccelMax(accelFull);
    clInputDevice::setJammaBrakeCenter(brakeReleased);
    clInputDevice::setJammaBrakeMax(brakeFull);
}

// The board connected at boot, its step on the signal thread, and an input device whose
// board back-end is active, without a handle script (no dead zones) and with the
// configuration's default steering scale.
class ControlsOnTheBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        clConfig::init();  // no config.lua in the work folder: the defaults
        testing::internal::GetCapturedStdout();
        SetCalibration(HANDLE_CENTRE, HANDLE_LEFT, HANDLE_RIGHT, ACCEL_RELEASED, ACCEL_FULL, BRAKE_RELEASED,
                       BRAKE_FULL);
        atRest();
        ASSERT_TRUE(BootOnBoard(board));
        clSignalService::create();
        clSignalSystemJ8::start();
        testing::internal::CaptureStdout();
        input = std::make_unique<clInputDevice>();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(input->isDevice(clInputDevice::DEVICE_JAMMA));
    }
    void TearDown() override
    {
        input.reset();
        testing::internal::CaptureStdout();
        clSignalSystemJ8::stop();
        testing::internal::GetCapturedStdout();
        clSignalService::destroy();
        ForgetLink();
        SetCalibration(clInputDeviceJamma::START_HANDLE_CENTER, clInputDeviceJamma::START_HANDLE_LEFT_MAX,
                       clInputDeviceJamma::START_HANDLE_RIGHT_MAX, clInputDeviceJamma::START_ACCEL_CENTER,
                       clInputDeviceJamma::START_ACCEL_MAX, clInputDeviceJamma::START_BRAKE_CENTER,
                       clInputDeviceJamma::START_BRAKE_MAX);
    }

    // The steering centred and both levers released.
    void atRest()
    {
        board.setAnalogue(0, HANDLE_CENTRE);
        board.setAnalogue(1, ACCEL_RELEASED);
        board.setAnalogue(2, BRAKE_RELEASED);
    }
    // Runs the game's frames until `seen` holds (at most 3 s).
    bool framesUntil(const std::function<bool()>& seen)
    {
        for (int i = 0; i < 600; ++i) {
            j8JvioClearTestSwitch();
            input->update();
            if (seen()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    TempWorkDir work;
    SimulatedJvsBoard board;
    std::unique_ptr<clInputDevice> input;
};

// The board numbers its analogue inputs from 0: the steering is input 0, the throttle
// input 1 and the brake lever input 2, each read as the 16-bit word the board sends.
TEST_F(ControlsOnTheBoard, EachAnalogueInputMovesItsOwnControlBetweenTheCalibratedEnds)
{
    struct Case {
        int input;
        uint16_t raw;
        float handle;
        float accel;
        float brake;
    };
    for (const Case& c : {Case{0, 0x0000, -1.0f, 0.0f, 0.0f}, Case{0, 0xFFFF, 1.0f, 0.0f, 0.0f},
                          Case{0, HANDLE_CENTRE, 0.0f, 0.0f, 0.0f}, Case{1, 0x8000, 0.0f, 0.5f, 0.0f},
                          Case{1, ACCEL_FULL, 0.0f, 1.0f, 0.0f}, Case{2, 0x8000, 0.0f, 0.0f, 0.5f},
                          Case{2, BRAKE_FULL, 0.0f, 0.0f, 1.0f}}) {
        atRest();
        board.setAnalogue(c.input, c.raw);
        const bool reached = framesUntil([&] {
            return input->getHandle() == c.handle && input->getAccel() == c.accel && input->getBrake() == c.brake;
        });
        EXPECT_TRUE(reached) << "input " << c.input << " at " << std::hex << c.raw << std::dec << ": steering "
                             << input->getHandle() << ", throttle " << input->getAccel() << ", brake "
                             << input->getBrake();
    }
}

}  // namespace
