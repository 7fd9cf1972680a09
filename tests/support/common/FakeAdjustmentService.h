#pragma once

#include <functional>

#include "common/system/clAdjustmentService.h"

// Stands in for the design-sheet converter: registered as the adjustment service for its
// lifetime, it counts the runs and calls `onReset` at each, so a test sees what a caller
// had built when it converted the sheets.
class FakeAdjustmentService final : public clAdjustmentService {
public:
    void reset() override
    {
        ++resets;
        if (onReset) {
            onReset();
        }
    }

    int resets = 0;
    std::function<void()> onReset;

private:
    teSingletonRegistration<clAdjustmentService> m_registration{this};
};
