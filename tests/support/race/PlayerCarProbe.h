#pragma once

class clPlayerCar;

// Runs single parts of the physics body's step, each as the step runs it, on the state a
// test gave the body: the parts whose effect the later parts of a whole step overwrite
// or hide (the speed keep, the turn, the move and the slide correction).
class clPlayerCarProbe {
public:
    explicit clPlayerCarProbe(clPlayerCar& body) : m_body(body) {}

    void speedKeep();
    // `steer` and `accel` are the step's working steering and throttle.
    void turn(float steer, float accel);
    void move();
    void slideCorrection(float steer);

private:
    clPlayerCar& m_body;
};
