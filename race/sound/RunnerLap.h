#pragma once

// What the course sounds and the announcer read of a runner's lap record in the lap
// tracker: its lap, the course-line point it is at, its race position (0 leading) and
// where it is in plan view.
struct stRunnerLap {
    int lap;
    int point;
    int rank;
    float x;
    float z;
};

// The lap tracker's record of runner `slot`; false when there is none (no course, no
// such slot, or a free one).
bool ReadRunnerLap(int slot, stRunnerLap& out);
