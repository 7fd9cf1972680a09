#pragma once

#include "common/io/clInputInterface.h"

// The cabinet's controls on the JVS I/O board (node 1 of the game-side records):
// steering, throttle and brake from analogue inputs 0, 1 and 2 through the calibration,
// and the panel switches as input bits. Active only while the board is in use.
class clInputDeviceJamma final : public clInputInterface {
public:
    // Raw board values the calibration holds until the stored one is applied.
    static constexpr int START_HANDLE_CENTER = 28600;
    static constexpr int START_HANDLE_LEFT_MAX = 4000;
    static constexpr int START_HANDLE_RIGHT_MAX = 55000;
    static constexpr int START_ACCEL_CENTER = 5900;
    static constexpr int START_ACCEL_MAX = 60000;
    static constexpr int START_BRAKE_CENTER = 27500;
    static constexpr int START_BRAKE_MAX = 40000;

    // The board's analogue inputs, numbered from 0 as the game-side record holds them
    // and as the operator's calibration names them: the steering, the throttle and the
    // brake lever.
    static constexpr int HANDLE_INPUT = 0;
    static constexpr int ACCEL_INPUT = 1;
    static constexpr int BRAKE_INPUT = 2;

    static constexpr const char* HANDLE_SCRIPT = "data/lua/handle.lua";

    clInputDeviceJamma();

    void update() override;
    float getHandle() const override { return getAxis(0); }
    float getAccel() const override { return getAxis(1); }
    float getBrake() const override { return getAxis(2); }

    // The class-wide calibration, raw board units.
    static int sm_handle_center;
    static int sm_handle_left_max;
    static int sm_handle_right_max;
    static int sm_handle_left_normalize_max;
    static int sm_handle_right_normalize_max;
    static int sm_accel_center;
    static int sm_accel_max;
    static int sm_brake_center;
    static int sm_brake_max;

    // Puts both steering ends at the distance of the nearer one from the centre.
    static void normalizeHandle();

    // Steering -1 (left) .. 1 (right) of a raw value with the steering scale.
    static float convertHandle(int raw, float scale);
    // Throttle or brake 0 .. 1 of a raw value between its released and full values;
    // `minRound` of the travel at the released end still reads 0, `maxRound` at the far
    // end already reads 1.
    static float convertPedal(int raw, int released, int full, float minRound, float maxRound);

private:
    void readDeadZones_();

    float m_handle_scale = 0.0f;
    float m_brake_min_round = 0.0f;
    float m_brake_max_round = 0.0f;
    float m_accel_min_round = 0.0f;
    float m_accel_max_round = 0.0f;
};
