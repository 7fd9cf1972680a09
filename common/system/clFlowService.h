#pragma once

#include <memory>

#include "common/system/teSingleton.h"

class clStartUpSteps;

// The front overlays (coin and link errors, the attract coin notice, the join-in notice,
// the title battle message) as the frame loop owns them: it updates them every frame and
// draws them over the sequences; the game flow and the screens set what they show
// through the sequence controller's switches.
class clFrontDisp {
public:
    virtual ~clFrontDisp() = default;

    virtual void update() = 0;
    virtual void draw() = 0;
    virtual void setDispErrorNetworkPopFlag(bool on) = 0;
    virtual void setDispErrorNetworkFlag(bool on) = 0;
    virtual void setDispErrorCoinFlag(bool on) = 0;
    virtual void setDispAtrCoinFlag(bool on) = 0;
    virtual void setDispIncursionFlag(bool on) = 0;
    virtual void setTitleBattleMessage(bool on) = 0;
    virtual bool isDispIncursion() const = 0;
};

// What start-up, the frame loop and the diagnostics ask of the game flow, which the
// sequence library builds on top of the bottom one: the boot screen (run once on the
// main thread before the board system starts, as the program's first picture; it also
// starts the I/O board, and runs the start-up steps it is handed between its frames) and
// whether it found the clock wrong, the front overlays, the frames since the flow's current
// child was created, and the clearing of the boot's backup and clock errors when the
// operator opens the test mode. The sequence library implements it and the program's wiring
// registers it; with nothing registered start-up starts the board itself, there are no
// overlays and the frame count reads 0.
class clFlowService {
public:
    static clFlowService* getInstance() { return teSingleton<clFlowService>::getInstance(); }
    virtual ~clFlowService() = default;

    // Returns once the boot and the steps are done, or on an exit request; start-up runs
    // whatever steps are left itself.
    virtual void boot(clStartUpSteps& rest) = 0;
    virtual bool isClockError() const = 0;
    virtual std::unique_ptr<clFrontDisp> createFrontDisp() = 0;
    virtual unsigned int getSeqCount() const = 0;
    // The overlays stop showing the backup and clock errors the boot found.
    virtual void clearBootErrors() = 0;
};
