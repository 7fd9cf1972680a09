#pragma once

#include "common/system/clAdjustmentService.h"

// The design-sheet converter as the boot and the race sequences reach it. The program's
// wiring makes one and keeps it for the whole run.
class clDesignSheetService final : public clAdjustmentService {
public:
    void reset() override;

private:
    teSingletonRegistration<clAdjustmentService> m_registration{this};
};
