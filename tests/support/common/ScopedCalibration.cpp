/*
 * Saves and restores two separate sets of control calibration. The stored values are read and
 * written through clHandleSetting; the board's are read from the statics of clInputDeviceJamma and
 * written through the setters of clInputDevice. A scope copies both sets when made and writes both
 * back when it ends.
 */
#include "tests/support/common/ScopedCalibration.h"

#include "common/io/clHandleSetting.h"
#include "common/io/clInputDevice.h"
#include "common/io/clInputDeviceJamma.h"

tCalibration ReadCalibration()
{
    // Right comes before left, and SetCalibration() takes the values by these same indices, so the
    // two must change together.
    return {clHandleSetting::getHandleCenter(),  clHandleSetting::getHandleRightMax(),
            clHandleSetting::getHandleLeftMax(), clHandleSetting::getAccelCenter(),
            clHandleSetting::getAccelMax(),      clHandleSetting::getBrakeCenter(),
            clHandleSetting::getBrakeMax()};
}

void SetCalibration(const tCalibration& values)
{
    clHandleSetting::setHandleCenter(values[0]);
    clHandleSetting::setHandleRightMax(values[1]);
    clHandleSetting::setHandleLeftMax(values[2]);
    clHandleSetting::setAccelCenter(values[3]);
    clHandleSetting::setAccelMax(values[4]);
    clHandleSetting::setBrakeCenter(values[5]);
    clHandleSetting::setBrakeMax(values[6]);
}

// m_board holds left before right, unlike m_stored: index 1 is full left here and full right
// there. The destructor's indices follow this order.
ScopedCalibration::ScopedCalibration()
    : m_stored(ReadCalibration()), m_board{clInputDeviceJamma::sm_handle_center,
                                           clInputDeviceJamma::sm_handle_left_max,
                                           clInputDeviceJamma::sm_handle_right_max,
                                           clInputDeviceJamma::sm_accel_center,
                                           clInputDeviceJamma::sm_accel_max,
                                           clInputDeviceJamma::sm_brake_center,
                                           clInputDeviceJamma::sm_brake_max}
{
}

ScopedCalibration::~ScopedCalibration()
{
    SetCalibration(m_stored);
    clInputDevice::setJammaHandleCenter(m_board[0]);
    clInputDevice::setJammaHandleLeftMax(m_board[1]);
    clInputDevice::setJammaHandleRightMax(m_board[2]);
    clInputDevice::setJammaAccelCenter(m_board[3]);
    clInputDevice::setJammaAccelMax(m_board[4]);
    clInputDevice::setJammaBrakeCenter(m_board[5]);
    clInputDevice::setJammaBrakeMax(m_board[6]);
}
