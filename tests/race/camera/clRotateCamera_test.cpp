/*
 * Exercises a camera that stands on a fixed point chosen by the course and turns steadily, its
 * gaze circling the unmoving eye. The course comes from a work space that the camera finds for
 * itself when it is made, with row 0 used if there is none. Update advances the heading, from
 * which the gaze follows, and prints to two console pages that the last case reads back.
 */
#include "race/camera/clRotateCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "common/draw/clConsole.h"
#include "race/clWorkSpace.h"

namespace {

class RotateCameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        clConsole::Init();
        clConsole::SetTarget(8);
    }
    void TearDown() override { clConsole::Quit(); }

    static clRotateCamera camera() { return clRotateCamera(0, 0, 1360, 768, 40.0f, 1.0f, 80000.0f); }
};

void ExpectGazeAtHeading(const clRotateCamera& rotate)
{
    // Heading 0 looks along +z and grows towards +x: at 0 the gaze is 40 further in z, at 90
    // degrees 40 further in x, and 10 above the eye in both.
    const float angle = rotate.getDir() * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(rotate.getGaze().x, rotate.getEye().x + 40.0f * std::sin(angle), 1e-3f);
    EXPECT_NEAR(rotate.getGaze().y, rotate.getEye().y + 10.0f, 1e-3f);
    EXPECT_NEAR(rotate.getGaze().z, rotate.getEye().z + 40.0f * std::cos(angle), 1e-3f);
}

TEST_F(RotateCameraTest, ItStandsAtTheWorkSpacesCoursesPointFacingItsHeading)
{
    struct Case {
        std::optional<int> course;  // none: no work space
        int row;
    };
    for (const Case& c : {Case{std::nullopt, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}}) {
        // It lives for one pass only, so the case without a work space really has none and two
        // never overlap.
        std::optional<clWorkSpace> work;
        if (c.course) {
            work.emplace();
            work->setCourse(*c.course);
        }
        const clRotateCamera rotate = camera();
        const stVector3& start = clRotateCamera::StartPoint[c.row];
        EXPECT_EQ(rotate.getEye().x, start.x) << c.row;
        EXPECT_EQ(rotate.getEye().y, start.y) << c.row;
        EXPECT_EQ(rotate.getEye().z, start.z) << c.row;
        EXPECT_EQ(rotate.getDir(), clRotateCamera::StartDir[c.row]) << c.row;
        ExpectGazeAtHeading(rotate);
    }
}

TEST_F(RotateCameraTest, TheHeadingGrowsByOneHundredAndFiveDegreesAMinuteAndTheEyeNeverMoves)
{
    clRotateCamera rotate = camera();
    const stVector3 eye = rotate.getEye();
    // 3600 frames are a minute at 60 frames a second, about 0.0292 degrees a frame.
    for (int frame = 0; frame < 3600; ++frame) {
        rotate.update();
    }
    // A minute of float steps near 200 degrees: each rounds by up to half a step of 2^-16.
    EXPECT_NEAR(rotate.getDir(), 173.0f + 105.0f, 0.03f);
    EXPECT_EQ(rotate.getEye().x, eye.x);
    EXPECT_EQ(rotate.getEye().y, eye.y);
    EXPECT_EQ(rotate.getEye().z, eye.z);
    ExpectGazeAtHeading(rotate);
}

TEST_F(RotateCameraTest, UpdatePrintsThePositionOnPageEightAndTheHeadingOnTheAlwaysShownPage)
{
    clRotateCamera rotate = camera();
    rotate.update();
    char expected[256];
    std::snprintf(expected, sizeof(expected), "NOW DIR[%.5f]", rotate.getDir());
    EXPECT_EQ(std::string(clConsole::GetLine(clConsole::height - 1) + 1), expected);
    // Only the start is compared, enough to tell that the position row was written.
    EXPECT_EQ(std::string(clConsole::GetLine(10) + 1, 4), "POS[");

    // Clears the rows printed while page 8 was shown, so an empty row 10 below proves that nothing
    // new was written there.
    clConsole::Clear();
    clConsole::SetTarget(3);
    rotate.update();
    std::snprintf(expected, sizeof(expected), "NOW DIR[%.5f]", rotate.getDir());
    EXPECT_EQ(std::string(clConsole::GetLine(clConsole::height - 1) + 1), expected) << "page 11 is always written";
    EXPECT_EQ(std::string(clConsole::GetLine(10) + 1), "") << "page 8 is not shown";
}

}  // namespace
