/*
 * Follows a calibration from its Lua text in the save copies, through the values held by
 * clHandleSetting, to the board back-end that turns raw analogue numbers into steering from -1 to
 * 1 and pedals from 0 to 1. The held values and the back-end's numbers are two separate sets:
 * init() brings the stored values into the conversion, while a setter alone changes only the held
 * one until setupToDevice() passes it on. Both sets outlive an input device, so the fixtures
 * return them to their state at program start. The last tests read switches, triggers and pedals
 * through a clInputDevice built while the board is marked as present or absent.
 */
#include "common/io/clHandleSetting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/io/clInputDevice.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// In the order of the file's lines: steering centre, left and right end, brake centre and full,
// throttle centre and full. They must agree with the back-end's START_ constants, since the
// fallback tests expect exactly this text to be written.
const std::vector<int> StartValues = {28600, 4000, 55000, 27500, 40000, 5900, 60000};

// The calibration as at program start: nothing read yet (all zero), and the board
// back-end converting with its start values.
void ForgetCalibration()
{
    // First the values held by clHandleSetting, then below those the back-end converts with;
    // resetting only one set would let the other carry over into the next test.
    for (void (*set)(long) : {clHandleSetting::setHandleCenter, clHandleSetting::setHandleLeftMax,
                              clHandleSetting::setHandleRightMax, clHandleSetting::setBrakeCenter,
                              clHandleSetting::setBrakeMax, clHandleSetting::setAccelCenter,
                              clHandleSetting::setAccelMax}) {
        set(0);
    }
    const std::pair<void (*)(long), int> starts[] = {
        {clInputDevice::setJammaHandleCenter, clInputDeviceJamma::START_HANDLE_CENTER},
        {clInputDevice::setJammaHandleLeftMax, clInputDeviceJamma::START_HANDLE_LEFT_MAX},
        {clInputDevice::setJammaHandleRightMax, clInputDeviceJamma::START_HANDLE_RIGHT_MAX},
        {clInputDevice::setJammaBrakeCenter, clInputDeviceJamma::START_BRAKE_CENTER},
        {clInputDevice::setJammaBrakeMax, clInputDeviceJamma::START_BRAKE_MAX},
        {clInputDevice::setJammaAccelCenter, clInputDeviceJamma::START_ACCEL_CENTER},
        {clInputDevice::setJammaAccelMax, clInputDeviceJamma::START_ACCEL_MAX},
    };
    for (const auto& [set, value] : starts) {
        set(value);
    }
}

// Cases that change the calibration put back its state at program start when done.
class InputDeviceJamma : public testing::Test {
protected:
    void TearDown() override { ForgetCalibration(); }
};

// The calibration over a fresh save area and the configuration's defaults, converted by
// the board back-end of an input device while the board is in use (the configuration's
// steering scale: 0.9).
class CalibrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
        clSystemJ8::sm_jamma_flag = true;
        MakeSaveArea(root());
        // Done before the test as well as after it, so that the state does not depend on which
        // tests ran earlier.
        ForgetCalibration();
        clConfig::init();  // no config.lua in the work folder: the defaults
    }
    void TearDown() override
    {
        clSystemJ8::sm_jamma_flag = false;
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
        ForgetCalibration();
    }

    std::string root() const { return work.path().string(); }
    // Both copies get the same text, so a reader that turns to the mirror finds nothing different.
    void store(const std::string& text)
    {
        WriteSaveCopy(root(), 0, clHandleSetting::LUA_FILE_NAME, text);
        WriteSaveCopy(root(), 1, clHandleSetting::LUA_FILE_NAME, text);
    }
    std::string stored() const { return ReadSavePayload(root(), 0, clHandleSetting::LUA_FILE_NAME); }
    // Steering of a raw value on the board's analogue input 0 through a fresh input device.
    static float steering(int raw)
    {
        // The raw value is in place before update(), which is the call that reads and converts it.
        j8jvio[1].analogue_in[0] = static_cast<uint16_t>(raw);
        clInputDevice input;
        input.update();
        return input.getHandle();
    }

    TempWorkDir work;
};

TEST_F(CalibrationTest, AStoredCalibrationWithScale09SteersFromFullLeftToFullRight)
{
    store(HandleSettingText(StartValues));
    clHandleSetting::init();
    EXPECT_FLOAT_EQ(steering(28600), 0.0f);
    EXPECT_FLOAT_EQ(steering(4000), -1.0f);
    // The ends lie 24600 and 26400 from the centre. Full lock comes at 0.9 * 24600 = 22140, so
    // both raw ends are beyond it and are held at -1 and 1.
    EXPECT_FLOAT_EQ(steering(55000), 1.0f);
    // Full lock at 90 % of the travel of the nearer end, on both sides.
    EXPECT_FLOAT_EQ(steering(28600 - 22140), -1.0f);
    EXPECT_FLOAT_EQ(steering(28600 + 22140), 1.0f);
    // 11070 is half of 22140, so the steering stands halfway on either side.
    EXPECT_NEAR(steering(28600 + 11070), 0.5f, 1e-6);
    EXPECT_NEAR(steering(28600 - 11070), -0.5f, 1e-6);
}

TEST_F(CalibrationTest, TheFileIsWrittenAsItsSevenLinesAndReadBack)
{
    clHandleSetting::setHandleCenter(30000);
    clHandleSetting::setHandleLeftMax(3000);
    clHandleSetting::setHandleRightMax(57000);
    // A negative value checks that the sign survives both writing and reading.
    clHandleSetting::setBrakeCenter(-20);
    clHandleSetting::setBrakeMax(41000);
    clHandleSetting::setAccelCenter(6000);
    clHandleSetting::setAccelMax(61000);
    ASSERT_TRUE(clHandleSetting::write());
    EXPECT_EQ(stored(), "HANDLE_CENTER = 30000\nHANDLE_LEFT_MAX = 3000\nHANDLE_RIGHT_MAX = 57000\n"
                        "BRAKE_CENTER = -20\nBRAKE_MAX = 41000\nACCEL_CENTER = 6000\nACCEL_MAX = 61000\n");
    EXPECT_EQ(ReadSavePayload(root(), 1, clHandleSetting::LUA_FILE_NAME), stored());
    // Two values are spoiled, so the checks after read() can pass only if the file really brought
    // them back.
    clHandleSetting::setHandleCenter(1);
    clHandleSetting::setBrakeCenter(1);
    ASSERT_TRUE(clHandleSetting::read());
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 30000);
    EXPECT_EQ(clHandleSetting::getBrakeCenter(), -20);
    EXPECT_EQ(clHandleSetting::getAccelMax(), 61000);
}

TEST_F(CalibrationTest, AnyLuaTextSettingTheKeysIsReadWithFractionsTruncated)
{
    // The text is run as Lua, so locals, sums, any order and several settings on one line all
    // work. 28000 + 600.9 becomes 28600, and -4000.7 becomes -4000, cut towards zero, where
    // rounding down would give -4001.
    store("local base = 28000\nACCEL_MAX = 60000\nHANDLE_CENTER = base + 600.9\nHANDLE_LEFT_MAX = -4000.7\n"
          "HANDLE_RIGHT_MAX = 55000 BRAKE_CENTER = 1 BRAKE_MAX = 2 ACCEL_CENTER = 3\n");
    ASSERT_TRUE(clHandleSetting::read());
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 28600);
    EXPECT_EQ(clHandleSetting::getHandleLeftMax(), -4000);
    EXPECT_EQ(clHandleSetting::getAccelMax(), 60000);
    // A key the text does not set reads as 0; the 60000 from the read before is not kept.
    store("HANDLE_CENTER = 1\n");  // no ACCEL_MAX
    ASSERT_TRUE(clHandleSetting::read());
    EXPECT_EQ(clHandleSetting::getAccelMax(), 0);
}

// A calibration of zeros would pin the steering to full lock: the back-end's start
// values are used instead and stored.
TEST_F(CalibrationTest, AMissingOrAllZeroCalibrationFallsBackToTheStartValues)
{
    // The first pass has no file at all. The second replaces the file which the first one wrote
    // with seven zeros, and must end in the same state.
    for (const bool missing : {true, false}) {
        if (!missing) {
            store(HandleSettingText({0, 0, 0, 0, 0, 0, 0}));
        }
        clHandleSetting::init();
        EXPECT_EQ(clHandleSetting::getHandleCenter(), 28600) << missing;
        EXPECT_EQ(clHandleSetting::getBrakeMax(), 40000) << missing;
        EXPECT_EQ(stored(), HandleSettingText(StartValues)) << missing;
        EXPECT_FLOAT_EQ(steering(28600), 0.0f) << missing;
        EXPECT_FLOAT_EQ(steering(4000), -1.0f) << missing;
        // Clears the held values, so that the second pass cannot succeed on what the first one
        // left behind.
        clHandleSetting::setHandleCenter(0);
        clHandleSetting::setHandleLeftMax(0);
        clHandleSetting::setHandleRightMax(0);
        clHandleSetting::setBrakeCenter(0);
        clHandleSetting::setBrakeMax(0);
        clHandleSetting::setAccelCenter(0);
        clHandleSetting::setAccelMax(0);
    }
}

TEST_F(CalibrationTest, AnUnreadableCalibrationIsReportedAndRewritten)
{
    store("HANDLE_CENTER = os.time()\n");  // a save file cannot reach the system
    testing::internal::CaptureStdout();
    // The result is false, but the calibration is usable afterwards: the start values are held and
    // have replaced the bad text in the save area.
    EXPECT_FALSE(clHandleSetting::read());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Lua Open Error!! - common/handle_setting "), std::string::npos) << out;
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 28600);
    EXPECT_EQ(stored(), HandleSettingText(StartValues));
}

TEST_F(CalibrationTest, ClearingRestoresTheFactoryCopy)
{
    // Each number differs from its start value, so the result shows that the factory copy was used
    // and neither the stored text nor the fallback.
    WriteHandleSettingFactory(root(), {30000, 5000, 50000, 1, 2, 3, 4});
    store(HandleSettingText(StartValues));
    EXPECT_TRUE(clHandleSetting::clear());
    EXPECT_EQ(clHandleSetting::getHandleCenter(), 30000);
    EXPECT_EQ(clHandleSetting::getAccelMax(), 4);
}

TEST_F(CalibrationTest, ASetterAloneLeavesTheSteeringConversionUnchanged)
{
    store(HandleSettingText(StartValues));
    clHandleSetting::init();
    // Only the held value moves; the conversion still has its centre at 28600 and reads 0 there.
    clHandleSetting::setHandleCenter(40000);
    EXPECT_FLOAT_EQ(steering(28600), 0.0f);
    // Now 40000 is the centre and the nearer end is 15000 away, so full lock lies at 13500. Raw
    // 28600 is 11400 below the centre, about -0.84.
    clHandleSetting::setupToDevice();
    EXPECT_LT(steering(28600), 0.0f);
}

TEST_F(InputDeviceJamma, NormalisedEndsLieAtTheNearerEndsDistance)
{
    // From 30000 the left end is 26000 away and the right end 25000. The smaller distance is used
    // on both sides, which moves the left end from 4000 to 5000.
    clInputDevice::setJammaHandleLeftMax(4000);
    clInputDevice::setJammaHandleRightMax(55000);
    clInputDevice::setJammaHandleCenter(30000);
    EXPECT_EQ(clInputDevice::getHandleNormalizeLeftMax(), 5000);
    EXPECT_EQ(clInputDevice::getHandleNormalizeRightMax(), 55000);
    // Reversed ends: the sensor rises to the left, and the steering sign mirrors.
    clInputDevice::setJammaHandleLeftMax(55000);
    clInputDevice::setJammaHandleRightMax(4000);
    EXPECT_EQ(clInputDevice::getHandleNormalizeLeftMax(), 55000);
    EXPECT_EQ(clInputDevice::getHandleNormalizeRightMax(), 5000);
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(55000, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(5000, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(30000, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(30001, 0.0f), -1.0f);
    // With the left end on the centre the nearer distance is 0. The conversion must cope without a
    // travel to divide by: the centre itself gives 0, and a value below it gives full left.
    clInputDevice::setJammaHandleRightMax(55000);
    clInputDevice::setJammaHandleLeftMax(30000);  // the centre on an end: no travel
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(30000, 0.9f), 0.0f);
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertHandle(20000, 0.9f), -1.0f);
}

TEST_F(InputDeviceJamma, DeadZonesOfThrottleAndBrakeEndOnTheExactRawSteps)
{
    // Released 5900, full 60000, both fractions 0.1: the ends are 11310 and 54589.
    constexpr float span = 54589 - 11310;
    struct Case {
        int raw;
        float value;
    };
    // A tenth of the 54100 steps is 5410, which puts the lower end at 11310. Plain arithmetic
    // would put the upper end at 54590, so 54589 pins down how the conversion rounds; changing the
    // order or type of its arithmetic can move that step.
    for (const Case& c : {Case{5900, 0.0f}, Case{11310, 0.0f}, Case{11311, 1.0f / span},
                          Case{54588, (span - 1.0f) / span}, Case{54589, 1.0f}, Case{60000, 1.0f}}) {
        // Compares exactly and not within a tolerance, because a single raw step next to the dead
        // zone has to be told apart from 0 and from 1.
        EXPECT_EQ(clInputDeviceJamma::convertPedal(c.raw, 5900, 60000, 0.1f, 0.1f), c.value) << c.raw;
    }
    // A full value below the released one is not supported: the span falls back to 1.
    EXPECT_FLOAT_EQ(clInputDeviceJamma::convertPedal(300, 500, 100, 0.0f, 0.0f), 0.0f);
}

// Adds nothing to CalibrationTest; it only groups the tests of the whole input device under a name
// of their own.
class BoardBackend : public CalibrationTest {};

TEST_F(BoardBackend, SwitchesThrottleAndBrakeBecomeInputBits)
{
    // Written before the input device is constructed, as the script with the dead zones is loaded
    // there.
    WriteHandleScript(root(), 0.1f, 0.0f, 0.1f, 0.1f);
    store(HandleSettingText(StartValues));
    clHandleSetting::init();
    // Rests the steering at its centre while the switches are tried; a raw 0 would read as full
    // left.
    j8jvio[1].analogue_in[0] = 28600;
    clInputDevice input;
    ASSERT_TRUE(input.isDevice(clInputDevice::DEVICE_JAMMA));
    EXPECT_FALSE(input.isDevice(3));
    struct Case {
        uint16_t board;
        uint32_t game;
    };
    // Some switches set two game bits: 0x0080 gives 0x10000080 and 0x0040 gives 0x20000040. Held
    // together they are not simply combined, since 0x20000000 drops out and 0x100000C0 remains.
    // The last two rows are board bits that set nothing.
    for (const Case& c : {Case{0x4000, 0x20000}, Case{0x0200, 0x10000}, Case{0x0100, 0x2}, Case{0x0080, 0x10000080},
                          Case{0x0040, 0x20000040}, Case{0x2000, 0x40000}, Case{0x1000, 0x80000},
                          Case{0x00C0, 0x100000C0}, Case{0x8000, 0}, Case{0x0C00, 0}}) {
        j8jvio[1].sw[0][0] = c.board;
        input.update();
        // Goes through all 32 bits, so a bit that is set without being expected fails as well as a
        // missing one.
        for (int bit = 0; bit < 32; ++bit) {
            const int mask = static_cast<int>(1u << bit);
            EXPECT_EQ(input.getButton(mask, clInputDevice::BACKEND_BOARD), (c.game & (1u << bit)) != 0)
                << std::hex << c.board << " bit " << bit;
        }
        EXPECT_FALSE(input.getButton(static_cast<int>(c.game), clInputDevice::BACKEND_JOYPAD));
        // Releases the switch and updates, so that each row starts with nothing held.
        j8jvio[1].sw[0][0] = 0;
        input.update();
    }
    j8jvio[1].testsw = 0x80;
    j8jvio[1].analogue_in[0] = 4000;   // steering
    // 60000 is the full throttle value and 27500 the brake's released one, so they read 1 and 0.
    j8jvio[1].analogue_in[1] = 60000;  // throttle
    j8jvio[1].analogue_in[2] = 27500;  // brake lever
    input.update();
    EXPECT_TRUE(input.getTrigger(0x100000, clInputDevice::BACKEND_ALL));
    EXPECT_TRUE(input.getButton(0x40000000, clInputDevice::BACKEND_ALL));
    EXPECT_FLOAT_EQ(input.getAccel(), 1.0f);
    EXPECT_FLOAT_EQ(input.getBrake(), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis(0), -1.0f);
    EXPECT_FLOAT_EQ(input.getAxis(3), 0.0f);
    // Nothing has changed since the last update, so the trigger, which marks only the moment of
    // pressing, is gone while the button still reads as held.
    input.update();
    EXPECT_FALSE(input.getTrigger(0x100000, clInputDevice::BACKEND_ALL));
    EXPECT_TRUE(input.getButton(0x100000, clInputDevice::BACKEND_ALL));
}

TEST_F(BoardBackend, WithoutTheBoardTheBackendStaysInactive)
{
    // Cleared before the device is built. The board switch set next would otherwise give game bit
    // 0x2, as in the table of the test above.
    clSystemJ8::sm_jamma_flag = false;
    j8jvio[1].sw[0][0] = 0x0100;
    clInputDevice input;
    input.update();
    EXPECT_FALSE(input.isDevice(clInputDevice::DEVICE_JAMMA));
    EXPECT_FALSE(input.getButton(0x2, clInputDevice::BACKEND_ALL));
}

TEST_F(BoardBackend, AMissingHandleScriptLeavesNoDeadZones)
{
    // The capture surrounds just the constructor, because that is where the missing script is
    // reported.
    testing::internal::CaptureStdout();
    clInputDevice input;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/handle.lua\n"), std::string::npos) << out;
    // One step above the released value of 5900. With a dead zone of 0.1 the throttle would read 0
    // up to 11310, so any value above 0 here means there is none.
    j8jvio[1].analogue_in[1] = 5901;  // throttle
    input.update();
    EXPECT_GT(input.getAccel(), 0.0f);
}

}  // namespace
