#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/app/clStartUpSteps.h"
#include "common/system/clFlowService.h"
#include "common/system/teSingleton.h"

// Front overlays that note their switches ("coin error on") and count their updates and
// draws.
class FakeFrontDisp final : public clFrontDisp {
public:
    struct stLog {
        std::vector<std::string> switches;
        int updates = 0;
        int draws = 0;
    };

    explicit FakeFrontDisp(stLog& log) : m_log(log) {}

    void update() override { m_log.updates += 1; }
    void draw() override { m_log.draws += 1; }
    void setDispErrorNetworkPopFlag(bool on) override { note_("link pop-up", on); }
    void setDispErrorNetworkFlag(bool on) override { note_("link error", on); }
    void setDispErrorCoinFlag(bool on) override { note_("coin error", on); }
    void setDispAtrCoinFlag(bool on) override { note_("attract coin", on); }
    void setDispIncursionFlag(bool on) override
    {
        m_incursion = on;
        note_("join-in", on);
    }
    void setTitleBattleMessage(bool on) override { note_("title battle", on); }
    bool isDispIncursion() const override { return m_incursion; }

private:
    void note_(const std::string& what, bool on) { m_log.switches.push_back(what + (on ? " on" : " off")); }

    stLog& m_log;
    bool m_incursion = false;
};

// The game flow as start-up and the frame loop see it, for the life of the object: the
// boot notes "+seqBoot" in the lifecycle record, makes the rest of start-up as the boot
// screen does between its frames and reports the clock fault the test sets; the overlays are a FakeFrontDisp writing
// into `overlays`; the frame count is the test's; clearing the boot's errors is counted.
class FakeFlowService final : public clFlowService {
public:
    void boot(clStartUpSteps& rest) override
    {
        nsLifecycle::note('+', "seqBoot");
        boots += 1;
        rest.runAll();
    }
    bool isClockError() const override { return clockError; }
    std::unique_ptr<clFrontDisp> createFrontDisp() override { return std::make_unique<FakeFrontDisp>(overlays); }
    unsigned int getSeqCount() const override { return seqCount; }
    void clearBootErrors() override { bootErrorsCleared += 1; }

    int boots = 0;
    bool clockError = false;
    unsigned int seqCount = 0;
    int bootErrorsCleared = 0;
    FakeFrontDisp::stLog overlays;

private:
    teSingletonRegistration<clFlowService> m_registration{this};
};
