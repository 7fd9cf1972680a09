#pragma once

#include <functional>

#include "common/system/clSequenceSetUpService.h"

// Stands in for the sequences' set-up: registered for its lifetime, it counts the calls
// and runs `onSetUp` at each, so a test can look at the controller's state at that
// moment.
class FakeSequenceSetUpService final : public clSequenceSetUpService {
public:
    void setUp() override
    {
        ++calls;
        if (onSetUp) {
            onSetUp();
        }
    }

    int calls = 0;
    std::function<void()> onSetUp;

private:
    teSingletonRegistration<clSequenceSetUpService> m_registration{this};
};
