#pragma once

#include <array>

#include "testmode/clTestModeScreen.h"

// I/F INITIALIZE: calibrates the steering, throttle and brake in seven steps (steering
// centre, full right, full left, throttle released and full, brake released and full).
// Each step shows its control's live board reading in units of 64 raw counts; VIEW
// CHANGE takes it and moves on, and after the seventh it leads to SWITCH TEST. The
// cabinet's lamp bit 0x80 is lit while the screen is open.
//
// Only readings VIEW CHANGE took are stored: a step still open when the screen closes
// (TEST turned off) keeps its old value, so a half-done calibration never stores a grip
// at rest as full. A control whose stored ends would equal its centre or rest (a step
// taken without moving the control) has no range and would read nothing: it keeps its
// old values, and the screen says so once its steps are taken. The calibration is
// stored, saved and handed to the board back-end when the seventh step is taken and
// again when the screen closes; a save that fails is shown and logged, the values are
// still used until the program ends. Without the I/O board the screen opens on GO TO
// [SWITCH TEST] and stores the values it read, in units of 64.
class clTestModeInitialize final : public clTestModeScreen {
public:
    static constexpr int STEP_NUM = 7;
    static constexpr int STEP_DONE = STEP_NUM;
    static constexpr int UNIT = 64;

    explicit clTestModeInitialize(clTestMode* owner);
    // Puts the lamp out and stores the calibration.
    ~clTestModeInitialize() override;
    void update() override;

    int getStep() const { return m_step; }

private:
    // Stores the calibration, saves it and hands it to the board back-end; whether it
    // was saved.
    bool store_() const;
    // Whether the steps of control `control` are all taken and leave it no range.
    bool lacksRange_(int control) const;
    long storedValue_(int step, bool ranged) const;
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawInstruction_() const;
    void drawWarnings_() const;

    int m_step;
    // The old calibration, raw.
    std::array<long, STEP_NUM> m_old{};
    // Per step: the value to store, in units of 64 (the old value until the step is taken).
    std::array<int, STEP_NUM> m_values{};
    // The open step's live reading, in units of 64.
    int m_live = 0;
    // The steps VIEW CHANGE took.
    int m_taken = 0;
    bool m_saved = true;
};
