#pragma once

#include <array>
#include <optional>

#include "common/math/clMatrix.h"

// A place on the window, from its top-left corner, and the half size of the box that
// holds its vehicle.
struct stOnScreen {
    float x = 0.0f;
    float y = 0.0f;
    float half = 0.0f;
};

// The projection and view of a drawn race frame, read while the frame is drawn, so that
// a test knows where on the window a vehicle of the race shows.
struct stDrawnCamera {
    std::array<float, 16> projection{};
    std::array<float, 16> view{};

    // The projection and the model-view the GL context draws with now: read where the
    // race's camera has set its view and nothing is drawn on top of it.
    static stDrawnCamera Read();

    // Where the point (x, y, z) of the world lands in clip space.
    std::array<float, 4> clip(float x, float y, float z) const;
    // Where the body `height` above the posture's origin shows, if it lies in front of
    // the camera inside the window's middle part (a tenth of the window in from each edge).
    std::optional<stOnScreen> project(const clMatrix& posture, float height) const;
};
