/*
 * Keeps nine floats reachable through one running index, so reading a record is a plain loop, and
 * turns them into a matrix.
 */
#include "common/model/MDLTransform.h"

#include <cmath>

#include "common/model/FileView.h"

float& MDLTransform::value(int index)
{
    std::array<float, 3>& group = index < 3 ? scale : index < 6 ? rotate : translate;
    // Index 4 picks rotate, then element 4 % 3 = 1, its y value. The unsigned cast keeps the
    // subscript in 0..2 even for a negative index.
    return group[static_cast<unsigned>(index) % 3];
}

float MDLTransform::value(int index) const
{
    const std::array<float, 3>& group = index < 3 ? scale : index < 6 ? rotate : translate;
    return group[static_cast<unsigned>(index) % 3];
}

std::array<float, 16> MDLTransform::matrix() const
{
    const float kx = scale[0];
    const float ky = scale[1];
    const float kz = scale[2];
    const float cx = std::cos(rotate[0]);
    const float sx = std::sin(rotate[0]);
    const float cy = std::cos(rotate[1]);
    const float sy = std::sin(rotate[1]);
    const float cz = std::cos(rotate[2]);
    const float sz = std::sin(rotate[2]);
    // Each source row is one matrix column. Scale is applied first, so its factor multiplies a
    // whole column and leaves the translation alone.
    return {
        kx * cy * cz, kx * cy * sz, -kx * sy, 0.0f,
        ky * (cz * sy * sx - cx * sz), ky * (cx * cz + sx * sy * sz), ky * sx * cy, 0.0f,
        kz * (cz * sy * cx + sx * sz), kz * (sz * sy * cx - sx * cz), kz * cx * cy, 0.0f,
        translate[0], translate[1], translate[2], 1.0f,
    };
}

MDLTransform MDLTransform::read(const char* at)
{
    MDLTransform transform;
    for (int i = 0; i < 9; ++i) {
        // Nothing is bounds-checked here, so the caller must provide 36 readable bytes; i = 5
        // reads byte 20 into rotate z.
        transform.value(i) = nsFileView::ReadF32(at + 4 * i);
    }
    return transform;
}
