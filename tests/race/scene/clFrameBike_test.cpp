/*
 * Drives clFrameBike frame by frame and checks the posture, speed, lean, steering, charge and
 * rider motion that come out. Tests write a key file into a temporary folder, or pass "nofile" for
 * keys the bike makes itself, then call update() with rising frames and read the getters. Order
 * matters: update() moves along the keys and ends the one-frame signals, setMotionID() hands in an
 * action or a motion, and updateMotion() then applies it to a rider model. Postures are read as
 * matrix columns: 0 side, 1 up, 2 forward, 3 position.
 */
#include "race/scene/clFrameBike.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "race/scene/FramePosture.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

using nsFramePosture::Column;

namespace {

constexpr char BIKE_FILE[] = "data/demo/bike.bin";

class FrameBikeTest : public testing::Test {
protected:
    // Writes the key file before it builds the bike, because the constructor reads the keys: their
    // counts can be asked for without any update. With no direction keys the bike takes its
    // heading from its positions. The default range 0..1000 keeps all the keys of the tests that
    // set no range.
    clFrameBike bikeWith(const std::vector<stFrameValue>& positions, const std::vector<stFrameValue>& directions,
                         bool roll = true, int type = 0, int first = 0, int last = 1000)
    {
        WriteFrameBikeFile(m_work.path(), BIKE_FILE, positions, directions);
        return clFrameBike(type, BIKE_FILE, roll, first, last);
    }

    TempWorkDir m_work;
};

void ExpectVector(const stVector3& v, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST_F(FrameBikeTest, NofileStandsTheBikeOnKeysOfItsOwnOverTheWholeRange)
{
    clFrameBike bike(0, "nofile", true, 100, 200);
    ASSERT_EQ(bike.getPositionCount(), 101);
    ASSERT_EQ(bike.getDirectionCount(), 101);
    for (int i = 0; i <= 100; ++i) {
        for (const std::vector<stFrameValue>* keys : {&bike.getPositionKeys(), &bike.getDirectionKeys()}) {
            const stFrameValue& key = (*keys)[static_cast<size_t>(i)];
            EXPECT_EQ(key.frame, 100 + i);
            EXPECT_EQ(key.x, 0.0f);
            EXPECT_EQ(key.y, 2.6f);
            EXPECT_EQ(key.z, 0.0f);
        }
    }
}

TEST_F(FrameBikeTest, RecordsOutsideTheRangeAreDroppedAndTheCountsAreThoseKept)
{
    // Both bounds are inclusive, so 100 and 200 stay while 99, 201 and -5 go. The counts are those
    // of the keys kept, 2 and 1, not the 4 and 2 written.
    const std::vector<stFrameValue> positions = {{99, 0, 0, 0}, {100, 1, 0, 0}, {150, 2, 0, 0}, {201, 3, 0, 0}};
    const std::vector<stFrameValue> directions = {{200, 0, 0, 0}, {-5, 0, 0, 0}};
    const clFrameBike bike = bikeWith(positions, directions, true, 0, 100, 200);
    EXPECT_EQ(bike.getPositionCount(), 2);
    EXPECT_EQ(bike.getDirectionCount(), 1);
    EXPECT_EQ(bike.getPositionKeys()[1].x, 2.0f);
}

TEST_F(FrameBikeTest, AFileThatEndsInsideASectionKeepsWhatWasReadWhole)
{
    const std::string whole = FrameBikeBytes(StraightKeys(0, 3, {0, 0, 0, 0}, 1, 0), StraightKeys(0, 2, {}, 0, 0));
    struct Case {
        size_t length;
        int positions;
        int directions;
    };
    // A 4-byte count and four 16-byte records make 68. A cut at 65 spoils the fourth position and
    // loses the directions behind it; 70 ends inside the direction count; 92 leaves one direction
    // whole and 4 bytes of the next.
    const size_t positionSection = 4 + 4 * 16;
    for (const Case& c : {Case{whole.size(), 4, 3}, Case{positionSection - 3, 3, 0}, Case{positionSection + 2, 4, 0},
                          Case{positionSection + 4 + 16 + 4, 4, 1}, Case{0, 0, 0}}) {
        WriteKeyBytes(m_work.path(), BIKE_FILE, whole.substr(0, c.length));
        const clFrameBike bike(0, BIKE_FILE, true, 0, 10);
        EXPECT_EQ(bike.getPositionCount(), c.positions) << c.length;
        EXPECT_EQ(bike.getDirectionCount(), c.directions) << c.length;
    }
}

TEST_F(FrameBikeTest, ATypeOutsideTheTableCountsAsZero)
{
    struct Case {
        int given;
        int type;
    };
    // The types run from 0 to 4, so 5 is the first value past them. It falls back to 0 and not to
    // the nearest end.
    for (const Case& c : {Case{-1, 0}, Case{-100, 0}, Case{0, 0}, Case{4, 4}, Case{5, 0}, Case{3, 3}}) {
        EXPECT_EQ(clFrameBike(c.given, "nofile", true, 0, 0).getType(), c.type) << c.given;
    }
}

TEST_F(FrameBikeTest, ABikeMovesOnKeysThatMovedItAndStandsOnTheFramesBetween)
{
    // Keys every other frame, 2 units apart, then two keys 0.3 apart (not a move).
    std::vector<stFrameValue> keys = {{0, 0, 0, 0}, {2, 0, 0, 2}, {4, 0, 0, 4}, {6, 0, 0, 4.3f}, {8, 0, 0, 4.3f}};
    clFrameBike bike = bikeWith(keys, {});
    const float moving = nsFrameBike::MOVING_SPEED;
    // A bike has speed only on a frame that reaches a key far enough from the one before. Frames 2
    // and 4 each end a move of 2 units, frame 3 lies between keys, and frame 6 reaches a key only
    // 0.3 away. Frame 0 has no key before it.
    const float speeds[] = {0.0f, 0.0f, moving, 0.0f, moving, 0.0f, 0.0f};
    for (int frame = 0; frame <= 6; ++frame) {
        bike.update(frame);
        EXPECT_EQ(bike.getSpeed(), speeds[frame]) << frame;
        EXPECT_EQ(bike.getAccel(), speeds[frame] > 0.0f ? 1.0f : 0.0f) << frame;
    }
    EXPECT_EQ(nsFrameBike::MOVING_SPEED, 214.21487f);
}

TEST_F(FrameBikeTest, APathBikeFacesTheKeyAfterTheNextAndPlacesItselfOnItsKeys)
{
    // x starts at 5 and grows by 3 a key, so frame 1 stands at 8. The side axis is up × forward:
    // (0, 1, 0) × (1, 0, 0) = (0, 0, -1).
    clFrameBike bike = bikeWith(StraightKeys(0, 10, {0, 5, 1, 7}, 3, 0), {}, false);
    bike.update(0);
    bike.update(1);
    const clMatrix& posture = bike.getPostureMatrix();
    ExpectVector(Column(posture, 3), 8.0f, 1.0f, 7.0f, "position");
    ExpectVector(Column(posture, 2), 1.0f, 0.0f, 0.0f, "forward");
    ExpectVector(Column(posture, 1), 0.0f, 1.0f, 0.0f, "up, with no ground under it");
    ExpectVector(Column(posture, 0), 0.0f, 0.0f, -1.0f, "side");
    ExpectVector(bike.getDisplacement(), 3.0f, 0.0f, 0.0f, "displacement");
}

TEST_F(FrameBikeTest, PastItsLastKeyABikeHoldsItAndFacesTheWorldOrigin)
{
    // With no key left ahead, the point to face is the origin. From (100, 0, 100) the way there is
    // (-100, 0, -100), which normalises to -sqrt(0.5) in x and z.
    clFrameBike bike = bikeWith({{0, 100, 0, 0}, {1, 100, 0, 50}, {2, 100, 0, 100}}, {}, false);
    for (int frame = 0; frame <= 5; ++frame) {
        bike.update(frame);
    }
    const clMatrix& posture = bike.getPostureMatrix();
    ExpectVector(Column(posture, 3), 100.0f, 0.0f, 100.0f, "the last key");
    ExpectVector(Column(posture, 2), -std::sqrt(0.5f), 0.0f, -std::sqrt(0.5f), "towards the origin");
}

TEST_F(FrameBikeTest, ABikeStandingOnItsTargetKeepsTheWayItFaced)
{
    // All four keys share one point, so the vector to the target has no length and cannot be
    // normalised; the starting forward axis +z has to survive.
    clFrameBike bike = bikeWith({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}, {}, true);
    bike.update(0);
    bike.update(1);
    const clMatrix& posture = bike.getPostureMatrix();
    ExpectVector(Column(posture, 2), 0.0f, 0.0f, 1.0f, "forward");
    ExpectVector(Column(posture, 0), 1.0f, 0.0f, 0.0f, "side");
}

TEST_F(FrameBikeTest, WithoutRollTheUpAxisIsTheGroundNormal)
{
    // Ground rising along x by 1 in 10.
    const ScopedGround ground(RampGrid(-500, -500, 500, 500, -50, 50));
    clFrameBike bike = bikeWith(StraightKeys(0, 10, {0, 0, 0, 0}, 0, 2), {}, false);
    bike.update(0);
    bike.update(1);
    // A slope of 0.1 has the normal (-0.1, 1, 0), whose length sqrt(1 + 0.01) is divided out here.
    // `ground` has to be in scope while the updates run, since the up axis comes from it.
    const float n = 1.0f / std::sqrt(1.01f);
    ExpectVector(Column(bike.getPostureMatrix(), 1), -0.1f * n, n, 0.0f, "up");
}

TEST_F(FrameBikeTest, AKeylessBikeStandsAtTheOriginOfItsPlacement)
{
    // The first name is never written and the second is an empty file. Both leave the bike without
    // a key 0 to take, so its starting posture has to hold through the updates.
    for (const char* file : {"data/demo/none.bin", BIKE_FILE}) {
        WriteKeyBytes(m_work.path(), BIKE_FILE, "");
        clFrameBike bike(0, file, true, 0, 100);
        for (int frame = 0; frame < 5; ++frame) {
            bike.update(frame);
        }
        EXPECT_EQ(bike.getPositionCount(), 0);
        ExpectVector(Column(bike.getPostureMatrix(), 3), 0.0f, 0.0f, 0.0f, file);
        ExpectVector(Column(bike.getPostureMatrix(), 2), 0.0f, 0.0f, 1.0f, file);
        EXPECT_EQ(bike.getSpeed(), 0.0f);
    }
}

TEST_F(FrameBikeTest, ALeaningBikeStaysWithinItsGreatestLean)
{
    // Round a tight circle, one key per frame: the lean grows by 0.035 a frame up to
    // 44 degrees and stays there.
    std::vector<stFrameValue> circle;
    // At 0.1 radians a frame, 120 frames go nearly twice round. The limit of 44 degrees is about
    // 0.768 radians, reached after some 22 steps of 0.035, so the larger part of the run is spent
    // at the limit.
    for (int f = 0; f <= 120; ++f) {
        const float a = static_cast<float>(f) * 0.1f;
        circle.push_back({f, 50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a)});
    }
    clFrameBike bike = bikeWith(circle, {}, true);
    float largest = 0.0f;
    for (int frame = 0; frame <= 120; ++frame) {
        bike.update(frame);
        largest = std::max(largest, std::fabs(bike.getLean()));
        EXPECT_LE(std::fabs(bike.getTiltRad()), 1.0f) << frame;
    }
    EXPECT_EQ(largest, nsFrameBike::MAX_LEAN);
}

TEST_F(FrameBikeTest, TheLeanStepsTowardsTheTurnAndBackToUpright)
{
    // Straight along +z, then a turn onto -x, then straight on; the bike faces the key
    // after the next, so it turns from frame 3 on.
    std::vector<stFrameValue> keys = StraightKeys(0, 4, {0, 0, 0, 0}, 0, 10);
    for (int f = 5; f <= 20; ++f) {
        keys.push_back({f, -10.0f * static_cast<float>(f - 4), 0.0f, 40.0f});
    }
    clFrameBike bike = bikeWith(keys, {}, true);
    // In (x, z), frame 3 looks from (0, 30) to key 5 at (-10, 40), and frame 4 looks straight
    // along -x to key 6: two turning frames add 0.035 each. From frame 5 the heading no longer
    // changes, and the lean comes back by the same step.
    const float leans[] = {0.0f, 0.0f, 0.0f, 0.035f, 0.07f, 0.035f, 0.0f, 0.0f};
    for (int frame = 0; frame < 8; ++frame) {
        bike.update(frame);
        EXPECT_NEAR(bike.getLean(), leans[frame], 1e-6f) << frame;
    }
}

TEST_F(FrameBikeTest, DirectionKeysTurnTheBikeAndSetItLowerByItsType)
{
    struct Case {
        int type;
        float pitch, yaw, roll;
        stVector3 forward;
        float upY;
    };
    const float c30 = std::cos(30.0f * nsFramePosture::DEGREE);
    const Case cases[] = {
        {0, 0.0f, 90.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 1.0f},
        {3, 0.0f, 0.0f, 30.0f, {0.0f, 0.0f, 1.0f}, c30},
        {1, 0.0f, 0.0f, -30.0f, {0.0f, 0.0f, 1.0f}, c30},
        {4, 0.0f, -90.0f, 0.0f, {-1.0f, 0.0f, 0.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        clFrameBike bike = bikeWith({{0, 5.0f, 10.0f, 6.0f}}, {{0, c.pitch, c.yaw, c.roll}}, true, c.type);
        bike.update(0);
        const std::string row = std::to_string(c.type);
        const clMatrix& posture = bike.getPostureMatrix();
        ExpectVector(Column(posture, 2), c.forward.x, c.forward.y, c.forward.z, row);
        EXPECT_NEAR(posture.m[5], c.upY, 1e-5f) << row;
        // The sink has a part for the tilt and a fixed part. An upright row has 1 - upY = 0 and
        // goes down by Y_REV alone; a row rolled by 30 degrees adds about 0.134 of its ROLL_REV.
        const float sink = (1.0f - c.upY) * nsFrameBike::ROLL_REV[c.type] + nsFrameBike::Y_REV[c.type];
        ExpectVector(Column(posture, 3), 5.0f, 10.0f - sink, 6.0f, row);
        EXPECT_FLOAT_EQ(bike.getLean(), -c.roll * nsFramePosture::DEGREE) << row;
    }
}

TEST_F(FrameBikeTest, AnInactiveBikeSteersTowardsItsLeanByAtMostAStepAFrame)
{
    std::vector<stFrameValue> directions;
    for (int f = 0; f < 10; ++f) {
        directions.push_back({f, 0.0f, 0.0f, -40.0f});
    }
    // About 0.439: two steps of 0.2 reach 0.4, and the third adds only the 0.039 that is left, so
    // the steering does not overshoot. The active bike gets the same keys and has to keep its
    // steering at 0.
    const float target = 40.0f * nsFramePosture::DEGREE * 3.1415927f * 0.2f;
    for (bool active : {false, true}) {
        clFrameBike bike = bikeWith(StraightKeys(0, 9, {}, 0, 1), directions, true);
        bike.setActive(active);
        std::vector<float> steer;
        for (int frame = 0; frame < 4; ++frame) {
            bike.update(frame);
            steer.push_back(bike.getSteer());
        }
        if (active) {
            EXPECT_EQ(steer.back(), 0.0f);
        } else {
            EXPECT_FLOAT_EQ(steer[0], 0.2f);
            EXPECT_FLOAT_EQ(steer[1], 0.4f);
            EXPECT_FLOAT_EQ(steer[2], target);
            EXPECT_FLOAT_EQ(steer[3], target);
        }
    }
}

TEST_F(FrameBikeTest, TheDatumTurnsAndMovesTheWholePosture)
{
    clFrameBike bike = bikeWith({{0, 10.0f, 0.0f, 0.0f}}, {{0, 0.0f, 0.0f, 0.0f}}, true);
    bike.update(0);
    const stVector3 point = {100.0f, 5.0f, -20.0f};
    // The datum is set after the update, and the posture read next already contains it. The turn
    // comes before the move, so the key's x of 10 ends up in z: -20 - 10 = -30.
    bike.setDatum(&point, 90.0f);
    const clMatrix& posture = bike.getPostureMatrix();
    // (10, -0.2, 0) turned by 90 degrees: x' = cos·x + sin·z = 0, z' = -sin·x + cos·z = -10.
    ExpectVector(Column(posture, 3), 100.0f, 4.8f, -30.0f, "position");
    ExpectVector(Column(posture, 2), 1.0f, 0.0f, 0.0f, "forward");
}

TEST_F(FrameBikeTest, ChargeGrowsUntilTheBoostTurnsItIntoBoostTime)
{
    clFrameBike bike(0, "nofile", true, 0, 1000);
    bike.setMotionID(clFrameBike::MOTION_CHARGE);
    for (int frame = 0; frame < 20; ++frame) {
        bike.update(frame);
    }
    EXPECT_EQ(bike.getPoint(), 101);
    // Setting the boost moves the points over at once: the count takes the 101 and the points go
    // to 0. The fired flag lasts until the next update, which also takes the first unit off the
    // count.
    bike.setMotionID(clFrameBike::MOTION_BOOST);
    EXPECT_EQ(bike.getCount(), 101);
    EXPECT_EQ(bike.getPoint(), 0);
    EXPECT_TRUE(bike.isBoostFired());
    bike.update(20);
    EXPECT_FALSE(bike.isBoostFired());
    EXPECT_EQ(bike.getCount(), 100);
    EXPECT_EQ(bike.getLevel(), 3);
    EXPECT_EQ(bike.getMotionID(), clFrameBike::MOTION_NONE) << "the action ids are not stored";
}

TEST_F(FrameBikeTest, TheBoostLevelFollowsTheCourseThresholdsOfTheBikeType)
{
    struct Case {
        int course;
        int type;
        int chargeFrames;
        int level;
    };
    // Naked: 2 levels at 500 and 800; big scooter: 3 levels at 400, 620, 850.
    const Case cases[] = {{0, 0, 20, 0},  {0, 0, 120, 1}, {0, 0, 160, 2}, {3, 2, 140, 2},
                          {3, 2, 180, 3}, {3, 2, 79, 0},  {3, 2, 80, 1}};
    for (const Case& c : cases) {
        clWorkSpace work;
        work.setCourse(c.course);
        clFrameBike bike(c.type, "nofile", true, 0, 1000);
        bike.setMotionID(clFrameBike::MOTION_CHARGE);
        for (int frame = 0; frame < c.chargeFrames; ++frame) {
            bike.update(frame);
        }
        bike.setMotionID(clFrameBike::MOTION_BOOST);
        EXPECT_EQ(bike.getBoostLevel(), c.level) << c.course << ' ' << c.type << ' ' << bike.getCount();
        bike.update(c.chargeFrames);
        EXPECT_EQ(bike.getBoostLevel(), 0) << "back to 0 at the next update";
    }
}

TEST_F(FrameBikeTest, TheBurningTurnPoseIsAOneFrameSignal)
{
    clFrameBike bike(0, "nofile", true, 0, 10);
    bike.setMotionID(clFrameBike::MOTION_BURNING_TURN_POSE);
    EXPECT_TRUE(bike.isBurningTurnPose());
    bike.update(0);
    EXPECT_FALSE(bike.isBurningTurnPose());
    bike.setMotionID(2);
    EXPECT_EQ(bike.getMotionID(), 2);
}

TEST_F(FrameBikeTest, ResetGoesBackToTheFirstKey)
{
    clFrameBike bike = bikeWith(StraightKeys(0, 10, {}, 5, 0), {}, true);
    for (int frame = 0; frame < 6; ++frame) {
        bike.update(frame);
    }
    bike.setMotionID(clFrameBike::MOTION_CHARGE);
    // reset() has to clear the charge and the position before any update, and to take the key
    // look-up back as well: frame 1 must give x = 5 again although frame 5 had been passed.
    bike.reset();
    EXPECT_EQ(bike.getPoint(), 0);
    EXPECT_EQ(bike.getPostureMatrix().m[12], 0.0f);
    bike.update(0);
    EXPECT_EQ(Column(bike.getPostureMatrix(), 3).x, 0.0f);
    bike.update(1);
    EXPECT_EQ(Column(bike.getPostureMatrix(), 3).x, 5.0f);
}

// A rider of one node "rider", and a ride motion over frames 0..60 at one frame a step
// that moves it along x by one unit a frame.
class FrameBikeRiderTest : public testing::Test {
protected:
    FrameBikeRiderTest()
    {
        ModelNodeDesc node;
        node.id = "rider";
        ModelDesc rider;
        rider.topNodes = {node};
        rider.namedNodes = {{"rider", "rider"}};
        rider.motionNodes = {{"rider", "rider"}};
        WriteModelFile(m_work.path(), "rider.mdl", rider);
        MotionNodeDesc moving;
        moving.name = "rider";
        // Channel 6 is the node's x translation, keyed from 0 at frame 0 to 60 at frame 60, so the
        // rider's x equals the motion frame wherever the motion applies fully.
        moving.channels[6] = MotionChannelDesc{{{0.0f, {0.0f}}, {60.0f, {60.0f}}}};
        MotionDesc ride;
        ride.endFrame = 60.0f;
        ride.nodes = {moving};
        WriteMotionFile(m_work.path(), "ride.mtn", ride);
        m_model.m_rider_object = std::make_unique<clDrawObject>("rider.mdl", true, false, false);
        m_motion.reset(m_model.m_rider_object->createMotion("ride.mtn", 0.0f, 1.0f));
    }

    float riderX() const { return m_model.m_rider_object->getMatrix("rider")->m[12]; }

    TempWorkDir m_work;
    clBikeModel m_model;
    std::unique_ptr<clDrawMotion> m_motion;
};

TEST_F(FrameBikeRiderTest, WithoutARiderMotionOrARiderNothingIsAppliedAndTheIdIsDropped)
{
    clFrameBike bike(1, "nofile", true, 0, 10);
    bike.setMotionID(2);
    // The id is dropped even when nothing can be applied, so it has to be set again before the
    // second try.
    EXPECT_EQ(bike.updateMotion(&m_model), 0);
    EXPECT_EQ(bike.getMotionID(), clFrameBike::MOTION_NONE);
    clBikeModel riderless;
    bike.setMotionID(2);
    bike.setRiderMotion(m_motion.get());
    EXPECT_EQ(bike.updateMotion(&riderless), 0);
    EXPECT_EQ(bike.getMotionID(), clFrameBike::MOTION_NONE);
    EXPECT_EQ(m_motion->m_frame, 0.0f);
}

TEST_F(FrameBikeRiderTest, TheRiderTakesTheMotionFullyExceptTheNakedRiderFadingOverItsLastPart)
{
    struct Case {
        int type;
        float frame;
        float x;
    };
    for (const Case& c : {Case{1, 50.0f, 50.0f}, Case{0, 30.0f, 30.0f}, Case{0, 42.0f, 42.0f * 0.3f},
                          Case{0, 48.0f, 48.0f * 0.2f}, Case{4, 60.0f, 60.0f}}) {
        // The rider is rebuilt for each row so that it starts at x = 0. A weight of 0.3 at frame
        // 42 then gives 42 * 0.3 = 12.6, with nothing left over from the row before.
        m_model.m_rider_object = std::make_unique<clDrawObject>("rider.mdl", true, false, false);
        m_motion.reset(m_model.m_rider_object->createMotion("ride.mtn", 0.0f, 1.0f));
        // One frame short, because updateMotion() advances the motion by one frame before the pose
        // is checked.
        m_motion->setFrame(c.frame - 1.0f);
        clFrameBike bike(c.type, "nofile", true, 0, 10);
        bike.setRiderMotion(m_motion.get());
        bike.setMotionID(3);
        EXPECT_EQ(bike.updateMotion(&m_model), 1);
        EXPECT_EQ(bike.getMotionID(), clFrameBike::MOTION_NONE);
        EXPECT_EQ(m_motion->m_frame, c.frame) << c.type << ' ' << c.frame;
        EXPECT_NEAR(riderX(), c.x, 1e-4f) << c.type << ' ' << c.frame;
    }
}

TEST_F(FrameBikeRiderTest, TheTurnAroundSwingsTheBikeBackAndRidesItAway)
{
    clFrameBike bike(1, "nofile", true, 0, 1000);
    bike.setRiderMotion(m_motion.get());
    bike.update(0);
    bike.setMotionID(clFrameBike::MOTION_TURN_AROUND);
    EXPECT_EQ(bike.getActionTimer(), -1.0f) << "the turn-around starts when a motion is applied";
    ASSERT_EQ(bike.updateMotion(&m_model), 1);
    EXPECT_EQ(bike.getActionTimer(), 0.0f);
    int endedAt = 0;
    for (int n = 1; n <= 100; ++n) {
        bike.update(n);
        bike.updateMotion(&m_model);
        if (bike.getSpin() == -180.0f && endedAt == 0) {
            endedAt = n;
        }
        if (endedAt == 0) {
            // While the bike turns, the ride motion follows the spin and not the number of
            // updates: at -90 degrees it stands at frame 30.
            EXPECT_EQ(m_motion->m_frame, std::trunc(bike.getSpin() / -180.0f * 60.0f)) << n;
            EXPECT_EQ(bike.getRideAwayDistance(), 0.0f) << n;
        }
    }
    EXPECT_EQ(endedAt, 72);
    // 28 updates after the spin ended the timer counts 29; the distance grew by 0.05 × the
    // timer before each of them: 0.05 × (1 + ... + 28).
    EXPECT_EQ(bike.getActionTimer(), 29.0f);
    // The sum 1 + ... + 28 is 406, so the distance is 20.3 and the bike ends near z = 5 - 20.3 =
    // -15.3.
    EXPECT_NEAR(bike.getRideAwayDistance(), 0.05f * 28.0f * 29.0f / 2.0f, 1e-3f);
    const clMatrix& posture = bike.getPostureMatrix();
    ExpectVector(Column(posture, 2), 0.0f, 0.0f, -1.0f, "facing back");
    ExpectVector(Column(posture, 3), -20.0f, 2.6f, 5.0f - bike.getRideAwayDistance(), "riding away from (-20, 0, 5)");
}

TEST_F(FrameBikeRiderTest, TheSpinStepsSlowlyAtItsEndsAndFastestHalfWay)
{
    clFrameBike bike(2, "nofile", true, 0, 1000);
    bike.setRiderMotion(m_motion.get());
    bike.setMotionID(clFrameBike::MOTION_TURN_AROUND);
    bike.updateMotion(&m_model);
    float largest = 0.0f;
    float smallest = 180.0f;
    float before = 0.0f;
    for (int n = 1; n <= 72; ++n) {
        bike.update(n);
        const float step = before - bike.getSpin();
        before = bike.getSpin();
        largest = std::max(largest, step);
        // The last step is left out of the minimum, since it may be cut to land on -180.
        if (n < 72) {
            smallest = std::min(smallest, step);
        }
        // m[13] is the height of the bike. The swing may lift it above the 2.6 of its keys but not
        // lower it.
        EXPECT_GE(bike.getPostureMatrix().m[13], 2.6f - 1e-5f) << n;
    }
    EXPECT_FLOAT_EQ(smallest, 1.5f);
    EXPECT_LE(largest, 6.0f);
    EXPECT_GT(largest, 5.5f);
}

}  // namespace
