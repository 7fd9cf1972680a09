#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>

// Start-up's work in steps, run one at a time by whoever keeps the picture alive
// meanwhile: the boot screen runs one between each two of its frames, so that it is
// shown first and goes on moving while the rest is made. A step runs only while no exit
// has been asked for (SIGTERM, SIGINT, the window closed or lost, Q released): start-up
// then leaves the rest undone and the program ends in order within a step of the
// request. Main thread only.
class clStartUpSteps {
public:
    using tStep = std::function<void()>;

    clStartUpSteps() = default;
    clStartUpSteps(std::initializer_list<tStep> steps) : m_steps(steps) {}

    void add(tStep step) { m_steps.push_back(std::move(step)); }
    // Runs the next step; false when none was left or an exit has been asked for.
    bool runNext();
    // Runs the steps left in order; false when an exit request stopped them.
    bool runAll();
    bool isDone() const { return m_steps.empty(); }

private:
    std::deque<tStep> m_steps;
};
