#pragma once

#include <string>
#include <vector>

#include "common/io/clLampSwitch.h"

// A lamp switch that notes the screens' lamp events before playing them as the real one
// does: "select dark" / "select" (a decision, dark afterwards or not), "view on" and
// "view off". Registered as the lamp switch for its lifetime.
class FakeLampSwitch final : public clLampSwitch {
public:
    void select(bool darkAfter) override
    {
        note_(darkAfter ? "select dark" : "select");
        clLampSwitch::select(darkAfter);
    }
    void startViewLamp() override
    {
        note_("view on");
        clLampSwitch::startViewLamp();
    }
    void endViewLamp() override
    {
        note_("view off");
        clLampSwitch::endViewLamp();
    }

    // The events in order; `frame` prefixes each with "<frame>: " when a harness counts
    // frames.
    std::vector<std::string> log;
    const int* frame = nullptr;

private:
    void note_(const std::string& event)
    {
        log.push_back(frame != nullptr ? std::to_string(*frame) + ": " + event : event);
    }
};
