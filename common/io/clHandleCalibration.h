#pragma once

#include <array>

// The seven points of the cabinet's control calibration as a screen takes them: each
// point's live raw reading of the I/O board (node 1's unsigned 16-bit word of its
// control), the values stored now, and the storing of a new set, which saves it to the
// mirrored calibration file and hands it to the board back-end. The operator's and the
// developers' calibration screens both take their points through here.
class clHandleCalibration {
public:
    enum emPoint {
        HANDLE_CENTER,
        HANDLE_LEFT_MAX,
        HANDLE_RIGHT_MAX,
        ACCEL_CENTER,
        ACCEL_MAX,
        BRAKE_CENTER,
        BRAKE_MAX,
        POINT_NUM,
    };
    using tValues = std::array<long, POINT_NUM>;

    clHandleCalibration() = delete;

    // The raw board reading of the point's control (steering, throttle or brake) now.
    static long reading(emPoint point);
    static tValues stored();
    // Stores all seven, saves them and hands them to the back-end, which converts with
    // them from now on; whether the save succeeded (the values are used either way).
    static bool store(const tValues& values);
};
