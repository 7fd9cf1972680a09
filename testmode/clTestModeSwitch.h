#pragma once

#include "common/jvs/j8jvio.h"
#include "testmode/clTestModeScreen.h"

// SWITCH TEST: every switch live, "ON" in red while held, the coins put in since the
// screen opened, and the steering, throttle and brake readings in units of 64 raw counts
// against their calibration, with a green word where a control stands at an end. Held
// SELECT UP and ENTER together lead back to I/O TEST.
//
// The coin count is the board's counter less its value at opening, taken modulo the
// counter's range, so that neither the counter's wrap nor a restart of the board makes
// it negative.
class clTestModeSwitch final : public clTestModeScreen {
public:
    static constexpr int COIN_RANGE = J8JVIO_COIN_RANGE;
    // The readings of the levers and the steering, and the words beside them.
    static constexpr float READING_X = VAL_X - 15.0f;
    static constexpr float MARGIN_DISP_X = VAL_X + 90.0f;
    // A reading is one unit for this many raw counts.
    static constexpr int READING_UNIT = 64;

    enum emLever { LEVER_MIN = -1, LEVER_BETWEEN = 0, LEVER_MAX = 1 };
    enum emSteer { STEER_BETWEEN = 0, STEER_CENTER = 1, STEER_RIGHT = 2, STEER_LEFT = 3 };

    explicit clTestModeSwitch(clTestMode* owner);
    void update() override;

    // The coins put in since the screen opened, 0..16383; 0 without the board.
    int getCoinCount() const { return m_coin_count; }
    // "ON" in red or "OFF" in white at the value column.
    void setDrawValueBool(bool on, float y) const;
    // A lever's reading above `rest`, at most its range; LEVER_MIN within the tenth of
    // the range above rest, LEVER_MAX within the tenth below `full`.
    int setDrawValueAbsFloat(float value, float rest, float full, float y) const;
    // The steering's signed reading from `centre`; the end whose last tenth it stands in,
    // else STEER_CENTER within 30 units of the centre.
    int setDrawValueSignedFloat(float value, float leftEnd, float centre, float rightEnd, float y) const;

private:
    void countCoins_();
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawValue_(int row, float y) const;
    void drawSelect_(float y) const;
    void drawLever_(int input, long rest, long full, float y) const;
    void drawReading_(int units, char sign, float y) const;
    void drawWord_(const char* word, float y) const;

    // The counter when the screen opened; −1 until the board has given a reading.
    int m_coin_start = -1;
    int m_coin_count = 0;
};
