/*
 * Checks the picture a camera's setView leaves in OpenGL's model-view matrix under sway and
 * blends. Each test pins the eye and gaze, sets a sway or blend, and calls setView once per frame.
 * The result is compared with the matrix of a plain look-at, or read from the camera's sway state
 * and position.
 */
#include "race/camera/clDemoCamera.h"

#include <gtest/gtest.h>

#include <array>

#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

using Matrix = std::array<float, 16>;

Matrix ModelView()
{
    Matrix m{};
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The model-view matrix a look-at from `eye` to `gaze` with up (0, 1, 0) gives.
Matrix LookAt(const stVector3& eye, const stVector3& gaze)
{
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glupackLookAt(eye.x, eye.y, eye.z, gaze.x, gaze.y, gaze.z, 0.0, 1.0, 0.0);
    return ModelView();
}

void ExpectSameMatrix(const Matrix& actual, const Matrix& expected, const char* what)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " element " << i;
    }
}

class DemoCameraView : public GLTestContext {
protected:
    // The eye at (0, 0, 0) and the gaze 10 ahead along z, the frame upright.
    void pin(clDemoCamera& camera)
    {
        const stVector3 gaze{0.0f, 0.0f, 10.0f};
        camera.setDatumData(nullptr, &gaze);
        const clMatrix44f frame = clMatrix44f::identity();
        camera.update(&frame);
    }
};

TEST_F(DemoCameraView, SwayModeOneRunsTwelveFramesThenReturnsToModeZeroWithScaleOne)
{
    clDemoCamera camera(0.95f, clDemoCamera::SWAY_ONCE, nullptr, nullptr);
    pin(camera);
    camera.setSwayMode(clDemoCamera::SWAY_ONCE, 4.0f);
    // Calls 1 to 11 keep mode and scale; the twelfth ends the cycle and resets both.
    for (int call = 1; call <= 11; ++call) {
        camera.setView();
        ASSERT_EQ(camera.getSwayMode(), clDemoCamera::SWAY_ONCE) << "call " << call;
        ASSERT_EQ(camera.getSwayScale(), 4.0f);
    }
    camera.setView();
    EXPECT_EQ(camera.getSwayMode(), clDemoCamera::SWAY_NONE);
    EXPECT_EQ(camera.getSwayScale(), 1.0f);
}

// The sideways vector of an upright frame looking along z is (gaze - eye) × y = -x.
TEST_F(DemoCameraView, TheSwayShiftsEyeAndGazeSidewaysAndTheHeightFiveFramesAhead)
{
    const float scale = 8.0f;
    clDemoCamera camera(0.95f, clDemoCamera::SWAY_LOOP, nullptr, nullptr);
    pin(camera);
    camera.setSwayMode(clDemoCamera::SWAY_LOOP, scale);
    // Fourteen frames run past the twelve offsets: at frame 12 the sideways index wraps to 0 while
    // the height index is (12 + 5) % 12 = 5.
    for (int frame = 0; frame < 14; ++frame) {
        camera.setView();
        // Read out before LookAt below overwrites the matrix.
        const Matrix shown = ModelView();
        const float a = clDemoCamera::SWAY_OFFSET[frame % 12] * scale;
        const float b = clDemoCamera::SWAY_OFFSET[(frame + 5) % 12] * scale;
        ExpectSameMatrix(shown, LookAt({-a, b, 0.0f}, {-a, b, 10.0f}), "sway");
    }
}

TEST_F(DemoCameraView, BlendsMoveThePictureButNotThePositions)
{
    clDemoCamera camera(0.95f, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    pin(camera);
    // A quarter of the way from 0 to 20 shows the eye at y = 5; half of the way from 0 to 10 shows
    // the gaze at x = 5.
    camera.setInterpolateData(clDemoCamera::PART_EYE, {0.0f, 20.0f, 0.0f}, 0.25f);
    camera.setInterpolateData(clDemoCamera::PART_GAZE, {10.0f, 0.0f, 10.0f}, 0.5f);
    // Part 2 must change neither blend: at full weight, 99 would show in the picture.
    camera.setInterpolateData(2, {99.0f, 99.0f, 99.0f}, 1.0f);
    camera.setView();
    // Mode 0's first frame still lifts by the vertical offset it starts at.
    const float lift = clDemoCamera::SWAY_OFFSET[5];
    ExpectSameMatrix(ModelView(), LookAt({0.0f, 5.0f + lift, 0.0f}, {5.0f, lift, 10.0f}), "blended");
    stVector3 eye{};
    camera.getPos(&eye, nullptr);
    EXPECT_EQ(eye.y, 0.0f);

    camera.canselInterpolate(clDemoCamera::PART_BOTH);
    camera.setView();
    // With the blends off, the second frame in mode 0 has no lift either.
    ExpectSameMatrix(ModelView(), LookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}), "blends off, picture still");
}

}  // namespace
