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

    // The matrix applied to the point `in`: its rotation part, then its translation.
    void calcVector(stVector3* out, const stVector3* in) const
    {
        const stVector3 p = *in;
        out->x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        out->y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        out->z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    }
};
