#pragma once

#include <array>

// The seven control calibration values in the order I/F INITIALIZE takes them: steering
// centre, full right, full left, throttle released and full, brake released and full.
using tCalibration = std::array<long, 7>;

tCalibration ReadCalibration();
void SetCalibration(const tCalibration& values);

// Keeps the process's calibration, the stored values and the board back-end's, and puts
// both back when it goes, so that a test calibrating the controls leaves the process as
// it found it.
class ScopedCalibration {
public:
    ScopedCalibration();
    ~ScopedCalibration();
    ScopedCalibration(const ScopedCalibration&) = delete;
    ScopedCalibration& operator=(const ScopedCalibration&) = delete;

private:
    tCalibration m_stored;
    std::array<int, 7> m_board;
};
