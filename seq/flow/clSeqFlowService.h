#pragma once

#include "common/system/clFlowService.h"

// The game flow as start-up, the frame loop and the diagnostics reach it: the boot
// screen and its clock fault, the front overlays and the frames of the flow's current
// child. The program's wiring makes one and keeps it for the whole run.
class clSeqFlowService final : public clFlowService {
public:
    void boot(clStartUpSteps& rest) override;
    bool isClockError() const override;
    std::unique_ptr<clFrontDisp> createFrontDisp() override;
    unsigned int getSeqCount() const override;
    void clearBootErrors() override;

private:
    teSingletonRegistration<clFlowService> m_registration{this};
};
