#pragma once

#include <memory>

class clAutoRun;
class FakeInputDevice;

// A scripted player for whole races: full throttle, steering along the course's demo line
// as the attract play rides it. The line is taken up at the player bike's place on the
// first ride and followed from there until `restart`.
class clDemoLineRider {
public:
    // With `steerSteps` above 0 the steering is rounded to steps of 1 / steerSteps.
    explicit clDemoLineRider(int steerSteps = 0);
    ~clDemoLineRider();

    // Sets the input for the next frame after the work space's player bike; false, the
    // input untouched, while the race has no player bike.
    bool ride(FakeInputDevice& input);
    // The next ride takes up the line afresh.
    void restart();

private:
    int m_steer_steps;
    std::unique_ptr<clAutoRun> m_line;
};
