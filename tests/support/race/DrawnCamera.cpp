/*
 * Finds where a vehicle shows on the window from the two matrices the GL context holds at that
 * moment. Read captures them, clip applies them to a world point, and project runs a body point
 * and a foot point through clip to get the place and the box size.
 */
#include "tests/support/race/DrawnCamera.h"

#include <cmath>

#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"

stDrawnCamera stDrawnCamera::Read()
{
    stDrawnCamera camera;
    glpackGetFloatv(GL_PROJECTION_MATRIX, camera.projection.data());
    glpackGetFloatv(GL_MODELVIEW_MATRIX, camera.view.data());
    return camera;
}

std::array<float, 4> stDrawnCamera::clip(float x, float y, float z) const
{
    std::array<float, 4> eye{};
    std::array<float, 4> out{};
    const std::array<float, 4> world{x, y, z, 1.0f};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // GL keeps matrices by column, so row r of column c lies at c * 4 + r.
            eye[r] += view[c * 4 + r] * world[c];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r] += projection[c * 4 + r] * eye[c];
        }
    }
    return out;
}

std::optional<stOnScreen> stDrawnCamera::project(const clMatrix& posture, float height) const
{
    const float x = posture.m[12];
    const float y = posture.m[13];
    const float z = posture.m[14];
    const std::array<float, 4> body = clip(x, y + height, z);
    const std::array<float, 4> foot = clip(x, y, z);
    // A w of zero or less lies behind the camera, where the division below would give a mirrored
    // or infinite place.
    if (body[3] <= 0.0f || foot[3] <= 0.0f) {
        return std::nullopt;
    }
    const auto toWindow = [](const std::array<float, 4>& c) {
        // Window y runs downwards, hence 1 - y / w: a y / w of 1 gives 0, the top edge.
        return std::array<float, 2>{(c[0] / c[3] + 1.0f) * 0.5f * SCREEN_W, (1.0f - c[1] / c[3]) * 0.5f * SCREEN_H};
    };
    const std::array<float, 2> at = toWindow(body);
    const std::array<float, 2> ground = toWindow(foot);
    // Twice the body-to-foot distance plus 4: 10 pixels apart gives 24.
    const float half = std::hypot(at[0] - ground[0], at[1] - ground[1]) * 2.0f + 4.0f;
    const bool inside =
        at[0] > 0.1f * SCREEN_W && at[0] < 0.9f * SCREEN_W && at[1] > 0.1f * SCREEN_H && at[1] < 0.9f * SCREEN_H;
    if (!inside) {
        return std::nullopt;
    }
    return stOnScreen{at[0], at[1], half};
}
