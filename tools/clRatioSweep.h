#pragma once

#include <string>

// The line replay's measure of one rival: it rides its first lap at the starting
// base-speed ratio, and each lap it completes is logged with the ratio it rode at and its
// time, after which the ratio grows by the step. A ratio of 0 or below is never handed to
// the rival (it keeps its own base speed), so a sweep from 0 takes effect from the lap
// where the ratio first passes 0.
class clRatioSweep {
public:
    clRatioSweep(float startRatio, float delta) : m_ratio(startRatio), m_delta(delta) {}

    // The rival completed `lap` in `seconds`: "LAP : <lap> RATIO : <ratio> TIME : <seconds>"
    // joins the log, and the ratio grows.
    void lapDone(int lap, float seconds);

    float getRatio() const { return m_ratio; }
    // Whether the current ratio is to be handed to the rival.
    bool isApplied() const { return m_ratio > 0.0f; }
    const std::string& getLog() const { return m_log; }

private:
    float m_ratio;
    float m_delta;
    std::string m_log;
};
