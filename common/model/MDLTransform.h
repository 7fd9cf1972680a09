#pragma once

#include <array>

// The transform of a node: scale, then rotation about X, Y and Z (radians), then
// translation. Motion nodes hold their constant values in the same order.
struct MDLTransform {
    static constexpr int SIZE = 36;

    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> rotate{0.0f, 0.0f, 0.0f};
    std::array<float, 3> translate{0.0f, 0.0f, 0.0f};

    // Value `index` 0..8 in file order: scale x, y, z, rotate x, y, z, translate x, y, z.
    float& value(int index);
    float value(int index) const;

    // T·Rz·Ry·Rx·S as 16 floats, column-major as GL takes them.
    std::array<float, 16> matrix() const;

    // Reads the nine floats at `at`.
    static MDLTransform read(const char* at);
};
