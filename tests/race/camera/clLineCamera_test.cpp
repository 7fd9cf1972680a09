/*
 * Runs a camera that travels along a race set-up's centre line at a fixed speed, from a start
 * point chosen by the course. The fixture writes the line file, builds the set-up from it and lays
 * flat ground; the camera is handed none of these and finds them itself, so they must exist before
 * it is made. The cases then call update once a frame and read the eye, the gaze, the velocity and
 * the index of the point ahead. What update prints is read back from the console rows.
 */
#include "race/camera/clLineCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr int COURSE = 0;  // starts at point 245
constexpr float GROUND = 7.0f;
// A circle far from the course's goal line, so the set-up keeps the file's order.
constexpr float CENTRE_X = 1000.0f;
constexpr float CENTRE_Z = 1000.0f;

// A working folder with a race set-up whose centre line is `line`, on flat ground at
// GROUND under [x0, x1] × [z0, z1]; the diagnostic console shows page 8.
class LineCameraTest : public testing::Test {
protected:
    // The scripts go in before any set-up is built, because building one reads them from the
    // working folder.
    LineCameraTest() { WriteSetUpScripts(m_work.path()); }
    void SetUp() override
    {
        clConsole::Init();
        clConsole::SetTarget(8);
    }
    void TearDown() override { clConsole::Quit(); }

    void makeSetUp(const tLineFileLine& line)
    {
        // The file has to be on disk before the set-up is constructed on the next line, which
        // loads it.
        WriteLineFile(m_work.path(), COURSE, nsSetUp::LINE_FILE_CENTER, {line});
        m_set_up = std::make_unique<clCPUSetUp>(COURSE, clCPUSetUp::MODE_NORMAL, false);
    }
    void makeGround(float x0, float z0, float x1, float z1) { m_ground.emplace(FlatGrid(x0, z0, x1, z1, GROUND)); }
    static clLineCamera camera(int course = COURSE)
    {
        return clLineCamera(0, 0, 1360, 768, 40.0f, 20.0f, 80000.0f, course);
    }

    // Members are destroyed in reverse order, so the ground and the set-up go before the folder
    // they were made in.
    TempWorkDir m_work;
    std::unique_ptr<clCPUSetUp> m_set_up;
    std::optional<ScopedGround> m_ground;
};

// 250 points one unit apart, counter-clockwise.
tLineFileLine SmallCircle()
{
    // A circumference of 250 gives a radius of about 39.8.
    const float radius = 250.0f / (2.0f * std::numbers::pi_v<float>);
    return CircleLine(CENTRE_X, CENTRE_Z, radius, 250, 0.0f, 0.0f);
}

std::string Row(int row)
{
    const char* line = clConsole::GetLine(row);
    // The text of a console row begins at its second character. A row that does not exist reads as
    // empty instead of dereferencing null.
    return line != nullptr ? std::string(line + 1) : std::string();
}

TEST_F(LineCameraTest, ItStartsOverItsCoursesStartPointAtItsHeightsOverTheGround)
{
    const tLineFileLine circle = SmallCircle();
    makeSetUp(circle);
    makeGround(0.0f, 0.0f, 2000.0f, 2000.0f);
    clLineCamera line = camera();
    ASSERT_TRUE(line.hasLine());
    const auto& start = circle[245];
    EXPECT_NEAR(line.getEye().x, start.x, 1e-3f);
    EXPECT_NEAR(line.getEye().z, start.z, 1e-3f);
    // Both heights are added to the ground's 7, giving 17 for the eye and 57 for the gaze; ground
    // at height 0 could not show that it was added.
    EXPECT_EQ(line.getEye().y, 10.0f + GROUND);
    EXPECT_EQ(line.getGaze().y, 50.0f + GROUND);
    EXPECT_EQ(line.getNextIndex(), 246);
    // The gaze lies 160 along the line towards the next point.
    const auto& next = circle[246];
    const float dx = next.x - start.x;
    const float dz = next.z - start.z;
    const float length = std::hypot(dx, dz);
    EXPECT_NEAR(line.getGaze().x, start.x + 160.0f * dx / length, 1e-2f);
    EXPECT_NEAR(line.getGaze().z, start.z + 160.0f * dz / length, 1e-2f);
    EXPECT_NEAR(std::hypot(line.getVelocity().x, line.getVelocity().z), clLineCamera::SPEED, 1e-6f);
}

TEST_F(LineCameraTest, ItPassesTheLastPointAndGoesOnWithPointZero)
{
    const tLineFileLine circle = SmallCircle();
    makeSetUp(circle);
    makeGround(0.0f, 0.0f, 2000.0f, 2000.0f);
    clLineCamera line = camera();
    std::vector<int> passed;
    // The frame limit ends the loop if the camera stalls, and the comparison of the passed points
    // then fails.
    for (int frame = 0; frame < 40 && passed.size() < 6; ++frame) {
        // This is the point the camera is heading for, so once the index changes it is the one
        // just passed.
        const int before = line.getNextIndex();
        line.update();
        if (line.getNextIndex() != before) {
            passed.push_back(line.getNextIndex());
            // The new aim is the point after the one passed.
            const auto& from = circle[static_cast<size_t>(before)];
            const auto& to = circle[static_cast<size_t>(line.getNextIndex())];
            const float length = std::hypot(to.x - from.x, to.z - from.z);
            EXPECT_NEAR(line.getVelocity().x, clLineCamera::SPEED * (to.x - from.x) / length, 1e-5f);
            EXPECT_NEAR(line.getVelocity().z, clLineCamera::SPEED * (to.z - from.z) / length, 1e-5f);
        }
        ASSERT_EQ(line.getEye().y, 10.0f + GROUND);
    }
    // The camera sets out towards 246, so the first change is to 247. Of 250 points 249 is the
    // last, and the next index wraps to 0.
    EXPECT_EQ(passed, (std::vector<int>{247, 248, 249, 0, 1, 2}));
}

TEST_F(LineCameraTest, OnAStraightLineTheGazeStaysAheadOverTheLine)
{
    // 301 points over 600 units lie 2 apart, which puts start point 245 at x = 490.
    makeSetUp(StraightLine(0.0f, 500.0f, 600.0f, 500.0f, 301, 0.0f));
    makeGround(-100.0f, 0.0f, 1000.0f, 1000.0f);
    clLineCamera line = camera();
    for (int frame = 0; frame < 100; ++frame) {
        line.update();
        ASSERT_NEAR(line.getGaze().z, 500.0f, 1e-3f) << frame;
        ASSERT_GT(line.getGaze().x, line.getEye().x + 150.0f) << frame;
        ASSERT_EQ(line.getGaze().y, 50.0f + GROUND);
    }
    // Points are passed on the way, yet the distance is exactly 100 full steps: changing the aim
    // costs no travel.
    EXPECT_NEAR(line.getEye().x, 490.0f + 100.0f * clLineCamera::SPEED, 1e-2f);
}

TEST_F(LineCameraTest, WhereNoGroundLiesUnderTheEyeItFliesOnAtTheLastHeight)
{
    // Ground only up to x = 491: the eye starts at x = 490 and leaves it after 4 frames.
    makeSetUp(StraightLine(0.0f, 500.0f, 600.0f, 500.0f, 301, 0.0f));
    makeGround(0.0f, 0.0f, 491.0f, 1000.0f);
    clLineCamera line = camera();
    for (int frame = 0; frame < 20; ++frame) {
        line.update();
        ASSERT_EQ(line.getEye().y, 10.0f + GROUND) << frame;
        // The gaze is about 160 ahead, near x = 650, and so has no ground beneath it from the
        // first frame. Its height still holds because it is taken from the ground under the eye.
        ASSERT_EQ(line.getGaze().y, 50.0f + GROUND) << frame;
    }
    EXPECT_GT(line.getEye().x, 491.0f);
}

TEST_F(LineCameraTest, UpdatePrintsVelocityPositionAndGazeOnPageEight)
{
    makeSetUp(SmallCircle());
    clLineCamera line = camera();
    line.update();
    char expected[256];
    const stVector3& v = line.getVelocity();
    std::snprintf(expected, sizeof(expected), "VEL[x:%.5f, y:%.5f, z:%.5f]", v.x, v.y, v.z);
    EXPECT_EQ(Row(11), expected);
    const stVector3& e = line.getEye();
    const stVector3& g = line.getGaze();
    std::snprintf(expected, sizeof(expected), "POS[x:%.5f, y:%.5f, z:%.5f] GAZE[x:%.5f, y:%.5f, z:%.5f]", e.x, e.y, e.z,
                  g.x, g.y, g.z);
    // A row keeps its first character for itself, leaving width - 1 for text, so a longer position
    // line is cut there.
    EXPECT_EQ(Row(10), std::string(expected).substr(0, static_cast<size_t>(clConsole::width - 1)));
}

// Without a set-up, or with a centre line that does not reach the start point, the
// camera stays where the base left it.
TEST_F(LineCameraTest, WithoutALineReachingTheStartPointUpdateDoesNothing)
{
    struct Case {
        const char* what;
        int points;  // -1: no set-up
    };
    // The order of the cases matters: they share one working folder, and the case without a centre
    // line file must run before a later one writes that file.
    for (const Case& c : {Case{"no set-up", -1}, Case{"no centre line file", 0}, Case{"line ends at 244", 245},
                          Case{"line ends at 245", 246}}) {
        // Dropped before a new one is built, since assigning to the pointer would construct the
        // new set-up while the old one still exists.
        m_set_up.reset();
        if (c.points > 0) {
            makeSetUp(StraightLine(0.0f, 500.0f, 600.0f, 500.0f, c.points, 0.0f));
        } else if (c.points == 0) {
            m_set_up = std::make_unique<clCPUSetUp>(COURSE, clCPUSetUp::MODE_NORMAL, false);
        }
        // Without this, text left by an earlier case could be taken for output of this update.
        clConsole::Clear();
        clLineCamera line = camera();
        line.update();
        // With 246 points the start point 245 is also the last, which is just enough. The camera
        // then leaves the origin, so the checks below do not apply.
        if (c.points == 246) {
            EXPECT_TRUE(line.hasLine()) << c.what;
            continue;
        }
        EXPECT_FALSE(line.hasLine()) << c.what;
        EXPECT_EQ(line.getEye().x, 0.0f) << c.what;
        EXPECT_EQ(line.getEye().y, 0.0f) << c.what;
        EXPECT_EQ(line.getGaze().z, 0.0f) << c.what;
        EXPECT_EQ(Row(11), "") << c.what;
    }
}

TEST_F(LineCameraTest, EachCourseStartsAtItsOwnPointAndACourseOutsideTheTableCountsAsZero)
{
    makeSetUp(StraightLine(0.0f, 500.0f, 600.0f, 500.0f, 301, 0.0f));
    struct Case {
        int course;
        int start;
        float eyeHeight;
    };
    // The last two courses lie outside the table and must give course 0's point 245 and height 10.
    // The 301 points reach the furthest start, 281, and their spacing of 2 puts it at x = 562.
    for (const Case& c :
         {Case{0, 245, 10.0f}, Case{1, 113, 50.0f}, Case{3, 281, 50.0f}, Case{5, 245, 10.0f}, Case{-1, 245, 10.0f}}) {
        clLineCamera line = camera(c.course);
        EXPECT_EQ(line.getNextIndex(), c.start + 1) << c.course;
        EXPECT_NEAR(line.getEye().x, c.start * 2.0f, 1e-3f) << c.course;
        EXPECT_EQ(line.getEye().y, c.eyeHeight) << c.course << ": no ground, the line's own height 0";
    }
}

}  // namespace
