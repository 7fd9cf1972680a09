#pragma once

#include "common/system/clSequenceSetUpService.h"

// The sequences' set-up as the sequence controller reaches it: reads the rival scale
// settings. The program's wiring makes one for the whole run.
class clSeqUtilService final : public clSequenceSetUpService {
public:
    void setUp() override;

private:
    teSingletonRegistration<clSequenceSetUpService> m_registration{this};
};
