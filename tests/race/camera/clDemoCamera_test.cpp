/*
 * Drives a camera with two parts, an eye and a gaze, and reads them back through getPos. A pinned
 * part is placed at its datum in the frame given to update, while a freed one moves on by its own
 * velocity. Cases therefore place the camera with a pinned update first, then give velocities,
 * then free a part, since a free part takes no new velocity. Expected values are worked out by
 * hand from the quarter-turned matrix that Frame builds, and ExpectNear compares them to a
 * thousandth.
 */
#include "race/camera/clDemoCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/support/race/ScopedGround.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float RESIST = 0.9f;

// A frame turned a quarter about y (its x axis along -z), moved to (x, y, z).
clMatrix44f Frame(float x, float y, float z)
{
    // Indices 0 to 2 hold the x axis, 8 to 10 the z axis and 12 to 14 the translation. Local x
    // thus ends up along -z and local z along +x: (1, 2, 3) in Frame(10, 20, 30) lands at (10 + 3,
    // 20 + 2, 30 - 1) = (13, 22, 29).
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = 0.0f;
    m.m[2] = -1.0f;
    m.m[8] = 1.0f;
    m.m[10] = 0.0f;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

void ExpectNear(const stVector3& actual, const stVector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

stVector3 Eye(const clDemoCamera& camera)
{
    stVector3 eye{};
    // A null pointer leaves that part out, so eye and gaze can be read separately.
    camera.getPos(&eye, nullptr);
    return eye;
}

stVector3 Gaze(const clDemoCamera& camera)
{
    stVector3 gaze{};
    camera.getPos(nullptr, &gaze);
    return gaze;
}

TEST(DemoCamera, APinnedPartSitsAtItsDatumInTheFollowedFrame)
{
    struct Case {
        std::optional<stVector3> datum;
        stVector3 expected;
    };
    const clMatrix44f frame = Frame(10.0f, 20.0f, 30.0f);
    for (const Case& c :
         {Case{std::nullopt, {10.0f, 20.0f, 30.0f}}, Case{stVector3{0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, 30.0f}},
          Case{stVector3{1.0f, 2.0f, 3.0f}, {13.0f, 22.0f, 29.0f}}}) {
        // An empty datum is passed as null and must act like a zero datum, which puts the part at
        // the frame's origin. The pointer refers into c, which outlives the camera made in this
        // pass.
        const stVector3* datum = c.datum ? &*c.datum : nullptr;
        clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, datum, datum);
        // The datums given to the constructor have no effect until an update supplies a frame;
        // until then the eye is at the origin and the gaze one unit along +z.
        ExpectNear(Eye(camera), {0.0f, 0.0f, 0.0f}, "eye before the first update");
        ExpectNear(Gaze(camera), {0.0f, 0.0f, 1.0f}, "gaze before the first update");
        camera.update(&frame);
        ExpectNear(Eye(camera), c.expected, "eye");
        ExpectNear(Gaze(camera), c.expected, "gaze");
        // The pinned eye's velocity is its plan-view step.
        ExpectNear(camera.getSpeed(clDemoCamera::PART_EYE), {c.expected.x, 0.0f, c.expected.z}, "step");
    }
}

// A freed eye coasts by v, v r, v r², ... along the ground under it, while the gaze stays
// pinned.
TEST(DemoCamera, AFreedEyeCoastsWithTheResistRateAlongTheGround)
{
    struct Case {
        const char* ground;
        std::optional<stGridFixture> grid;
        stVector3 normal;  // unit
    };
    const float slope = 0.5f;
    // The ramp rises 1000 over 2000 units of x, a slope of 0.5. Its unnormalised normal is (-0.5,
    // 1, 0), and tilt, about 0.894, scales it to length one.
    const float tilt = 1.0f / std::sqrt(1.0f + slope * slope);
    const Case cases[] = {
        {"none", std::nullopt, {0.0f, 0.0f, 0.0f}},
        {"flat", FlatGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f, 5.0f), {0.0f, 1.0f, 0.0f}},
        {"ramp", RampGrid(-1000.0f, -1000.0f, 1000.0f, 1000.0f, -500.0f, 500.0f), {-slope * tilt, tilt, 0.0f}},
    };
    const stVector3 v{4.0f, 1.0f, -2.0f};
    const stVector3 gazeDatum{0.0f, 0.0f, 50.0f};
    for (const Case& c : cases) {
        // Built anew in each pass, so the ground of one case is gone before the next begins.
        std::optional<ScopedGround> ground;
        if (c.grid) {
            ground.emplace(*c.grid);
        }
        clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, nullptr, &gazeDatum);
        const clMatrix44f frame = Frame(100.0f, 0.0f, 200.0f);
        camera.update(&frame);
        // The order matters here. The pinned update above overwrites the eye's velocity with its
        // own step, so v must come after it, and it must come before the eye is freed because a
        // free part refuses a velocity.
        camera.setSpeedData(&v, &v);
        camera.setMoveMode(clDemoCamera::PART_EYE, true);
        // Removing the part of v along the normal leaves the slide along the surface. With v = (4,
        // 1, -2) the ramp gives (3.6, 1.8, -2), which climbs at 0.5, and the flat ground gives (4,
        // 0, -2). The zero normal of the first case leaves v whole.
        const float along = v.x * c.normal.x + v.y * c.normal.y + v.z * c.normal.z;
        const stVector3 slide{v.x - c.normal.x * along, v.y - c.normal.y * along, v.z - c.normal.z * along};
        float share = 1.0f;
        for (int step = 0; step < 4; ++step) {
            const stVector3 before = Eye(camera);
            // The result tells whether ground was found under the eye, not whether the camera
            // moved: without ground the eye coasts just the same.
            EXPECT_EQ(camera.update(&frame), c.grid.has_value()) << c.ground;
            const stVector3 after = Eye(camera);
            ExpectNear({after.x - before.x, after.y - before.y, after.z - before.z},
                       {slide.x * share, slide.y * share, slide.z * share}, c.ground);
            // The gaze datum's 50 along local z becomes 50 along world x, hence 100 + 50.
            ExpectNear(Gaze(camera), {150.0f, 0.0f, 200.0f}, c.ground);
            // The first free step uses the full velocity and the resist rate acts afterwards, so
            // the shares are 1, 0.9, 0.81 and 0.729.
            share *= RESIST;
        }
    }
}

TEST(DemoCamera, OnlyAPinnedPartTakesAVelocity)
{
    clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    const stVector3 first{1.0f, 0.0f, 0.0f};
    const stVector3 second{0.0f, 0.0f, 3.0f};
    camera.setSpeedData(&first, &first);
    camera.setMoveMode(clDemoCamera::PART_GAZE, true);
    camera.setSpeedData(&second, &second);
    ExpectNear(camera.getSpeed(clDemoCamera::PART_EYE), second, "pinned eye");
    ExpectNear(camera.getSpeed(clDemoCamera::PART_GAZE), first, "free gaze keeps its velocity");
    camera.setSpeedData(nullptr, nullptr);
    ExpectNear(camera.getSpeed(clDemoCamera::PART_EYE), second, "null leaves it");
}

TEST(DemoCamera, MoveModesTakePartsZeroOneAndBothAndIgnoreOthers)
{
    clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    camera.setMoveMode(2, true);
    camera.setMoveMode(-2, true);
    EXPECT_FALSE(camera.isFree(clDemoCamera::PART_EYE));
    EXPECT_FALSE(camera.isFree(clDemoCamera::PART_GAZE));
    camera.setMoveMode(clDemoCamera::PART_BOTH, true);
    EXPECT_TRUE(camera.isFree(clDemoCamera::PART_EYE));
    EXPECT_TRUE(camera.isFree(clDemoCamera::PART_GAZE));
    camera.setMoveMode(clDemoCamera::PART_GAZE, false);
    EXPECT_TRUE(camera.isFree(clDemoCamera::PART_EYE));
    EXPECT_FALSE(camera.isFree(clDemoCamera::PART_GAZE));
    camera.init(RESIST, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    EXPECT_FALSE(camera.isFree(clDemoCamera::PART_EYE)) << "init pins both";
}

TEST(DemoCamera, WithoutAMatrixOnlyTheGroundUnderTheEyeIsAsked)
{
    const ScopedGround ground(FlatGrid(-10.0f, -10.0f, 10.0f, 10.0f, 0.0f));
    clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    const stVector3 v{1.0f, 0.0f, 0.0f};
    camera.setSpeedData(&v, &v);
    camera.setMoveMode(clDemoCamera::PART_BOTH, true);
    EXPECT_TRUE(camera.update(nullptr));
    ExpectNear(Eye(camera), {0.0f, 0.0f, 0.0f}, "the eye did not move");
    // The ground ends at x = 10, so this places the eye outside it.
    const stVector3 away{50.0f, 0.0f, 0.0f};
    camera.setPosData(&away, nullptr);
    EXPECT_FALSE(camera.update(nullptr));
    ExpectNear(Gaze(camera), {0.0f, 0.0f, 1.0f}, "setPosData's null leaves the gaze");
}

TEST(DemoCamera, DatumsPositionsAndTheFieldOfViewBlend)
{
    clDemoCamera camera(RESIST, clDemoCamera::SWAY_NONE, nullptr, nullptr);
    const stVector3 datum{0.0f, 5.0f, 0.0f};
    camera.setDatumData(nullptr, &datum);
    const clMatrix44f frame = Frame(1.0f, 2.0f, 3.0f);
    camera.update(&frame);
    // The null eye datum left the eye at the frame's origin, and the gaze is 5 above it because a
    // turn about y keeps heights.
    ExpectNear(Eye(camera), {1.0f, 2.0f, 3.0f}, "eye datum untouched");
    ExpectNear(Gaze(camera), {1.0f, 7.0f, 3.0f}, "gaze datum set");
    EXPECT_EQ(camera.getView().m_projection, 40.0f);
    camera.setInterplateProjection(60.0f, 0.25f);
    // A quarter of the way from the initial 40 to 60: 40 + 20 * 0.25 = 45.
    EXPECT_EQ(camera.getView().m_projection, 45.0f);
    camera.setProjection(70.0f);
    EXPECT_EQ(camera.getView().m_projection, 70.0f);
    stVector3 out{};
    clDemoCamera::lineInterpolate({0.0f, 10.0f, -4.0f}, {8.0f, 20.0f, 4.0f}, 0.25f, out);
    ExpectNear(out, {2.0f, 12.5f, -2.0f}, "line interpolation");
}

}  // namespace
