#pragma once

#include "common/math/stVector3.h"

// The 4 × 4 float matrix of the vehicle code, in the memory order of a GL column-major
// matrix: elements 0..2 the side (x) axis, 4..6 the up axis, 8..10 the forward axis and
// 12..14 the translation. Vehicle postures and placements pass as a clMatrix.
struct clMatrix {
    float m[16];

    static clMatrix identity()
    {
        clMatrix r{};
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    stVector3 getSide() const { return {m[0], m[1], m[2]}; }
    stVector3 getForward() const { return {m[8], m[9], m[10]}; }
    stVector3 getTranslation() const { return {m[12], m[13], m[14]}; }
};
