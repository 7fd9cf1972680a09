#pragma once

#include "common/lua/clConfig.h"
#include "common/system/teSingleton.h"

// The developers' design-sheet converter as the boot and the race sequences reach it:
// with the configuration's "ADJUSTMENT" switch on it turns the designers' sheets into
// the tables and scripts the next race reads, before that race is built. The tools
// library implements it and the program's wiring registers it; with nothing registered,
// or the switch off, nothing is read or written.
class clAdjustmentService {
public:
    static clAdjustmentService* getInstance() { return teSingleton<clAdjustmentService>::getInstance(); }
    virtual ~clAdjustmentService() = default;

    // Converts every sheet now.
    virtual void reset() = 0;

    // What a caller runs before it builds what the sheets tune.
    static void ResetWhenAdjusting()
    {
        clAdjustmentService* service = getInstance();
        if (service != nullptr && clConfig::isAdjustment()) {
            service->reset();
        }
    }
};
