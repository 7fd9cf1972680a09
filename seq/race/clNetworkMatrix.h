#pragma once

#include "common/math/clMatrix.h"

// A posture as the battle records carry it: the three axes and the position of a 4 × 4
// matrix (elements 0-2, 4-6, 8-10 and 12-14), the fourth row left out and rebuilt as
// 0, 0, 0, 1.
class clNetworkMatrix {
public:
    static constexpr int FLOATS = 12;

    void setMatrix(const float* matrix);
    // The 16-float matrix back.
    clMatrix getMatrix() const;

    float m[FLOATS] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};
