#pragma once

#include <vector>

#include "common/math/stVector3.h"

class clPlayerCar;

namespace clrb {

// A rubber band for a player-driven body from its place behind a reference runner: the
// further behind (up to three points), the more speed, push and grip it is given, held
// for 600 frames after it catches up. Developers' tuning aid; no race uses it.
class clRubberBand {
public:
    static constexpr int HOLD_FRAMES = 600;

    clRubberBand() = default;

    // Borrows the course points, the lap counter and the reference runner's point, and
    // measures the distance along the points.
    void set_data(const stVector3* points, int count, int* lap, int* refPoint);
    // The lap-corrected point difference of the body at `point` on lap `lapPoint` behind
    // the reference, handed to lSetting.
    void set_enemyLineNumber(clPlayerCar& car, float* out, int lapPoint, int point);
    // For a difference of 1 or more: the body's rubber speed, push and grip and `out`
    // between their least (difference 1) and greatest (3 and more) values, `hold` 600.
    // Below 1: `out` 1, or the least set while `hold` counts down.
    void lSetting(clPlayerCar& car, int diff, float* out, int& hold);

    // The distance along the points from point 0 to point i (0 outside the points).
    float getDistance(int i) const;

private:
    const stVector3* m_points = nullptr;
    int m_count = 0;
    int* m_lap = nullptr;
    int* m_ref_point = nullptr;
    std::vector<float> m_distance;
    int m_hold = 0;
};

}  // namespace clrb
