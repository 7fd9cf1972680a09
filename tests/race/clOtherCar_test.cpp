/*
 * Drives a single traffic car through renewal, stepping, sight, leaving play, collision
 * corrections and network data, and checks its state after each. The fixture writes its scripts to
 * a temporary folder, builds the world and generator from them, and renews a car partway along a
 * line. Tests needing another course, or no lines at all, build their own. In a simulated step
 * update runs first and hitMove follows, and a car must be renewed before it is stepped.
 * Out-of-range lines and points are fed in on purpose, to pin down where they are clamped and
 * where they are refused.
 */
#include "race/clOtherCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "race/BattleLimits.h"
#include "race/BattlePlayer.h"
#include "race/clGenerator.h"
#include "race/clLap.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficScriptWriter.h"

namespace {

constexpr int HIGHWAY = 0;
constexpr float KMH_TO_UNIT = 0.046685f;

// One NaN or infinity in any element fails the matrix. Checking after each step makes the failure
// message name the first bad step.
bool Finite(const clMatrix& m)
{
    for (float f : m.m) {
        if (!std::isfinite(f)) {
            return false;
        }
    }
    return true;
}

// Builds a level posture from the x and z of the direction alone; its y is ignored and the up row
// stays that of the identity. The direction (1, 0, 0) gives a right row of (0, 0, -1) and a
// forward row of (1, 0, 0). The horizontal length must not be zero, since it is the divisor.
clMatrix Facing(const stVector3& at, const stVector3& forward)
{
    const float l = std::hypot(forward.x, forward.z);
    clMatrix m = clMatrix::identity();
    m.m[0] = forward.z / l;
    m.m[2] = -forward.x / l;
    m.m[8] = forward.x / l;
    m.m[10] = forward.z / l;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    return m;
}

// A traffic car of type 0 on the oval's traffic line 0, put in play between its points
// 30 and 31 with the generator's data.
class OtherCarTest : public testing::Test {
protected:
    // The scripts have to be on disk before the world is built from the folder, and the car's data
    // comes from the generator, so renew runs last.
    OtherCarTest()
    {
        WriteGenerateInfoScript(m_dir.path());
        WriteOtherCarDataScripts(m_dir.path());
        m_world = std::make_unique<clRivalWorld>(m_dir.path());
        m_generator = std::make_unique<clGenerator>(HIGHWAY, false);
        m_car = std::make_unique<clOtherCar>(0);
        renew(30);
    }

    // Places the car at the midpoint of points k and k + 1 and hands it k + 1 as its line point,
    // so k + 1 must exist on the line. Tests call it again to restart from the same state.
    void renew(int k)
    {
        const tLineFileLine line = TrafficOvalLines()[0];
        const stLineFilePoint& a = line[static_cast<size_t>(k)];
        const stLineFilePoint& b = line[static_cast<size_t>(k + 1)];
        m_car->renew((a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f, 0, k + 1, 0, 0, 1, data(), false);
    }
    const stOtherCarData* data() const { return m_generator->getCarData(0); }
    const stCPULine& line() const { return m_world->setUp().getCPULineData(false)[0]; }

    // Members are destroyed in reverse order, so the car goes first and the folder last.
    TempWorkDir m_dir;
    std::unique_ptr<clRivalWorld> m_world;
    std::unique_ptr<clGenerator> m_generator;
    std::unique_ptr<clOtherCar> m_car;
};

}  // namespace

TEST_F(OtherCarTest, ARenewalPastALinesEndTakesItsLastPointAndTheLastLine)
{
    m_car->renew(0.0f, 0.0f, 7, 100000, 0, 3, 5, data(), false);
    EXPECT_EQ(m_car->getLine(), 1);
    EXPECT_EQ(m_car->getLineIndex(), m_world->setUp().getCPULineData(false)[1].num - 1);
    EXPECT_EQ(m_car->getColor(), 0);
    // 4.6685 is 100 times KMH_TO_UNIT.
    EXPECT_EQ(m_car->getCruiseSpeed(), 4.6685f);
}

TEST_F(OtherCarTest, AReceivedLinePointCountsOnlyWithinTheCarsOwnLine)
{
    m_car->renew(0.0f, 0.0f, 0, 0, 0, 3, 1, data(), false);
    // The limit is read from the line the car reports as its own, so the cases sit exactly on that
    // line's ends: 0 and points - 1 are in, -1 and points are out.
    const int points = m_world->setUp().getCPULineData(false)[m_car->getLine()].num;
    struct Case {
        int point;
        bool on;
    };
    for (const Case& c :
         {Case{0, true}, Case{points - 1, true}, Case{points, false}, Case{-1, false}, Case{32767, false}}) {
        EXPECT_EQ(m_car->isOnLine(c.point), c.on) << c.point;
    }
}

// No fixture and no setup is built here, so the car finds no lines and reports -1 for type and
// point. Renewal still sets its position, and ten steps must leave that unchanged.
TEST(OtherCarWithoutLines, ACarWithAnEmptyLineSetNeverMoves)
{
    const cchc::stHitData hit = {};
    const stOtherCarData data = {3.0f, 2.0f, 0.1f, 0.2f, 0.0f, &hit};
    clOtherCar car(0);
    EXPECT_EQ(car.getType(), -1);
    EXPECT_EQ(car.getLineIndex(), -1);
    car.renew(10.0f, 20.0f, 0, 0, 0, 0, 0, &data, false);
    for (int i = 0; i < 10; ++i) {
        car.update(true);
        car.hitMove();
    }
    EXPECT_EQ(car.getPosition().x, 10.0f);
    EXPECT_EQ(car.getPosition().z, 20.0f);
}

TEST_F(OtherCarTest, ACarFollowsItsLineAtItsCruisingSpeed)
{
    const int start = m_car->getLineIndex();
    for (int i = 0; i < 600; ++i) {
        m_car->update(false);
        m_car->hitMove();
        ASSERT_TRUE(Finite(m_car->getPostureMatrix())) << i;
    }
    EXPECT_TRUE(m_car->isInPlay());
    // Nothing has called checkSight on this car, so its target is still the starting speed.
    EXPECT_FLOAT_EQ(m_car->getCruiseSpeed(), data()->startSpeed);
    EXPECT_NEAR(m_car->getSpeed(), 60.0f, 1.0f);
    EXPECT_GT(m_car->getLineIndex(), start + 20);
    // It keeps to its line: within a few units of the nearest point's segment.
    const stVector3& at = m_car->getPosition();
    // Distance is taken to the points themselves in x and z, so a car exactly on the line still
    // reads up to half the point spacing. The limit has to leave room for that.
    float best = 1e9f;
    for (const stCPULinePoint& p : line().point) {
        best = std::min(best, std::hypot(p.pos.x - at.x, p.pos.z - at.z));
    }
    EXPECT_LT(best, 20.0f);
    // Element 5 is the y part of the up row: 1 when level, and 0.9 at a tilt of about 26 degrees.
    EXPECT_GT(m_car->getPostureMatrix().m[5], 0.9f) << "upright";
}

TEST_F(OtherCarTest, OnceInSightACarKeepsItsTopSpeedTarget)
{
    const stVector3 at = m_car->getPosition();
    // Both this eye and the nearer one look straight at the car, so the refusal at 700 units comes
    // from distance and not from direction.
    const clVector3d far = {at.x + 700.0f, at.y, at.z};
    EXPECT_FALSE(m_car->checkSight(far, {at.x, at.y, at.z}, 60.0f));
    const clVector3d eye = {at.x - 100.0f, at.y, at.z};
    EXPECT_TRUE(m_car->checkSight(eye, {at.x, at.y, at.z}, 60.0f));
    // The camera turns away: the flag holds.
    EXPECT_TRUE(m_car->checkSight(eye, {at.x - 200.0f, at.y, at.z}, 60.0f));
    for (int i = 0; i < 120; ++i) {
        m_car->update(false);
    }
    // An unseen car stays at startSpeed, as the cruising test shows; having been seen once is what
    // moves the target to maxSpeed.
    EXPECT_FLOAT_EQ(m_car->getCruiseSpeed(), data()->maxSpeed);
}

TEST_F(OtherCarTest, OutOfItsRunWindowACarFarBehindThePlayerLeavesPlay)
{
    // Past the fixture's run window of 40 centre points.
    const auto leaveWindow = [this] {
        for (int i = 0; i < 600; ++i) {
            m_car->update(false);
        }
    };
    leaveWindow();
    // The first run finds where 600 updates leave the car. Each case repeats the same run from the
    // same renewal, so this position serves for all of them.
    const stVector3 at = m_car->getPosition();
    const stVector3 f = m_car->getPostureMatrix().getForward();
    const float fl = std::hypot(f.x, f.z);
    // Dividing by the horizontal length makes the offset a true ground distance even when the
    // car's forward vector is tilted.
    const auto placed = [&](float ahead) {
        // The player `ahead` units in front of the car (negative: behind it), facing on.
        return Facing({at.x + f.x / fl * ahead, 0.0f, at.z + f.z / fl * ahead}, f);
    };
    struct Case {
        float playerAhead;
        bool inPlay;
        bool behind;
    };
    // The cases bracket two limits: the car leaves play when it is more than 2000 units behind the
    // player or more than 6000 ahead. At 1999 and 5999 it stays.
    for (const Case& c : {Case{1999.0f, true, true}, Case{-5999.0f, true, false}, Case{2000.5f, false, true},
                          Case{-6000.5f, false, false}}) {
        // An earlier case may have erased the car, so each one starts with a renewal.
        renew(30);
        leaveWindow();
        const clMatrix player = placed(c.playerAhead);
        m_car->setPlayerPosture(&player, {f.x, 0.0f, f.z}, 100.0f);
        EXPECT_EQ(m_car->isInPlay(), c.inPlay) << c.playerAhead;
        EXPECT_EQ(m_car->isBehind(), c.behind) << c.playerAhead;
        m_car->erase();
        // Calling erase on a car still in play changes nothing; on one out of play it resets the
        // type to -1.
        EXPECT_EQ(m_car->getType(), c.inPlay ? 0 : -1) << c.playerAhead;
    }
}

TEST_F(OtherCarTest, InsideItsRunWindowACarStaysWhereverThePlayerIs)
{
    const stVector3 at = m_car->getPosition();
    // The player is 10000 units ahead, far past the 2000 limit, yet the freshly renewed car has
    // not left its run window and stays.
    const clMatrix player = Facing({at.x + 10000.0f, 0.0f, at.z}, {1.0f, 0.0f, 0.0f});
    m_car->setPlayerPosture(&player, {1.0f, 0.0f, 0.0f}, 100.0f);
    EXPECT_TRUE(m_car->isInPlay());
}

TEST_F(OtherCarTest, HandedCorrectionsMoveTheCarAtItsHitMove)
{
    const stVector3 at = m_car->getPosition();
    stVector3 correction = {5.0f, 0.0f, -2.0f};
    m_car->setClashedRevise(&correction);
    m_car->hitMove();
    EXPECT_FLOAT_EQ(m_car->getPosition().x, at.x + 5.0f);
    EXPECT_FLOAT_EQ(m_car->getPosition().z, at.z - 2.0f);
    // The impact becomes an outside force at the next step.
    stVector3 force = {30.0f, 0.0f, 0.0f};
    m_car->setClashedPower(&force, nullptr);
    m_car->update(false);
    EXPECT_NE(m_car->getExtForce().x, 0.0f);
    // A push of 30 is cut to a length of at most 3; the small extra allows for float rounding.
    EXPECT_LE(std::hypot(m_car->getExtForce().x, m_car->getExtForce().z), 3.0f + 1e-4f) << "the fixture's limit";
}

TEST_F(OtherCarTest, ReceivedTrafficIsTakenWithinTheLineAndOnlyTwentyEntriesAreWritten)
{
    const stVector3 at = m_car->getPosition();
    // The received position lies 10 units further in x, and that step becomes the velocity. Point
    // -7 is clamped to 0.
    m_car->synchro3(at.x + 10.0f, at.z, at.x + 80.0f, at.z, -7, 3.0f);
    EXPECT_EQ(m_car->getLineIndex(), 0);
    EXPECT_EQ(m_car->getCruiseSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(m_car->getVelocity().x, 10.0f);
    m_car->synchro3(at.x, at.z, at.x + 80.0f, at.z, 100000, 3.0f);
    EXPECT_EQ(m_car->getLineIndex(), line().num - 1);
    _battlemaster record;
    m_car->getNetworkData(&record, 19);
    // Entries run from 0 to 19, so 20 and -1 must write nothing. The fields checked below would
    // reveal a stray write.
    m_car->getNetworkData(&record, 20);
    m_car->getNetworkData(&record, -1);
    EXPECT_EQ(record.trafficSpeed[19], 3.0f);
    EXPECT_EQ(record.trafficSlot[0], -1);
    EXPECT_EQ(record.enemy[0].posture[0], 1.0f);
}

TEST(OtherCarFactory, OnTheFactoryCourseTheSecondToLastPointTakesACarOutOfPlay)
{
    constexpr int FACTORY = 4;
    const TempWorkDir dir;
    const ScopedGround ground(FlatGrid(-200.0f, -200.0f, 200.0f, 2200.0f, 0.0f));
    WriteSetUpScripts(dir.path());
    WriteLineFile(dir.path(), FACTORY, nsSetUp::LINE_FILE_CENTER, {StraightLine(0.0f, 0.0f, 0.0f, 2000.0f, 50, 0.0f)});
    WriteLineFile(dir.path(), FACTORY, nsSetUp::LINE_FILE_OTHER, {StraightLine(20.0f, 0.0f, 20.0f, 2000.0f, 40, 0.0f)});
    const clCPUSetUp setUp(FACTORY, clCPUSetUp::MODE_NORMAL, false);
    const int count = setUp.getCPULineData(false)[0].num;
    ASSERT_EQ(count, 40);
    const cchc::stHitData hit = {
        {{8.0f, 0.0f, 20.0f}, {-8.0f, 0.0f, 20.0f}, {-8.0f, 0.0f, -20.0f}, {8.0f, 0.0f, -20.0f}},
        15.0f,
        10.0f,
        1.0f,
        {},
        {}};
    const stOtherCarData data = {5.0f, 5.0f, 0.1f, 0.2f, 0.0f, &hit};
    clOtherCar car(0);
    // Starting near the end of the line keeps the run short: from point 33 to point 38 of 0 to 39.
    car.renew(20.0f, 1650.0f, 0, 33, 0, 0, 0, &data, false);
    int lastIndex = -1;
    // The index is read before each update, so lastIndex holds the point the car was on when the
    // final update began. The cap of 200 turns a car that never leaves into a failure instead of
    // an endless loop.
    for (int i = 0; i < 200 && car.isInPlay(); ++i) {
        lastIndex = car.getLineIndex();
        car.update(false);
    }
    EXPECT_FALSE(car.isInPlay());
    EXPECT_EQ(lastIndex, count - 2);
}

// A master record carries a traffic car's line point in 16 unsigned bits. A point past
// 32,767, in the record's bytes as a peer sends it, passes the record's check and is read
// as the same point: the receiving car on a line that long takes it; on a shorter line it
// is off the car's line, which the receiver checks before it takes the point.
TEST(OtherCarLongLine, ALinePointPast32767InAMasterRecordIsTheSamePointOnTheReceivingCarsLine)
{
    constexpr int FACTORY = 4;
    // 65536 points make 0xffff the last valid index, so the whole unsigned 16-bit range fits on
    // this line.
    constexpr int POINTS = 0x10000;
    const TempWorkDir dir;
    const ScopedGround ground(FlatGrid(-200.0f, -200.0f, 200.0f, 2200.0f, 0.0f));
    WriteSetUpScripts(dir.path());
    WriteLineFile(dir.path(), FACTORY, nsSetUp::LINE_FILE_CENTER, {StraightLine(0.0f, 0.0f, 0.0f, 2000.0f, 50, 0.0f)});
    WriteLineFile(dir.path(), FACTORY, nsSetUp::LINE_FILE_OTHER,
                  {StraightLine(20.0f, 0.0f, 20.0f, 2000.0f, POINTS, 0.0f),
                   StraightLine(-20.0f, 0.0f, -20.0f, 2000.0f, 40, 0.0f)});
    const clCPUSetUp setUp(FACTORY, clCPUSetUp::MODE_NORMAL, false);
    ASSERT_EQ(setUp.getCPULineData(false)[0].num, POINTS);
    const cchc::stHitData hit = {};
    const stOtherCarData data = {5.0f, 5.0f, 0.1f, 0.2f, 0.0f, &hit};
    clOtherCar longLine(0);
    longLine.renew(20.0f, 100.0f, 0, 0, 0, 0, 0, &data, false);
    clOtherCar shortLine(0);
    shortLine.renew(-20.0f, 100.0f, 1, 0, 0, 0, 0, &data, false);
    constexpr int ENTRY = 7;
    // Read as signed 16-bit values these would be -32768, -25536 and -1, so a sign mistake
    // anywhere on the way shows up.
    for (const int point : {0x8000, 40000, 0xffff}) {
        _battlemaster record;
        // Low byte first: 40000 is 0x9c40, stored as 0x40 then 0x9c.
        const unsigned char bytes[2] = {static_cast<unsigned char>(point & 0xff),
                                        static_cast<unsigned char>(point >> 8)};
        // Each point takes two bytes, so entry 7 starts 14 bytes into the array. Copying raw bytes
        // bypasses any conversion an assignment would make.
        std::memcpy(reinterpret_cast<unsigned char*>(&record) + offsetof(_battlemaster, trafficPoint) + 2 * ENTRY,
                    bytes, sizeof(bytes));
        EXPECT_TRUE(nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX)) << point;
        ASSERT_TRUE(longLine.isOnLine(record.trafficPoint[ENTRY])) << point;
        longLine.synchro3(20.0f, 100.0f, 20.0f, 150.0f, record.trafficPoint[ENTRY], 3.0f);
        // synchro3 clamps what is off the line, so getting the same index back proves the point
        // was taken as sent.
        EXPECT_EQ(longLine.getLineIndex(), point);
        EXPECT_FALSE(shortLine.isOnLine(record.trafficPoint[ENTRY])) << point;
    }
}
