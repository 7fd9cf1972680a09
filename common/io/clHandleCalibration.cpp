/*
 * Maps each calibration point to one board input and to the getter and setter that keep its value
 * in clHandleSetting, so live readings, the stored set and a new set all share one index. Readings
 * come straight from the board's node, while stored values pass through clHandleSetting. Storing
 * first changes the kept values, then writes the file, then hands the values to the input
 * back-end.
 */
#include "common/io/clHandleCalibration.h"

#include "common/io/clHandleSetting.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/jvs/j8jvio.h"

namespace {

constexpr int BOARD_NODE = 1;

// Each point's board input and where the calibration keeps it.
struct stPoint {
    int input;
    long (*get)();
    void (*set)(long);
};

// Indexed by emPoint, so the rows must stay in the enum's order. Points of the same control share
// an input: HANDLE_CENTER and HANDLE_LEFT_MAX differ only in when the reading is taken.
const stPoint Points[clHandleCalibration::POINT_NUM] = {
    {clInputDeviceJamma::HANDLE_INPUT, &clHandleSetting::getHandleCenter, &clHandleSetting::setHandleCenter},
    {clInputDeviceJamma::HANDLE_INPUT, &clHandleSetting::getHandleLeftMax, &clHandleSetting::setHandleLeftMax},
    {clInputDeviceJamma::HANDLE_INPUT, &clHandleSetting::getHandleRightMax, &clHandleSetting::setHandleRightMax},
    {clInputDeviceJamma::ACCEL_INPUT, &clHandleSetting::getAccelCenter, &clHandleSetting::setAccelCenter},
    {clInputDeviceJamma::ACCEL_INPUT, &clHandleSetting::getAccelMax, &clHandleSetting::setAccelMax},
    {clInputDeviceJamma::BRAKE_INPUT, &clHandleSetting::getBrakeCenter, &clHandleSetting::setBrakeCenter},
    {clInputDeviceJamma::BRAKE_INPUT, &clHandleSetting::getBrakeMax, &clHandleSetting::setBrakeMax},
};

}  // namespace

long clHandleCalibration::reading(emPoint point) { return j8jvio[BOARD_NODE].analogue_in[Points[point].input]; }

clHandleCalibration::tValues clHandleCalibration::stored()
{
    tValues values{};
    for (int point = 0; point < POINT_NUM; ++point) {
        values[point] = Points[point].get();
    }
    return values;
}

bool clHandleCalibration::store(const tValues& values)
{
    // The setters change only the values in memory, so all seven must be in place before the write
    // and the hand-over below.
    for (int point = 0; point < POINT_NUM; ++point) {
        Points[point].set(values[point]);
    }
    const bool saved = clHandleSetting::write();
    clHandleSetting::setupToDevice();
    return saved;
}
