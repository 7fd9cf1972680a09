/*
 * Checks clFrameCamera, which takes eye, gaze and field-of-view keys from files and turns them
 * into a view. Tests write some of the files, load the three kinds, advance with update() and read
 * the points back. The shake is switched on before the updates, while a shift, a bike matrix or a
 * datum is applied after one, to the points it left. A key file that was not written reads as no
 * keys, so load() works without all three being there. The last tests check the view matrix and
 * the values handed to clMMVIEW.
 */
#include "race/scene/clFrameCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "race/scene/FramePosture.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

using nsFramePosture::Column;

namespace {

constexpr char DATA[] = "data/demo/cam.bin";
constexpr char EYE[] = "data/demo/eye.bin";
constexpr char GAZE[] = "data/demo/gaze.bin";
constexpr char PROJ[] = "data/demo/proj.bin";

// Above 1024, neighbouring floats lie further apart than 1e-4, so the 1100 and 2000 of the datum
// test have to come out exactly.
void ExpectVector(const stVector3& v, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

class FrameCameraTest : public testing::Test {
protected:
    // Eye keys at (f, 10, 0) and gaze keys at (f, 0, 100), one per frame over first..last.
    void writeKeys(int first, int last)
    {
        WriteCameraKeyFile(m_work.path(), EYE, StraightKeys(first, last, {first, 0.0f, 10.0f, 0.0f}, 1.0f, 0.0f));
        WriteCameraKeyFile(m_work.path(), GAZE, StraightKeys(first, last, {first, 0.0f, 0.0f, 100.0f}, 1.0f, 0.0f));
    }
    void load(clFrameCamera& camera, int first, int last)
    {
        camera.readFrameData(EYE, first, last, clFrameCamera::KEY_EYE);
        camera.readFrameData(GAZE, first, last, clFrameCamera::KEY_GAZE);
        camera.readFrameData(PROJ, first, last, clFrameCamera::KEY_PROJECTION);
    }

    TempWorkDir m_work;
};

TEST_F(FrameCameraTest, TheCameraDataFileGivesTheFieldOfViewAndAMissingOrShortOneTheDefault)
{
    struct Case {
        std::string bytes;
        float projection;
    };
    clByteWriter whole;
    for (float value : {38.5f, 7.0f, 8.0f}) {
        whole.write(value);
    }
    // 8 bytes hold two of the three values. The field of view is among them, yet the file counts
    // as short and the default is used.
    for (const Case& c : {Case{whole.bytes(), 38.5f}, Case{whole.bytes().substr(0, 8), 45.0f}, Case{"", 45.0f}}) {
        WriteKeyBytes(m_work.path(), DATA, c.bytes);
        const clFrameCamera camera(DATA, false);
        EXPECT_EQ(camera.getProjection(), c.projection) << c.bytes.size();
    }
    EXPECT_EQ(clFrameCamera("data/demo/none.bin", true).getProjection(), clFrameCamera::DEFAULT_PROJECTION);
    EXPECT_TRUE(clFrameCamera("nofile", true).getCamera().relative);
    WriteKeyBytes(m_work.path(), DATA, whole.bytes());
    // values[1] is the third float of the file, after the field of view and the 7.
    EXPECT_EQ(clFrameCamera(DATA, false).getCamera().values[1], 8.0f);
}

TEST_F(FrameCameraTest, EyeAndGazeFollowTheirKeysFrameByFrame)
{
    WriteCameraKeyFile(m_work.path(), EYE, {{10, 0, 0, 0}, {11, 1, 2, 3}, {14, 4, 5, 6}, {15, 0, 0, 0}});
    WriteCameraKeyFile(m_work.path(), GAZE, StraightKeys(0, 30, {0, 0, 0, 50}, 2, 0));
    clFrameCamera camera("nofile", false);
    load(camera, 10, 20);
    EXPECT_EQ(camera.getEyeKeys().count(), 4);
    EXPECT_EQ(camera.getGazeKeys().count(), 11);
    // The updates start at 10, the first frame kept, because the first look-up takes key 0
    // whatever the frame. At 13 the eye is (13 - 11) / (14 - 11) = 2/3 of the way, and the gaze
    // has x = 2 * 13 = 26.
    for (int frame = 10; frame <= 13; ++frame) {
        camera.update(frame);
    }
    ExpectVector(camera.getEye(), 3.0f, 4.0f, 5.0f, "two thirds from key 11 to key 14");
    ExpectVector(camera.getGaze(), 26.0f, 0.0f, 50.0f, "the gaze key of frame 13");
    stVector3 pos{};
    camera.getPos(&pos);
    ExpectVector(pos, 3.0f, 4.0f, 5.0f, "getPos");
}

TEST_F(FrameCameraTest, FieldOfViewKeysHoldTheirValueFromTheLastButOne)
{
    // Of two keys the last but one is the first, so its 30 is held from frame 100 on and the 80
    // never shows. Before frame 100 no key is taken and the 60 of the data file stays.
    WriteProjectionKeyFile(m_work.path(), PROJ, {{100, 30.0f}, {200, 80.0f}});
    WriteCameraDataFile(m_work.path(), DATA, 60.0f);
    clFrameCamera camera(DATA, false);
    load(camera, 95, 300);
    std::vector<float> seen;
    for (int frame = 95; frame <= 210; ++frame) {
        camera.update(frame);
        seen.push_back(camera.getProjection());
    }
    for (int frame = 95; frame < 100; ++frame) {
        EXPECT_EQ(seen[static_cast<size_t>(frame - 95)], 60.0f) << "the data file's, before the first key: " << frame;
    }
    for (int frame = 100; frame <= 210; ++frame) {
        EXPECT_EQ(seen[static_cast<size_t>(frame - 95)], 30.0f) << frame;
    }
}

TEST_F(FrameCameraTest, AnyOtherKindOfKeysLoadsNothingAndKeylessPointsStayPut)
{
    writeKeys(0, 10);
    clFrameCamera camera("nofile", false);
    // Neither 3 nor -1 is a kind of key. The file itself holds eye keys for the whole range, so an
    // empty list can only come from the kind.
    camera.readFrameData(EYE, 0, 10, 3);
    camera.readFrameData(EYE, 0, 10, -1);
    EXPECT_TRUE(camera.getEyeKeys().empty());
    camera.update(0);
    camera.update(1);
    ExpectVector(camera.getEye(), 0.0f, 0.0f, 0.0f, "eye");
    ExpectVector(camera.getGaze(), 0.0f, 0.0f, 0.0f, "gaze");
}

TEST_F(FrameCameraTest, ASingleKeyListNeverChangesTheFieldOfView)
{
    // With a single key there is no last but one, so its 10 is never taken.
    WriteProjectionKeyFile(m_work.path(), PROJ, {{0, 10.0f}});
    clFrameCamera camera("nofile", false);
    load(camera, 0, 10);
    camera.update(0);
    EXPECT_EQ(camera.getProjection(), clFrameCamera::DEFAULT_PROJECTION);
}

TEST_F(FrameCameraTest, AShiftToAFrameWithoutAnEyeKeyAfterTheFirstIsNotSetUp)
{
    writeKeys(0, 10);
    // 0 is the frame of the first key, 11 lies one past the last key and 500 far past it.
    // shiftUpdate() is called all the same, to show that without a set-up it leaves the eye alone
    // and no end is reported.
    for (int frame : {0, 11, 500}) {
        clFrameCamera camera("nofile", true);
        load(camera, 0, 10);
        camera.update(0);
        camera.setShiftData(frame, 10);
        const stVector3 eye = camera.getEye();
        camera.shiftUpdate();
        EXPECT_FALSE(camera.endShiftFrame()) << frame;
        ExpectVector(camera.getEye(), eye.x, eye.y, eye.z, "shiftUpdate does nothing");
    }
}

TEST_F(FrameCameraTest, AShiftBlendsToTheTargetKeysAndEndsOnceAfterItsLength)
{
    writeKeys(0, 100);
    WriteProjectionKeyFile(m_work.path(), PROJ, {{0, 40.0f}, {1, 40.0f}, {2, 40.0f}, {50, 60.0f}, {100, 20.0f}});
    clFrameCamera camera("nofile", true);
    load(camera, 0, 100);
    camera.update(0);
    camera.update(1);
    // After two updates the cursors stand at key 2, and the shift starts from that key: halfway,
    // the eye's x is (2 + 50) / 2 = 26 and the field of view is (40 + 60) / 2 = 50.
    camera.setShiftData(50, 10);
    camera.setShiftData(80, 10);  // a shift is set up once
    std::vector<bool> ended;
    for (int i = 1; i <= 12; ++i) {
        camera.shiftUpdate();
        ended.push_back(camera.endShiftFrame());
        if (i == 6) {
            // Counter 5 of 10: halfway from the cursors' keys to the targets.
            ExpectVector(camera.getEye(), 26.0f, 10.0f, 0.0f, "eye halfway");
            EXPECT_FLOAT_EQ(camera.getProjection(), 50.0f);
        }
    }
    for (int i = 1; i <= 12; ++i) {
        // The end shows after the tenth call only; it is false again after the eleventh and
        // twelfth, although the calls go on.
        EXPECT_EQ(ended[static_cast<size_t>(i - 1)], i == 10) << i;
    }
    ExpectVector(camera.getEye(), 50.0f, 10.0f, 0.0f, "eye at the target");
    // The cursors move to the target as well. For eye and gaze, with a key on each frame, that is
    // index 50; for the field of view, frame 50 is the fourth key, index 3.
    EXPECT_EQ(camera.getEyeKeys().cursor(), 50);
    EXPECT_EQ(camera.getGazeKeys().cursor(), 50);
    EXPECT_EQ(camera.getProjectionKeys().cursor(), 3);
    EXPECT_FLOAT_EQ(camera.getProjection(), 60.0f);
}

TEST_F(FrameCameraTest, AShiftOfNoLengthIsNotSetUp)
{
    writeKeys(0, 100);
    for (int length : {0, -5}) {
        clFrameCamera camera("nofile", true);
        load(camera, 0, 100);
        camera.update(0);
        // A blend over no frames has no fraction to take, since the length would be the divisor.
        // The check for NaN below catches a division by 0 that got through.
        camera.setShiftData(50, length);
        camera.shiftUpdate();
        EXPECT_FALSE(camera.endShiftFrame()) << length;
        EXPECT_FALSE(std::isnan(camera.getEye().x)) << length;
    }
}

TEST_F(FrameCameraTest, TheShakeKeepsHeightsWithinItsReach)
{
    writeKeys(0, 300);
    clFrameCamera camera("nofile", false);
    load(camera, 0, 300);
    camera.setShake(true);
    bool moved = false;
    for (int frame = 0; frame <= 300; ++frame) {
        camera.update(frame);
        EXPECT_LT(std::fabs(camera.getEye().y - 10.0f), 0.03f) << frame;
        EXPECT_LT(std::fabs(camera.getGaze().y), 0.03f) << frame;
        // Without this flag, a shake that did nothing would pass both limits above.
        moved = moved || camera.getEye().y != 10.0f;
    }
    EXPECT_TRUE(moved);
    camera.reset();
    EXPECT_FALSE(camera.isShake());
}

TEST_F(FrameCameraTest, AWorldCameraIgnoresTheBikeMatrix)
{
    writeKeys(0, 10);
    clFrameCamera camera("nofile", false);
    load(camera, 0, 10);
    camera.update(0);
    clMatrix posture = clMatrix::identity();
    posture.m[12] = 500.0f;
    camera.setBikeMatrix(&posture, 0);
    ExpectVector(camera.getEye(), 0.0f, 10.0f, 0.0f, "eye");
    ExpectVector(Column(camera.getBikeMatrix(), 3), 0.0f, 0.0f, 0.0f, "bike matrix");
}

TEST_F(FrameCameraTest, ABikeRelativeCameraFollowsTheBikeLevelledOnTheGroundAndAheadByItsType)
{
    WriteCameraKeyFile(m_work.path(), EYE, {{0, 0.0f, 2.0f, -10.0f}});
    WriteCameraKeyFile(m_work.path(), GAZE, {{0, 0.0f, 0.0f, 5.0f}});
    struct Case {
        int type;
        float offset;
        bool ground;
    };
    const float r = 30.0f * nsFramePosture::DEGREE;
    // Types -1 and 7 lie outside the table and get the 3.5 of type 0. Rows with and without ground
    // expect the same result, because flat ground and no ground both level the bike to (0, 1, 0).
    for (const Case& c : {Case{0, 3.5f, true}, Case{3, 5.6f, false}, Case{-1, 3.5f, true}, Case{7, 3.5f, false}}) {
        // Optional, so that ground exists in some rows only and is gone again at the end of each
        // pass.
        std::optional<ScopedGround> ground;
        if (c.ground) {
            ground.emplace(FlatGrid(-1000, -1000, 1000, 1000, 0));
        }
        clFrameCamera camera("nofile", true);
        load(camera, 0, 10);
        camera.update(0);
        // The bike faces +x at (100, 0, 50), leaning 30 degrees about its forward axis.
        clMatrix posture = clMatrix::identity();
        nsFramePosture::SetColumn(&posture, 0, {0.0f, -std::sin(r), -std::cos(r)});
        nsFramePosture::SetColumn(&posture, 1, {0.0f, std::cos(r), -std::sin(r)});
        nsFramePosture::SetColumn(&posture, 2, {1.0f, 0.0f, 0.0f});
        nsFramePosture::SetColumn(&posture, 3, {100.0f, 0.0f, 50.0f});
        camera.setBikeMatrix(&posture, c.type);
        const std::string row = std::to_string(c.type);
        ExpectVector(Column(camera.getBikeMatrix(), 1), 0.0f, 1.0f, 0.0f, row + " levelled");
        // The bike matrix itself is moved ahead by the type's offset, and the keys are then placed
        // in it. For type 0 the eye key, 10 behind and 2 up, lands at x = 100 + 3.5 - 10 = 93.5.
        ExpectVector(Column(camera.getBikeMatrix(), 3), 100.0f + c.offset, 0.0f, 50.0f, row + " ahead");
        // Side (0, 0, -1), up (0, 1, 0), forward (1, 0, 0).
        ExpectVector(camera.getEye(), 90.0f + c.offset, 2.0f, 50.0f, row + " eye");
        ExpectVector(camera.getGaze(), 105.0f + c.offset, 0.0f, 50.0f, row + " gaze");
    }
}

TEST_F(FrameCameraTest, ARollPastOneByRoundingStaysANumber)
{
    WriteCameraKeyFile(m_work.path(), EYE, {{0, 0.0f, 2.0f, -10.0f}});
    clFrameCamera camera("nofile", true);
    load(camera, 0, 10);
    camera.update(0);
    clMatrix posture = clMatrix::identity();
    // m[5] is the y of the up axis, which rounding can push past 1, and the arc cosine of such a
    // value is not a number. The expected z of the eye is -10 + 3.5 = -6.5.
    posture.m[5] = 1.0001f;
    camera.setBikeMatrix(&posture, 0);
    EXPECT_FALSE(std::isnan(camera.getEye().x));
    ExpectVector(camera.getEye(), 0.0f, 2.0f, -6.5f, "eye");
}

TEST_F(FrameCameraTest, TheDatumTurnsAndMovesEyeAndGaze)
{
    writeKeys(0, 10);
    clFrameCamera camera("nofile", false);
    load(camera, 0, 10);
    camera.update(0);
    const stVector3 point = {1000.0f, 1.0f, 2000.0f};
    // A turn of 90 degrees takes +z to +x, so the gaze (0, 0, 100) becomes (100, 0, 0) before the
    // datum point is added. The eye lies on the axis of the turn and is only moved.
    camera.setDatum(&point, 90.0f);
    ExpectVector(camera.getEye(), 1000.0f, 11.0f, 2000.0f, "eye");
    ExpectVector(camera.getGaze(), 1100.0f, 1.0f, 2000.0f, "gaze");
}

TEST_F(FrameCameraTest, TheViewLooksFromTheRaisedEyeAtTheRaisedGaze)
{
    writeKeys(0, 10);
    clFrameCamera camera("nofile", false);
    load(camera, 0, 10);
    camera.update(0);
    camera.setYOffset(5.0f);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    // The matrix is read back after setView(), so starting from the identity keeps anything set
    // earlier out of it. The push and pop around this give the caller's matrix back.
    glpackLoadIdentity();
    camera.setView();
    float m[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m);
    glpackPopMatrix();
    clMatrix view{};
    std::copy(m, m + 16, view.m);
    ExpectVector(nsFramePosture::TransformPoint(view, {0.0f, 15.0f, 0.0f}), 0.0f, 0.0f, 0.0f, "eye");
    // In view space the eye is the origin and looks along -z, so the gaze has to lie at minus its
    // distance from the eye. The offset raises both by 5, which leaves the height difference at 15
    // - 5 = 10.
    const float distance = std::sqrt(100.0f * 100.0f + 10.0f * 10.0f);
    ExpectVector(nsFramePosture::TransformPoint(view, {0.0f, 5.0f, 100.0f}), 0.0f, 0.0f, -distance, "gaze");
}

TEST_F(FrameCameraTest, ViewsTakeTheFieldOfViewAndTheClipDistances)
{
    WriteCameraDataFile(m_work.path(), DATA, 33.0f);
    const clFrameCamera camera(DATA, false);
    const std::unique_ptr<clMMVIEW> view = camera.createMMVIEW();
    EXPECT_EQ(view->m_width, 1360);
    EXPECT_EQ(view->m_height, 768);
    EXPECT_EQ(view->m_projection, 33.0f);
    EXPECT_EQ(view->m_near, 1.0f);
    EXPECT_EQ(view->m_far, 80000.0f);
    // Starts with 70, 5 and 10 for the field of view and the clip distances, all of which
    // setupMMVIEW() has to replace.
    clMMVIEW other(0, 0, 100, 100, 70.0f, 5.0f, 10.0f);
    camera.setupMMVIEW(&other);
    EXPECT_EQ(other.m_projection, 33.0f);
    EXPECT_EQ(other.m_near, 1.0f);
    EXPECT_EQ(other.m_far, 80000.0f);
}

}  // namespace
