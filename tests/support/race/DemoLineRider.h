#pragma once

#include <memory>

class clAutoRun;
class FakeInputDevice;

// The hands a scripted rider moves: the steering from -1 (full left) to 1 (full right)
// and the throttle from 0 (released) to 1 (full), wherever they reach the game.
class clRiderHands {
public:
    virtual ~clRiderHands() = default;
    virtual void steer(float handle) = 0;
    virtual void openThrottle(float accel) = 0;
};

// A scripted player for whole races: full throttle, steering along the course's demo line
// as the attract play rides it. The line is taken up at the player bike's place on the
// first ride and followed from there until `restart`.
class clDemoLineRider {
public:
    // With `steerSteps` above 0 the steering is rounded to steps of 1 / steerSteps.
    explicit clDemoLineRider(int steerSteps = 0);
    ~clDemoLineRider();

    // Sets the hands for the next frame after the work space's player bike; false, the
    // hands untouched, while the race has no player bike.
    bool ride(clRiderHands& hands);
    // The same with the joystick back-end of a fake input device as the hands.
    bool ride(FakeInputDevice& input);
    // The next ride takes up the line afresh.
    void restart();

private:
    int m_steer_steps;
    std::unique_ptr<clAutoRun> m_line;
};
