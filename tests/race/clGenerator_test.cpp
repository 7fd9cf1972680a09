/*
 * Runs the traffic generator from its script-built entry table to cars in slots. Once the rider's
 * runner is known, update() walks the table, passes entries that lie behind the rider and raises a
 * request for one that is due; createOtherCar() then turns the request into a car in the given
 * slot or drops it. Course 4 is different, since its entries come due by counting updates. The
 * table has to be written before the generator is constructed, and a frame that fills several
 * slots needs another update() after each car.
 */
#include "race/clGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficScriptWriter.h"

namespace {

constexpr int HIGHWAY = 0;
constexpr int FACTORY = 4;
// Car data speeds are the script's speeds times this factor: 60 becomes 60 * 0.046685 = 2.8011.
constexpr float KMH_TO_UNIT = 0.046685f;

// A spawn spot midway between points k and k + 1 of oval traffic line `line`, and the
// line's direction there.
struct stSpot {
    float x, z, dx, dz;
};
// The direction is divided by the distance between the two points, so it has length 1 and can be
// scaled to step a known distance along the line. Point k + 1 must exist and must differ from
// point k.
stSpot Spot(int line, int k)
{
    const tLineFileLine points = TrafficOvalLines()[static_cast<size_t>(line)];
    const stLineFilePoint& a = points[static_cast<size_t>(k)];
    const stLineFilePoint& b = points[static_cast<size_t>(k + 1)];
    const float l = std::hypot(b.x - a.x, b.z - a.z);
    return {(a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f, (b.x - a.x) / l, (b.z - a.z) / l};
}

// Elements 12 and 14 hold the x and z translation; the rotation and the height stay those of the
// identity.
clMatrix At(float x, float z)
{
    clMatrix m = clMatrix::identity();
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

// The oval world with traffic: the traffic scripts and, for each test, HIGHWAY's
// single-race traffic file (or course 4's) with its own entries.
class GeneratorTest : public testing::Test {
protected:
    // The members are built before this body runs, so the scripts are written after the world
    // exists but before a test constructs its generator.
    GeneratorTest()
    {
        WriteGenerateInfoScript(m_dir.path());
        WriteOtherCarDataScripts(m_dir.path());
        stCpuConfigFixture config;
        config.generateRadius = 6;
        WriteCpuConfigScripts(m_dir.path(), config);
    }

    void writeEntries(const std::vector<stTrafficEntryFixture>& entries, int course = HIGHWAY)
    {
        WriteTrafficFile(m_dir.path(), clGenerator::getFilePath(course, true), entries);
    }
    stTrafficEntryFixture entryAt(int lap, int point, int k, int type = 1) const
    {
        const stSpot s = Spot(0, k);
        return {lap, point, s.x, s.z, 0, type, 2};
    }
    // Entries are placed relative to this point, so the tests don't depend on where the start lies
    // on the oval.
    int runnerPoint() const { return clLap::getStLap(m_world.playerRunner())->point; }

    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
    // A slot without a car answers type -1, which the tests use to find free ones.
    clOtherCar m_slot[3] = {clOtherCar(0), clOtherCar(1), clOtherCar(2)};
};

}  // namespace

TEST_F(GeneratorTest, TheTableAndTheCarDataComeFromTheScripts)
{
    writeEntries({entryAt(0, 5, 20, 3), entryAt(1, 7, 30, 0)});
    const clGenerator generator(HIGHWAY, false);
    ASSERT_EQ(generator.getEntryNum(), 2);
    EXPECT_EQ(generator.getPoint(1), 7);
    EXPECT_EQ(generator.getCarType(0), 3);
    EXPECT_EQ(generator.getColor(0), 2);
    EXPECT_EQ(generator.getLineNum(1), 0);
    // The table has two entries, so index 2 is the first one outside it.
    EXPECT_EQ(generator.getCarType(2), -1);
    EXPECT_EQ(generator.getGenerateRadius(), 6);
    EXPECT_EQ(generator.getTransferPoint(), 30);
    const stOtherCarData* data = generator.getCarData(0);
    EXPECT_FLOAT_EQ(data->maxSpeed, FixtureTrafficSpeed(80.0f, 3, HIGHWAY) * KMH_TO_UNIT);
    EXPECT_FLOAT_EQ(data->startSpeed, FixtureTrafficSpeed(60.0f, 3, HIGHWAY) * KMH_TO_UNIT);
    EXPECT_EQ(data->hitData, generator.getHitData(3));
    EXPECT_EQ(generator.getHitData(3)->corner[2].z, -20.0f);
    EXPECT_EQ(generator.getHitData(3)->weight, 10.0f);
    const std::string rule(51, '!');
    testing::internal::CaptureStdout();
    // An id past the end and a negative one share one fallback record, and each call prints its
    // own error block. The calls are made in the order in which the expected text lists them.
    const stOtherCarData* past = generator.getCarData(2);
    EXPECT_EQ(generator.getCarData(-5), past);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              rule + "\n!!!! ERROR : set id errror@getCarData\n!!!! VALUE : 2\n" + rule + "\n" + rule +
                  "\n!!!! ERROR : set id errror@getCarData\n!!!! VALUE : -5\n" + rule + "\n");
}

TEST_F(GeneratorTest, AnEntryAtPointZeroFiresAtTheFirstUpdateThatKnowsTheRider)
{
    writeEntries({entryAt(0, 0, 20)});
    clGenerator generator(HIGHWAY, false);
    // Without a runner the entry is not used up: the next update raises this same entry 0.
    generator.update(-1, -1, false);
    EXPECT_FALSE(generator.isRequest());
    EXPECT_FALSE(generator.createOtherCar(&m_slot[0]));
    generator.update(m_world.playerRunner(), -1, false);
    ASSERT_TRUE(generator.isRequest());
    ASSERT_TRUE(generator.createOtherCar(&m_slot[0]));
    EXPECT_TRUE(m_slot[0].isInPlay());
    EXPECT_EQ(m_slot[0].getEntry(), 0);
    EXPECT_EQ(m_slot[0].getType(), 1);
    EXPECT_EQ(m_slot[0].getColor(), 2);
    EXPECT_NEAR(m_slot[0].getPosition().x, Spot(0, 20).x, 1e-3f);
    // The spawn lies between points 20 and 21, so the car heads for 21.
    EXPECT_EQ(m_slot[0].getLineIndex(), 21);
    // The table ends: nothing more is raised.
    generator.update(m_world.playerRunner(), -1, false);
    EXPECT_FALSE(generator.isRequest());
}

TEST_F(GeneratorTest, EntriesTheRiderJumpedPastAreSkippedWithoutACar)
{
    // The rider stands on lap 0 past the table's first two points (as after a respawn).
    const int now = runnerPoint();
    // The first two entries lie 50 and 10 points behind the rider and are passed, which leaves the
    // index at 2, on the entry 40 points ahead.
    writeEntries(
        {entryAt(0, now - 50, 20), entryAt(0, now - 10, 21), entryAt(0, now + 40, 60), entryAt(1, now + 5, 61)});
    clGenerator generator(HIGHWAY, false);
    generator.update(m_world.playerRunner(), -1, false);
    EXPECT_FALSE(generator.isRequest());
    EXPECT_EQ(generator.getCurrent(), 2);
    // A later lap passes the rest of lap 0 as well.
    generator.update(m_world.playerRunner(), 1, false);
    EXPECT_FALSE(generator.isRequest());
    // The lap given as second argument counts in place of the runner's own. On lap 1 entry 2 of
    // lap 0 is over, while entry 3 is still 5 points ahead.
    EXPECT_EQ(generator.getCurrent(), 3);
}

TEST_F(GeneratorTest, AVehicle79UnitsFromTheSpawnRefusesItAt81ItIsServed)
{
    // The two distances lie on either side of the 80 units a spawn needs to be clear of other
    // vehicles.
    for (float distance : {79.0f, 81.0f}) {
        writeEntries({entryAt(0, 0, 30)});
        clGenerator generator(HIGHWAY, false);
        const stSpot s = Spot(0, 30);
        // The vehicle stands behind the spawn against the line's direction; as that direction has
        // length 1, the gap is exactly `distance`.
        generator.addMatrixList(At(s.x - s.dx * distance, s.z - s.dz * distance), 1.0f);
        generator.update(m_world.playerRunner(), -1, false);
        clOtherCar slot(0);
        EXPECT_EQ(generator.createOtherCar(&slot), distance > 80.0f) << distance;
        EXPECT_FALSE(generator.isRequest()) << "a refused request is dropped";
    }
}

TEST_F(GeneratorTest, WithNoLinePointNearTheSpawnTheCarStartsAtPointZero)
{
    writeEntries({{0, 0, 50000.0f, 50000.0f, 1, 0, 0}});
    clGenerator generator(HIGHWAY, false);
    generator.update(m_world.playerRunner(), -1, false);
    ASSERT_TRUE(generator.createOtherCar(&m_slot[0]));
    EXPECT_EQ(m_slot[0].getLineIndex(), 0);
    EXPECT_EQ(m_slot[0].getLine(), 1);
}

TEST_F(GeneratorTest, TwoEntriesAtOnePointFillTwoSlotsInOneFrame)
{
    const int start = runnerPoint();
    // The third entry is 50 points further on and must not be raised, so the third slot stays
    // empty.
    writeEntries({entryAt(0, start, 20), entryAt(0, start, 40), entryAt(0, start + 50, 60)});
    clGenerator generator(HIGHWAY, false);
    const int runner = m_world.playerRunner();
    generator.update(runner, -1, false);
    int made = 0;
    for (clOtherCar& slot : m_slot) {
        if (slot.getType() == -1 && generator.createOtherCar(&slot)) {
            ++made;
            slot.update(true);
            // The new car is listed before the next update, so that the second entry's spawn is
            // also tested against the car just made. Without that update no second request would
            // be raised in this frame.
            generator.addMatrixList(slot.getPostureMatrix(), 1.0f);
            generator.update(runner, -1, false);
        }
    }
    EXPECT_EQ(made, 2);
    EXPECT_EQ(m_slot[1].getEntry(), 1);
    EXPECT_EQ(m_slot[2].getType(), -1);
}

TEST_F(GeneratorTest, OnTheFactoryCourseBothCountersFillSlotsInTheFirstFrame)
{
    // The points 500 and 600 are not reached by the rider, who stays at the start; both entries
    // come due without it moving.
    writeEntries({entryAt(0, 500, 20), entryAt(0, 600, 60)}, FACTORY);
    clGenerator generator(FACTORY, false);
    EXPECT_EQ(generator.getHitData(0)->weight, 100.0f);
    const int runner = m_world.playerRunner();
    generator.update(runner, -1, false);
    int made = 0;
    for (clOtherCar& slot : m_slot) {
        if (generator.createOtherCar(&slot)) {
            ++made;
            generator.update(runner, -1, false);
        }
    }
    EXPECT_EQ(made, 2);
    EXPECT_NEAR(m_slot[1].getPosition().x, Spot(0, 60).x, 1e-3f);
    // Entry 0 comes again 601 updates after it was raised (two of them in the loop).
    for (int i = 0; i < 598; ++i) {
        generator.update(runner, -1, false);
    }
    // Two updates in the loop and 598 here make 600 since entry 0 was raised, one short of its
    // return.
    EXPECT_FALSE(generator.isRequest());
    generator.update(runner, -1, false);
    EXPECT_TRUE(generator.isRequest());
}

TEST_F(GeneratorTest, EntriesWithoutAValidTypeOrLineAreRefusedAtCreation)
{
    const stSpot s = Spot(0, 20);
    // The first two rows have types just outside 0 to 3, the next two have lines just outside 0 to
    // 1. The last row is valid but for colour 7, which is accepted and read as 0.
    writeEntries({{0, 0, s.x, s.z, 0, 4, 0},
                  {0, 0, s.x, s.z, 0, -1, 0},
                  {0, 0, s.x, s.z, -1, 0, 0},
                  {0, 0, s.x, s.z, 2, 0, 0},
                  {0, 0, s.x, s.z, 1, 0, 7}});
    clGenerator generator(HIGHWAY, false);
    for (int i = 0; i < 4; ++i) {
        // A refused request is dropped, so each update moves on to the next bad row and the fifth
        // one reaches the valid row.
        generator.update(m_world.playerRunner(), -1, false);
        EXPECT_FALSE(generator.createOtherCar(&m_slot[0])) << i;
        EXPECT_EQ(m_slot[0].getType(), -1) << i;
    }
    generator.update(m_world.playerRunner(), -1, false);
    ASSERT_TRUE(generator.createOtherCar(&m_slot[0]));
    EXPECT_EQ(m_slot[0].getColor(), 0);
}

TEST_F(GeneratorTest, ANegativeOrMissingLengthGivesAnEmptyTable)
{
    WriteDataFile(m_dir.path().string(), "data/lua/cpu/generate_info.lua",
                  "function MakeGenerateData(path) end\nfunction GetLength() return -3 end\n");
    clGenerator negative(HIGHWAY, false);
    EXPECT_EQ(negative.getEntryNum(), 0);
    negative.update(m_world.playerRunner(), -1, false);
    EXPECT_FALSE(negative.createOtherCar(&m_slot[0]));
    // An empty table answers type 0 here, unlike the -1 for an index past the end of a filled
    // table.
    EXPECT_EQ(negative.getCarType(3), 0);
    // With the script gone the load fails and prints its error; the generator still gets built,
    // with no entries.
    std::filesystem::remove(m_dir.path() / "data/lua/cpu/generate_info.lua");
    testing::internal::CaptureStdout();
    const clGenerator missing(HIGHWAY, false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("clLuaObject::load is failed - "), std::string::npos);
    EXPECT_EQ(missing.getEntryNum(), 0);
}
