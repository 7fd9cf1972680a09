#include "race/hit/clCar_HitCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cchc::clCar_HitCheck;
using cchc::stHitData;

constexpr float PI = 3.14159265358979f;

// A pose on the ground at (x, z) heading `degrees` (0 along +z, 90 along +x).
clMatrix Pose(float x, float z, float degrees)
{
    const float h = degrees * PI / 180.0f;
    clMatrix m = clMatrix::identity();
    m.m[0] = std::cos(h);
    m.m[2] = -std::sin(h);
    m.m[8] = std::sin(h);
    m.m[10] = std::cos(h);
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

// A box of half width `halfX` and half length `halfZ`.
stHitData Box(float halfX, float halfZ, float weight)
{
    stHitData d = cchc::assumedData;
    d.corner[0] = {halfX, 0.0f, halfZ};
    d.corner[1] = {-halfX, 0.0f, halfZ};
    d.corner[2] = {-halfX, 0.0f, -halfZ};
    d.corner[3] = {halfX, 0.0f, -halfZ};
    d.weight = weight;
    d.engineResist[0] = 0.01f;
    d.engineResist[2] = 0.02f;
    d.engineBoostResist[0] = 0.1f;
    d.engineBoostResist[2] = 0.2f;
    return d;
}

float Length(const stVector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A small box (the owner) whose front has run 0.5 into the rear of a 10 × 10 box at the
// origin, both heading along +z; or, turned, into its right side.
struct stCrash {
    stHitData own = Box(1.0f, 1.0f, 16.0f);
    stHitData other = Box(5.0f, 5.0f, 16.0f);
    clMatrix ownPose = Pose(0.0f, -5.5f, 0.0f);
    clMatrix otherPose = Pose(0.0f, 0.0f, 0.0f);
    clVector3d ownDir{0.0f, 0.0f, 1.0f};
    float ownSpeed = 0.5f;
    int otherId = 10;
    bool playerOwned = false;
    bool boosting = false;

    static stCrash side()
    {
        stCrash c;
        c.ownPose = Pose(5.5f, 0.0f, -90.0f);
        c.ownDir = {-1.0f, 0.0f, 0.0f};
        return c;
    }

    bool run(clCar_HitCheck& check) const
    {
        check.setMatrix(&ownPose);
        check.setHitData(&own);
        check.getState().playerOwned = playerOwned;
        return check.set_CheckEnemyMat(&otherPose, ownSpeed, ownDir, 0.0f, clVector3d{}, &other, otherId, boosting,
                                       false);
    }
};

}  // namespace

TEST(CarHitCheckTest, InitLeavesNoHitAndTheAssumedBox)
{
    const clMatrix own = clMatrix::identity();
    clCar_HitCheck check;
    check.setMatrix(&own);
    check.getState().hitFlag = true;
    check.getState().pushOwn = {1.0f, 0.0f, 1.0f};
    check.init();
    const clCar_HitCheck::stState& s = check.getState();
    EXPECT_EQ(s.ownData, &cchc::assumedData);
    EXPECT_EQ(s.ownMatrix, &own);
    EXPECT_EQ(s.lastOtherData, nullptr);
    EXPECT_FALSE(s.hitFlag);
    EXPECT_EQ(s.pushOwn.x, 0.0f);
    EXPECT_EQ(s.crashAngle, -180.0f);
    EXPECT_EQ(s.otherKind, -1);
    EXPECT_EQ(s.hitPart, -1);
    EXPECT_EQ(s.weightRatio, 1.0f);
    EXPECT_EQ(s.engineResist, 1.0f);
    EXPECT_EQ(s.matrixCopy.m[15], 1.0f);
    EXPECT_EQ(cchc::assumedData.corner[2].z, -7.0f);
    EXPECT_EQ(cchc::assumedData.weight, 4.0f);
}

TEST(CarHitCheckTest, TheBoxTurnsWithTheHeadingAndShiftsTowardTheLean)
{
    const stHitData box = Box(1.0f, 2.0f, 1.0f);
    stVector3 corners[4];
    const clMatrix turned = Pose(10.0f, 20.0f, 90.0f);
    clCar_HitCheck::reviseArea(&turned, &box, corners);
    // Heading +x: the front right corner lies ahead (+x) and to the right (-z).
    EXPECT_NEAR(corners[0].x, 12.0f, 1e-5f);
    EXPECT_NEAR(corners[0].z, 19.0f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 8.0f, 1e-5f);
    EXPECT_NEAR(corners[2].z, 21.0f, 1e-5f);
    // Leaning (a positive side-axis y) shifts corners 1 and 2 by half the height along
    // the up axis; a negative one corners 0 and 3.
    struct stCase {
        float sideY;
        int moved[2];
    };
    for (const stCase& c : {stCase{0.5f, {1, 2}}, stCase{-0.5f, {0, 3}}}) {
        clMatrix lean = Pose(0.0f, 0.0f, 0.0f);
        lean.m[1] = c.sideY;
        lean.m[4] = 0.2f;  // the up axis leans toward +x
        clCar_HitCheck::reviseArea(&lean, &box, corners);
        for (int k : c.moved) {
            EXPECT_FLOAT_EQ(corners[k].x, box.corner[k].x + 0.2f * 5.0f) << c.sideY << ' ' << k;
        }
    }
    stVector3 untouched[4] = {};
    clCar_HitCheck::reviseArea(nullptr, &box, untouched);
    clCar_HitCheck::reviseArea(&turned, nullptr, untouched);
    EXPECT_EQ(untouched[0].x, 0.0f);
}

TEST(CarHitCheckTest, VehiclesFiftyUnitsApartAreStillTested)
{
    struct stCase {
        float apart;
        bool hit;
    };
    for (const stCase& c : {stCase{50.0f, true}, stCase{50.01f, false}}) {
        stCrash crash;
        crash.other = Box(5.0f, 49.5f, 16.0f);  // its rear edge 0.5 behind the owner's front
        crash.ownPose = Pose(0.0f, -c.apart, 0.0f);
        clCar_HitCheck check;
        EXPECT_EQ(crash.run(check), c.hit) << c.apart;
        EXPECT_EQ(check.getState().hitFlag, c.hit) << c.apart;
    }
}

TEST(CarHitCheckTest, AStandingVehicleLooksOneUnitBackAndNoneWithoutADirection)
{
    struct stCase {
        float speed;
        clVector3d dir;
        bool hit;
    };
    const stCase cases[] = {{0.0f, {0.0f, 0.0f, 0.0f}, false},
                            {0.0f, {0.0f, 0.0f, 1.0f}, true},
                            {1.0f, {0.0f, 0.0f, 3.0f}, true},
                            {30.0f, {0.0f, 0.0f, 0.0f}, false}};
    for (const stCase& c : cases) {
        stCrash crash;
        crash.ownSpeed = c.speed;
        crash.ownDir = c.dir;
        clCar_HitCheck check;
        EXPECT_EQ(crash.run(check), c.hit) << c.speed << ' ' << c.dir.z;
    }
}

TEST(CarHitCheckTest, TheCorrectionIsSharedByWeight)
{
    struct stCase {
        float ownWeight;
        float otherWeight;
        float ownShare;
    };
    for (const stCase& c : {stCase{16.0f, 16.0f, 0.5f}, stCase{16.0f, 48.0f, 0.75f}, stCase{30.0f, 10.0f, 0.25f}}) {
        stCrash crash;
        crash.own.weight = c.ownWeight;
        crash.other.weight = c.otherWeight;
        clCar_HitCheck check;
        ASSERT_TRUE(crash.run(check)) << c.ownWeight << '/' << c.otherWeight;
        const clCar_HitCheck::stState& s = check.getState();
        const float whole = Length(s.pushOwn) + Length(s.pushOther);
        ASSERT_GT(whole, 0.0f);
        EXPECT_NEAR(Length(s.pushOwn) / whole, c.ownShare, 1e-5f) << c.ownWeight << '/' << c.otherWeight;
        EXPECT_LT(s.pushOwn.z, 0.0f);  // the owner backs off the box ahead
        EXPECT_GT(s.pushOther.z, 0.0f);
        EXPECT_EQ(s.pushOwn.y, 0.0f);
        EXPECT_FLOAT_EQ(s.weightRatio, c.otherWeight / (c.ownWeight + c.otherWeight));
    }
}

TEST(CarHitCheckTest, ARearEndHitReportsWhatWasStruck)
{
    stCrash crash;
    clCar_HitCheck check;
    ASSERT_TRUE(crash.run(check));
    const clCar_HitCheck::stState& s = check.getState();
    EXPECT_EQ(s.lastOtherData, &crash.other);
    EXPECT_EQ(s.otherId, 10);
    EXPECT_EQ(s.otherKind, cchc::CAR_TYPE_ENEMY);
    EXPECT_EQ(s.hitPart, cchc::HIT_PART_FRONT);
    EXPECT_EQ(s.ownSpeed, 0.5f);
    EXPECT_NEAR(s.effectX, 0.0f, 1e-6f);
    EXPECT_NEAR(s.effectZ, 1.0f, 1e-6f);
    EXPECT_EQ(std::fabs(s.spinKick), 1.5f);
    EXPECT_NEAR(s.crashAngle, 0.0f, 1e-4f);
    // The impulse pushes the owner back against its travel: the rear speed factor.
    EXPECT_LT(s.alongTrack, 0.0f);
    EXPECT_FLOAT_EQ(s.engineResist, 1.0f + s.alongTrack * 0.02f);
    EXPECT_FALSE(check.isHeavyClash());
    float x = 9.0f;
    float z = 9.0f;
    check.get_EffectVector(&x, &z);
    EXPECT_NEAR(z, 1.0f, 1e-6f);
    EXPECT_EQ(check.getState().effectZ, 0.0f);
    EXPECT_FLOAT_EQ(check.getEngineResist(), 1.0f + s.alongTrack * 0.02f);
    EXPECT_EQ(check.getEngineResist(), 1.0f);
}

TEST(CarHitCheckTest, ABoostingOwnerTakesTheBoostSpeedFactor)
{
    stCrash crash;
    crash.boosting = true;
    clCar_HitCheck check;
    ASSERT_TRUE(crash.run(check));
    EXPECT_FLOAT_EQ(check.getState().engineResist, 1.0f + check.getState().alongTrack * 0.2f);
}

TEST(CarHitCheckTest, ASideEdgeGivesThreeQuartersOfTheImpulse)
{
    clCar_HitCheck rear;
    clCar_HitCheck side;
    ASSERT_TRUE(stCrash().run(rear));
    ASSERT_TRUE(stCrash::side().run(side));
    EXPECT_NEAR(Length(side.getState().forceOwn) / Length(rear.getState().forceOwn), 0.75f, 1e-4f);
    EXPECT_NEAR(Length(side.getState().forceOther) / Length(rear.getState().forceOther), 0.75f, 1e-4f);
    EXPECT_GT(side.getState().forceOwn.x, 0.0f);  // pushed back out of the side, toward +x
}

TEST(CarHitCheckTest, BetweenBikesTheImpulseSpeedStopsAtTen)
{
    struct stCase {
        bool playerOwned;
        int otherId;
        float force;
    };
    // Equal weights: the owner takes half of 1.7 × the closing speed.
    const stCase cases[] = {{true, 3, 0.85f * 10.0f},
                            {true, 12, 0.85f * 10.0f},
                            {true, 20, 0.85f * 200.0f},
                            {false, 12, 0.85f * 200.0f},
                            {true, 29, 0.85f * 200.0f}};
    for (const stCase& c : cases) {
        stCrash crash;
        crash.ownSpeed = 200.0f;
        crash.playerOwned = c.playerOwned;
        crash.otherId = c.otherId;
        clCar_HitCheck check;
        ASSERT_TRUE(crash.run(check)) << c.otherId;
        EXPECT_NEAR(Length(check.getState().forceOwn), c.force, c.force * 1e-4f) << c.playerOwned << ' ' << c.otherId;
        EXPECT_NEAR(Length(check.getState().forceOther), c.force, c.force * 1e-4f) << c.playerOwned << ' ' << c.otherId;
        EXPECT_TRUE(check.isHeavyClash()) << c.otherId;
    }
}

TEST(CarHitCheckTest, WeightlessVehiclesShareNothing)
{
    struct stCase {
        float ownWeight;
        float otherWeight;
    };
    for (const stCase& c : {stCase{0.0f, 0.0f}, stCase{0.00004f, 0.00005f}}) {
        stCrash crash;
        crash.ownSpeed = 100.0f;
        crash.own.weight = c.ownWeight;
        crash.other.weight = c.otherWeight;
        clCar_HitCheck check;
        ASSERT_TRUE(crash.run(check));
        const clCar_HitCheck::stState& s = check.getState();
        for (const stVector3& v : {s.pushOwn, s.pushOther, s.forceOwn, s.forceOther}) {
            EXPECT_EQ(v.x, 0.0f);
            EXPECT_EQ(v.z, 0.0f);
        }
        EXPECT_EQ(s.weightRatio, 0.0f);
        EXPECT_EQ(s.engineResist, 1.0f);
        EXPECT_TRUE(std::isfinite(s.spinKick) && std::isfinite(s.crashAngle));
    }
}

TEST(CarHitCheckTest, ACornerOnAnEdgeIsOutside)
{
    const stHitData a = Box(1.0f, 1.0f, 16.0f);
    const stHitData b = Box(5.0f, 5.0f, 16.0f);
    const clMatrix matB = Pose(0.0f, 0.0f, 0.0f);
    struct stCase {
        float frontZ;
        int edge;
        float depth;
    };
    for (const stCase& c : {stCase{-5.0f, -1, 0.0f}, stCase{-4.75f, 2, 0.25f}}) {
        const clMatrix matA = Pose(0.0f, c.frontZ - 1.0f, 0.0f);
        const clMatrix prevA = Pose(0.0f, c.frontZ - 2.0f, 0.0f);
        stVector3 push{};
        EXPECT_EQ(clCar_HitCheck::checkHit(&a, &matA, &prevA, &b, &matB, &matB, false, &push, nullptr), c.edge)
            << c.frontZ;
        EXPECT_FLOAT_EQ(push.z, -c.depth) << c.frontZ;
    }
    stVector3 push{};
    EXPECT_EQ(clCar_HitCheck::checkHit(nullptr, &matB, &matB, &b, &matB, &matB, false, &push, nullptr), -1);
    EXPECT_EQ(clCar_HitCheck::checkHit(&a, &matB, &matB, &b, &matB, nullptr, false, &push, nullptr), -1);
}

// A box wholly inside the other: their outlines never cross, so the correction runs
// across the struck edge, as the push does.
TEST(CarHitCheckTest, ABoxWhollyInsideTheOtherIsPushedOutAcrossTheStruckEdge)
{
    const stHitData a = Box(1.0f, 1.0f, 16.0f);
    const stHitData b = Box(5.0f, 5.0f, 16.0f);
    const clMatrix matB = Pose(0.0f, 0.0f, 0.0f);
    const clMatrix matA = Pose(0.0f, -3.0f, 0.0f);   // front at -2, rear at -4: all inside
    const clMatrix prevA = Pose(0.0f, -6.5f, 0.0f);  // came in through the rear edge
    stVector3 push{};
    stVector3 revise{7.0f, 7.0f, 7.0f};
    ASSERT_EQ(clCar_HitCheck::checkHit(&a, &matA, &prevA, &b, &matB, &matB, false, &push, &revise), 2);
    EXPECT_FLOAT_EQ(push.z, -3.0f);
    EXPECT_EQ(revise.x, 0.0f);
    EXPECT_FLOAT_EQ(revise.z, -3.0f);  // the front corner back out to the rear edge
}

TEST(CarHitCheckTest, TheSweptTestStopsAMoverAtTheBox)
{
    const stHitData mover = Box(1.0f, 1.0f, 16.0f);
    const stHitData other = Box(5.0f, 5.0f, 48.0f);
    const clMatrix otherCur = Pose(0.0f, 0.0f, 0.0f);
    struct stCase {
        float fromZ;
        float toZ;
        float movedZ;
        float correctionZ;
    };
    // Its front runs 0.5 into the rear edge: moved back by the other's share, 3/4.
    const stCase cases[] = {{-7.0f, -5.5f, -5.5f - 0.375f, -0.5f}, {-9.0f, -7.0f, -7.0f, 0.0f}};
    for (const stCase& c : cases) {
        clMatrix cur = Pose(0.0f, c.toZ, 0.0f);
        clMatrix prev = Pose(0.0f, c.fromZ, 0.0f);
        stVector3 correction{};
        clCar_HitCheck::checkMoveCross(&mover, &cur, &prev, &other, &otherCur, &correction);
        EXPECT_FLOAT_EQ(cur.m[14], c.movedZ) << c.toZ;
        EXPECT_FLOAT_EQ(correction.z, c.correctionZ) << c.toZ;
    }
}

// Hand-worked from the yaw kick rule: with A the push's direction and H the owner's
// heading, both + 180, the kick is -1.5 for H < A when the two lie half a turn apart or
// more, else +1.5, and the other way round below half a turn; the crash angle is how far
// they are from half a turn. One front corner of a small box runs about 0.37 into the
// rear or the right side of a 10 × 10 box at the origin, at a slant.
TEST(CarHitCheckTest, TheYawKickTurnsByTheSideOfThePushAgainstTheHeading)
{
    struct stCase {
        float x, z;     // the owner's place
        float heading;  // its heading, degrees
        float kick;
        float crashAngle;
    };
    const stCase cases[] = {
        {0.0f, -6.0f, 30.0f, 1.5f, 30.0f},    // rear edge, push along -z: A 360, H 210
        {0.0f, -6.0f, -30.0f, -1.5f, 30.0f},  // H 150: 210 apart
        {6.0f, 0.0f, -60.0f, 1.5f, 30.0f},    // right side, push along +x: A 270, H 120
        {6.0f, 0.0f, -120.0f, -1.5f, 30.0f},  // H 60: 210 apart
    };
    for (const stCase& c : cases) {
        stCrash crash;
        crash.ownPose = Pose(c.x, c.z, c.heading);
        const float h = c.heading * PI / 180.0f;
        crash.ownDir = {std::sin(h), 0.0f, std::cos(h)};
        clCar_HitCheck check;
        ASSERT_TRUE(crash.run(check)) << c.heading;
        EXPECT_EQ(check.getState().spinKick, c.kick) << c.heading;
        EXPECT_NEAR(check.getState().crashAngle, c.crashAngle, 1e-3f) << c.heading;
    }
}

// Hand-worked from the correction across the chord: the first two crossings of A's edges
// with B's (A's edges in order, each against B's) make the chord; its normal m, the corner
// of A inside B farthest from the chord, and 100 × the centres' offset along m as the
// reach of a segment from that corner along m; where the segment first leaves B (B's
// edges in order) is where the corner goes. B is the 10 × 10 box at the origin.
TEST(CarHitCheckTest, TheCorrectionCarriesTheDeepestCornerAlongTheChordsNormalOutOfTheBox)
{
    const stHitData b = Box(5.0f, 5.0f, 16.0f);
    const clMatrix matB = Pose(0.0f, 0.0f, 0.0f);
    struct stCase {
        float halfX, halfZ;  // A's box
        float x, z;          // A's place, heading +z
        float fromZ;         // where A came from, along z
        float reviseX, reviseZ;
    };
    const stCase cases[] = {
        // Its front 0.5 into the rear edge: chord (-1, -5)-(1, -5), m (0, -1), reach 550.
        {1.0f, 1.0f, 0.0f, -5.5f, -6.5f, 0.0f, -0.5f},
        // Its rear 0.5 into the front edge: the same chord normal, reach -550: out ahead.
        {1.0f, 1.0f, 0.0f, 5.5f, 6.5f, 0.0f, 0.5f},
        // Its front left corner into B's rear right one: chord (-5, -4.8)-(-4.5, -5), m
        // along (-0.2, -0.5); the corner (-4.5, -4.8) leaves through the rear edge.
        {1.0f, 1.0f, -5.5f, -5.8f, -6.8f, -0.08f, -0.2f},
        // A large box ahead of B's centre by 0.2 with its rear corners 9.7 deep: reach -20,
        // out through the front edge.
        {4.0f, 4.9f, 0.0f, 0.2f, -1.0f, 0.0f, 9.7f},
    };
    for (const stCase& c : cases) {
        const stHitData a = Box(c.halfX, c.halfZ, 16.0f);
        const clMatrix matA = Pose(c.x, c.z, 0.0f);
        const clMatrix prevA = Pose(c.x, c.fromZ, 0.0f);
        stVector3 push{};
        stVector3 revise{7.0f, 7.0f, 7.0f};
        ASSERT_GE(clCar_HitCheck::checkHit(&a, &matA, &prevA, &b, &matB, &matB, false, &push, &revise), 0)
            << c.x << ' ' << c.z;
        EXPECT_NEAR(revise.x, c.reviseX, 1e-4f) << c.x << ' ' << c.z;
        EXPECT_EQ(revise.y, 0.0f);
        EXPECT_NEAR(revise.z, c.reviseZ, 1e-4f) << c.x << ' ' << c.z;
    }
}
