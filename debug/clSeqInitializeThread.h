#pragma once

#include "common/io/clHandleCalibration.h"
#include "common/seq/clFiber.h"

class clFiberManager;

// The developers' calibration screen, sequence 5: takes the raw board readings of the
// seven calibration points one after another (steering centre, full left, full right,
// throttle released and full, brake released and full), each row following its control
// live until decide confirms it, then "exit" back to the top menu. Without the I/O board
// only "exit" is offered. However it ends, the calibration (new or unchanged) is stored,
// saved to the mirrored file and handed to the board back-end when the screen goes: the
// race input uses the new values from then on. Lamp bit 0x80 is lit while it runs.
class clSeqInitializeThread final : public clFiber {
public:
    static constexpr int ROW_NUM = clHandleCalibration::POINT_NUM;
    static constexpr int ROW_EXIT = ROW_NUM;

    clSeqInitializeThread();
    ~clSeqInitializeThread() override;

    void run(void* arg);
    void draw() override;

    int getRow() const { return m_row; }
    const clHandleCalibration::tValues& getValues() const { return m_values; }

private:
    clHandleCalibration::tValues m_values;
    int m_row = 0;
};

// The entry of sequence 5.
void seqInitialize(clFiberManager& manager);
