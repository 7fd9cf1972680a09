/*
 * Checks what a set-up loads for one course and mode: centre, demo and revise lines, rival and
 * traffic lines, script tuning, character paths and bike records. Tests write their line files and
 * set the work space first and then call make, because the constructor does the loading; some
 * answers still look at the work space when they are asked for. Later tests call the loaders
 * directly on small files to pin down loop points, directions, ground heights and counts. The last
 * one runs the courses of a complete synthetic data tree.
 */
#include "race/setup/clCPUSetUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/file/FileUtil.h"
#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "race/coll/CourseGridFiles.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

using nsSetUp::LINE_FILE_CENTER;
using nsSetUp::LINE_FILE_DEMO_PLAYER;
using nsSetUp::LINE_FILE_REVISE;

// One degree in radians, kept as a double so that the expected angles are multiplied in double and
// rounded to float once.
constexpr double DEGREE = 0.017453292519943295;

// Places relative to a course's goal line: `along` it from its middle, `across` it
// (positive to the left of its direction).
class clGoalFrame {
public:
    explicit clGoalFrame(int course)
    {
        // A goal line is stored as x and z of one end, then x and z of the other. Its ends have to
        // differ, since the direction is divided by its length. For a line from (0, 0) to (10, 0)
        // the middle is (5, 0) and the direction (1, 0), so at(0, 50) gives (5, 50).
        const float* goal = nsSetUp::goal_line_list[course];
        m_mid_x = (goal[0] + goal[2]) / 2.0f;
        m_mid_z = (goal[1] + goal[3]) / 2.0f;
        const float length = std::hypot(goal[2] - goal[0], goal[3] - goal[1]);
        m_dir_x = (goal[2] - goal[0]) / length;
        m_dir_z = (goal[3] - goal[1]) / length;
    }

    stLineFilePoint at(float along, float across) const
    {
        return {m_mid_x + along * m_dir_x - across * m_dir_z, m_mid_z + along * m_dir_z + across * m_dir_x, 0.0f};
    }

private:
    float m_mid_x, m_mid_z, m_dir_x, m_dir_z;
};

// A rectangle whose side from point 0 to point 1 crosses the goal line in its middle;
// no other side touches it.
tLineFileLine GoalRectangle(int course)
{
    const clGoalFrame frame(course);
    // The side from point 0 to point 1 passes through the goal's middle, 50 to either side of it.
    // The opposite side lies 500 further along, so a loader that looks for the crossing can find
    // just this one.
    return {frame.at(0, -50), frame.at(0, 50), frame.at(500, 50), frame.at(500, -50)};
}

// Line files store no height, so a centre, demo or revise point has to come out with y exactly 0,
// and x and z unchanged.
void ExpectPoint(const stVector3& read, const stLineFilePoint& file, const std::string& where)
{
    EXPECT_EQ(read.x, file.x) << where;
    EXPECT_EQ(read.y, 0.0f) << where;
    EXPECT_EQ(read.z, file.z) << where;
}

class CPUSetUpTest : public testing::Test {
protected:
    void SetUp() override { WriteSetUpScripts(m_dir.path()); }

    // A set-up in the fixture's folder, its load reports kept off the output.
    std::unique_ptr<clCPUSetUp> make(int course, clCPUSetUp::enModeID mode = clCPUSetUp::MODE_NORMAL,
                                     bool resetGuest = false)
    {
        testing::internal::CaptureStdout();
        auto setUp = std::make_unique<clCPUSetUp>(course, mode, resetGuest);
        // The reports are kept for tests that look at them. Another make replaces them, so they
        // have to be read before that.
        m_output = testing::internal::GetCapturedStdout();
        return setUp;
    }

    void writeLine(int course, int slot, const std::vector<tLineFileLine>& lines)
    {
        WriteLineFile(m_dir.path(), course, slot, lines);
    }

    TempWorkDir m_dir;
    // The set-up takes game mode, course and rival speed index from this work space. Tests that
    // depend on them set them before make.
    clWorkSpace m_ws;
    std::string m_output;
};

}  // namespace

TEST_F(CPUSetUpTest, TheCentreLineStartsWhereItCrossesTheGoalLine)
{
    // The rectangle read from each of its points: the crossing side starts at point
    // (4 - shift) % 4 of the file.
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const tLineFileLine rectangle = GoalRectangle(course);
        for (int shift = 0; shift < 4; ++shift) {
            tLineFileLine file;
            for (int i = 0; i < 4; ++i) {
                // Turns the starting point of the closed line. With shift 1 the file holds
                // rectangle points 3, 0, 1, 2, so the crossing side starts at file point 1; with
                // shift 0 it starts at point 0.
                file.push_back(rectangle[(i + 4 - shift) % 4]);
            }
            writeLine(course, LINE_FILE_CENTER, {file});
            const auto setUp = make(course);
            const stCenterLine& line = setUp->getLineData(false);
            const std::string where = "course " + std::to_string(course) + " shift " + std::to_string(shift);
            ASSERT_EQ(line.getNum(), 5) << where;
            const stLineFilePoint mid = clGoalFrame(course).at(0, 0);
            EXPECT_NEAR(line.point[0].x, mid.x, 0.01f) << where;
            EXPECT_EQ(line.point[0].y, 0.0f) << where;
            EXPECT_NEAR(line.point[0].z, mid.z, 0.01f) << where;
            // The crossing is put in as point 0 and the line then goes on from the end of the
            // crossed side. The rest is rectangle points 1, 2, 3, 0, whichever point the file
            // began with, which makes 4 + 1 = 5 points.
            for (int i = 1; i < 5; ++i) {
                ExpectPoint(line.point[i], rectangle[i % 4], where + " point " + std::to_string(i));
            }
        }
    }
}

TEST_F(CPUSetUpTest, ACentreLineAwayFromTheGoalLineAndThePlayerDemoLineStayAsRead)
{
    const tLineFileLine away = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    writeLine(0, LINE_FILE_CENTER, {away});
    // The demo line does cross the goal line, and still it keeps its 4 points and their order.
    // Cutting at the goal is done for the centre line and not for this one.
    writeLine(0, LINE_FILE_DEMO_PLAYER, {GoalRectangle(0)});
    const auto setUp = make(0);
    const stCenterLine& centre = setUp->getLineData(false);
    ASSERT_EQ(centre.getNum(), 3);
    for (int i = 0; i < 3; ++i) {
        ExpectPoint(centre.point[i], away[i], "centre " + std::to_string(i));
    }
    const stCenterLine& demo = setUp->getLineData(true);
    ASSERT_EQ(demo.getNum(), 4);
    for (int i = 0; i < 4; ++i) {
        ExpectPoint(demo.point[i], GoalRectangle(0)[i], "demo " + std::to_string(i));
    }
}

TEST_F(CPUSetUpTest, TheLinesOfACentreLineFileAreJoinedAndTooFewPointsMakeNoLine)
{
    const tLineFileLine rectangle = GoalRectangle(3);
    // The rectangle is split over two lines with an empty one between. Joined again it crosses the
    // goal line as before and gets the extra point, 5 in all. The single point of the demo file is
    // too little for a line and leaves 0 points.
    writeLine(3, LINE_FILE_CENTER, {{rectangle[0], rectangle[1]}, {}, {rectangle[2], rectangle[3]}});
    writeLine(3, LINE_FILE_DEMO_PLAYER, {{{5, 5, 0}}});
    const auto setUp = make(3);
    EXPECT_EQ(setUp->getLineData(false).getNum(), 5);
    ExpectPoint(setUp->getLineData(false).point[3], rectangle[3], "joined");
    EXPECT_EQ(setUp->getLineData(true).getNum(), 0);
}

TEST_F(CPUSetUpTest, AMissingLineFileLeavesTheLineAsItWas)
{
    writeLine(1, LINE_FILE_CENTER, {GoalRectangle(1)});
    const auto setUp = make(1);
    // Loading from a missing file must not clear first: the centre line keeps the 5 points it got
    // when the set-up was made.
    setUp->makeCenterLine("data/line/missing.bin", false);
    EXPECT_EQ(setUp->getLineData(false).getNum(), 5);
    setUp->makeReviseLine("data/line/missing.bin");
    EXPECT_EQ(setUp->getReviseLineNum(), 0);
    EXPECT_EQ(setUp->getLineData(true).getNum(), 0);
}

TEST_F(CPUSetUpTest, ReviseLinesKeepTheFileOrderAndAnIndexOutsideGivesAnEmptyLine)
{
    const std::vector<tLineFileLine> revise = {{{1, 2, 0}, {3, 4, 0}}, {{5, 6, 0}}};
    writeLine(2, LINE_FILE_REVISE, revise);
    const auto setUp = make(2);
    ASSERT_EQ(setUp->getReviseLineNum(), 2);
    for (int n = 0; n < 2; ++n) {
        const stCenterLine& line = setUp->getReviseLineData(n);
        ASSERT_EQ(line.getNum(), static_cast<int>(revise[n].size())) << n;
        for (int i = 0; i < line.getNum(); ++i) {
            ExpectPoint(line.point[i], revise[n][i], "revise " + std::to_string(n));
        }
    }
    // The answer is a reference to an empty line, so a caller may ask for its point count without
    // checking the index first.
    for (int n : {-1, 2, 1000}) {
        EXPECT_EQ(setUp->getReviseLineData(n).getNum(), 0) << n;
    }
}

TEST_F(CPUSetUpTest, ClearLineFreesOneSet)
{
    writeLine(0, LINE_FILE_CENTER, {GoalRectangle(0)});
    writeLine(0, LINE_FILE_DEMO_PLAYER, {GoalRectangle(0)});
    writeLine(0, LINE_FILE_REVISE, {GoalRectangle(0)});
    struct stCase {
        int kind;
        bool second;
        int centre, demo, revise;
    };
    // Kind 0 clears the centre line, or the demo line if the flag is set, and kind 1 the revise
    // lines. Kinds 3 and -1 leave these three as they are. Untouched counts are 5 for the centre
    // line with its crossing, 4 for the demo line and 1 revise line. A new set-up per case keeps
    // one clear from hiding another.
    for (const stCase& c : {stCase{0, false, 0, 4, 1}, stCase{0, true, 5, 0, 1}, stCase{1, false, 5, 4, 0},
                            stCase{3, false, 5, 4, 1}, stCase{-1, true, 5, 4, 1}}) {
        const auto setUp = make(0);
        setUp->clearLine(c.kind, c.second);
        EXPECT_EQ(setUp->getLineData(false).getNum(), c.centre) << c.kind << c.second;
        EXPECT_EQ(setUp->getLineData(true).getNum(), c.demo) << c.kind << c.second;
        EXPECT_EQ(setUp->getReviseLineNum(), c.revise) << c.kind << c.second;
    }
}

TEST_F(CPUSetUpTest, TheTuningComesFromTheScripts)
{
    m_ws.setCourse(3);
    m_ws.setEnemySpdIndex(4);
    const auto setUp = make(3);
    // A default fixture holds the same values that the fixture's SetUp wrote into the scripts, so
    // it serves as the expected result.
    const stCpuConfigFixture config;
    EXPECT_EQ(setUp->getEnemyMax(), config.enemyMax);
    EXPECT_EQ(setUp->getOtherCarMax(), config.otherCarMax);
    EXPECT_EQ(setUp->getOtherCarRunArea(), config.otherCarRunArea);
    EXPECT_FLOAT_EQ(setUp->getOtherCarExtraForceLimit(), config.extraForceLimit);
    EXPECT_FLOAT_EQ(setUp->getOtherCarExtraForceResist(), config.extraForceResist);
    EXPECT_FLOAT_EQ(setUp->getRubberDistance(0), config.rubberDistance1);
    // The second distance is handed out with its sign turned, and an index other than 0 or 1 gives
    // 0.
    EXPECT_FLOAT_EQ(setUp->getRubberDistance(1), -config.rubberDistance2);
    EXPECT_EQ(setUp->getRubberDistance(2), 0.0f);
    EXPECT_EQ(setUp->getRubberDistance(-1), 0.0f);
    EXPECT_FLOAT_EQ(setUp->getBumpedRevise(), config.bumpedRevise);
    // The rival value is the script's number times 5, while the traffic value below is used as
    // written. Traffic goes by the course and the speed revise by the rival speed index, 3 and 4
    // here.
    EXPECT_FLOAT_EQ(setUp->getCrashRevise(true), config.enemyCrashRevise * 5.0f);
    EXPECT_FLOAT_EQ(setUp->getCrashRevise(false), static_cast<float>(FixtureOtherCarCrashRevise(3)));
    EXPECT_FLOAT_EQ(setUp->getSpdRevise(), static_cast<float>(FixtureSpdRevise(4)));
    const stEnvSoundFixture env;
    EXPECT_FLOAT_EQ(setUp->getObsEffectSpeed(), env.obsEffectSpeed);
    EXPECT_FLOAT_EQ(setUp->getObsEffectRange(), env.obsEffectRange);
    EXPECT_FLOAT_EQ(setUp->getCarEffectOffset(), env.carEffectOffset);
    EXPECT_EQ(setUp->getFixedCount(), 7);
    EXPECT_EQ(setUp->getEnemyMovable(), -1);
    EXPECT_EQ(make(3, clCPUSetUp::MODE_BONUS)->getEnemyMax(), 5);
}

TEST_F(CPUSetUpTest, TheTrafficCrashReviseOfAnotherCourseKeepsItsDefault)
{
    m_ws.setCourse(2);
    const auto setUp = make(2);
    EXPECT_FLOAT_EQ(setUp->getCrashRevise(false), static_cast<float>(FixtureOtherCarCrashRevise(2)));
    // Only the work space changes, not the set-up. The value is looked up by the course at the
    // time of the call, and course 1 was not loaded by this set-up, so its default of 0.005 shows.
    m_ws.setCourse(1);
    EXPECT_FLOAT_EQ(setUp->getCrashRevise(false), 0.005f);
}

TEST_F(CPUSetUpTest, MissingScriptsLeaveTheValuesZeroAndTheRevisesAtTheirDefaults)
{
    // The fixture has already written the scripts, so they are taken away again before the set-up
    // is made.
    std::filesystem::remove_all(m_dir.path() / "data/lua");
    const auto setUp = make(0);
    EXPECT_NE(m_output.find("clLuaObject::load is failed - data/lua/cpu/cpu_config.lua"), std::string::npos);
    EXPECT_EQ(setUp->getEnemyMax(), 0);
    EXPECT_EQ(setUp->getSpdRevise(), 0.0f);
    EXPECT_EQ(setUp->getCharaNum(), 0);
    std::string path = "unchanged";
    // The path is overwritten with an empty text and not left alone, so a caller cannot go on with
    // an older path by accident. The bike record below likewise exists and is zero instead of
    // being null.
    setUp->getCharaPath(0, path);
    EXPECT_EQ(path, "");
    EXPECT_EQ(setUp->getEnemyBikeData(0, false)->accel, 0.0f);
}

TEST_F(CPUSetUpTest, CharacterPathsAreClampedIntoTheRivalsAndTheListRead)
{
    struct stCase {
        const char* name;
        int listed;
        int n;
        int expected;  // index into the list; -1 an empty text
    };
    // The index is clamped twice, first to the seven rivals and then to the names read. With 9
    // names, 99 becomes 6 and not 8; with 3 names it becomes 6 and then 2. A negative index
    // becomes 0. An empty list has nothing to clamp to and gives an empty text.
    const stCase cases[] = {
        {"first", 7, 0, 0},           {"inside", 7, 3, 3},   {"past the rivals", 9, 99, 6},
        {"past the rivals", 7, 7, 6}, {"below 0", 7, -1, 0}, {"past a short list", 3, 99, 2},
        {"empty list", 0, 2, -1},
    };
    for (const stCase& c : cases) {
        const std::vector<std::string> names = FixtureCharaNames(0, 1, c.listed);
        WriteCharaTable(m_dir.path(), 0, 1, names);
        const auto setUp = make(1);
        EXPECT_EQ(setUp->getCharaNum(), c.listed) << c.name;
        std::string path = "unchanged";
        setUp->getCharaPath(c.n, path);
        EXPECT_EQ(path, c.expected < 0 ? "" : "data/cpu/enemy/" + names[c.expected]) << c.name;
    }
}

TEST_F(CPUSetUpTest, EachModeReadsItsOwnCharacterTable)
{
    // The value 3 lies outside the named modes and falls back to table 0, the one for the normal
    // mode.
    const clCPUSetUp::enModeID modes[] = {clCPUSetUp::MODE_NORMAL, clCPUSetUp::MODE_BONUS, clCPUSetUp::MODE_BATTLE,
                                          static_cast<clCPUSetUp::enModeID>(3)};
    const int tables[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        const auto setUp = make(4, modes[i]);
        std::string path;
        setUp->getCharaPath(2, path);
        EXPECT_EQ(path, "data/cpu/enemy/" + FixtureCharaNames(tables[i], 4, 3)[2]) << i;
    }
}

TEST_F(CPUSetUpTest, TimeAttackReadsNoCharacters)
{
    // Both set-ups are made in the normal mode, so it is the game mode of the work space that
    // decides whether names are read.
    m_ws.setGameMode(GAME_MODE_TIME_ATTACK);
    EXPECT_EQ(make(0)->getCharaNum(), 0);
    m_ws.setGameMode(GAME_MODE_BATTLE);
    EXPECT_EQ(make(0)->getCharaNum(), 7);
}

TEST_F(CPUSetUpTest, BikeDataIsPickedByCourseAndTheBikeSlotOfTheBossList)
{
    struct stCase {
        int course;
        int bike;
        bool demo;
        int record;
    };
    // A race record is course * 5 + slot, where the slot is the bike's position in the boss list
    // 0, 4, 2, 1, 3. Bike 4 has slot 1, so on course 2 it reads record 10 + 1 = 11. Demo records
    // start at 25 and ignore the course: bike 1 has slot 3 and reads 28.
    const stCase cases[] = {
        {2, 4, false, 11}, {2, 0, false, 10}, {0, 1, false, 3}, {4, 3, false, 24},
        {3, 1, true, 28},  {0, 0, true, 25},  {1, 2, true, 27},
    };
    for (const stCase& c : cases) {
        m_ws.setCourse(c.course);
        const auto setUp = make(c.course);
        const stEnemyBikeData* data = setUp->getEnemyBikeData(c.bike, c.demo);
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->accel, static_cast<float>(FixtureBikeValue(c.record, 2)))
            << c.course << ' ' << c.bike << ' ' << c.demo;
    }
}

TEST_F(CPUSetUpTest, ABikeRecordHoldsEveryScriptValueInItsPlace)
{
    const auto setUp = make(0);
    // The record for bike 1 in the demo, 25 + slot 3. The fixture gives a value for each pair of
    // record and field, so a field read from the wrong place shows up as a different number.
    const int record = 28;
    const stEnemyBikeData& data = *setUp->getEnemyBikeData(1, true);
    const auto value = [](int field) { return FixtureBikeValue(record, field); };
    EXPECT_FLOAT_EQ(data.turn, static_cast<float>(value(1) * DEGREE));
    EXPECT_FLOAT_EQ(data.accel, value(2));
    // One script value feeds two fields: the full angle in radians is the maximum and 0.85 of it
    // the limit.
    EXPECT_FLOAT_EQ(data.rollLimit, static_cast<float>(value(3) * DEGREE * 0.85));
    EXPECT_FLOAT_EQ(data.rollMax, static_cast<float>(value(3) * DEGREE));
    const int ints[] = {data.btLvMax, data.btChargeMax};
    EXPECT_EQ(ints[0], value(5));
    EXPECT_EQ(ints[1], value(6));
    const float angles[] = {data.btMinAng, data.btLv1Ang, data.btLv2Ang, data.btLv3Ang};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(angles[i], value(7 + i)) << i;
    }
    EXPECT_EQ(data.btGaugeDec, value(11));
    const int charges[] = {data.btLv1Charge, data.btLv2Charge, data.btLv3Charge};
    const float accels[] = {data.btLv1Accel, data.btLv2Accel, data.btLv3Accel};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(charges[i], value(12 + i)) << i;
        EXPECT_FLOAT_EQ(accels[i], value(15 + i)) << i;
    }
    const float rest[] = {data.btTimeDown, data.btHitDown, data.wipeSpdCar, data.wipeSpdBike};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rest[i], value(18 + i)) << i;
    }
    EXPECT_EQ(data.wipeCatenaLimit, value(22));
    EXPECT_FLOAT_EQ(data.wipeCatenaSpd, value(23));
    EXPECT_EQ(data.wipeCatenaMax, value(24));
    EXPECT_FLOAT_EQ(data.yawScale, value(25));
    EXPECT_FLOAT_EQ(data.yOffs, value(26));
    EXPECT_FLOAT_EQ(data.handleBrake, value(27));
    EXPECT_EQ(data.gearCount, value(28));
    for (int corner = 0; corner < 4; ++corner) {
        // The corners are stored as x and z pairs from field 29 on, so corner 2 takes fields 33
        // and 34. Height is not in the script and stays 0.
        EXPECT_FLOAT_EQ(data.hitData.corner[corner].x, value(29 + 2 * corner)) << corner;
        EXPECT_EQ(data.hitData.corner[corner].y, 0.0f) << corner;
        EXPECT_FLOAT_EQ(data.hitData.corner[corner].z, value(30 + 2 * corner)) << corner;
    }
    EXPECT_FLOAT_EQ(data.hitData.height, value(37));
    EXPECT_FLOAT_EQ(data.hitData.weight, value(38));
    EXPECT_FLOAT_EQ(data.hitData.impact, value(39));
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(data.hitData.engineResist[k], value(40 + k)) << k;
        EXPECT_FLOAT_EQ(data.hitData.engineBoostResist[k], value(43 + k)) << k;
    }
}

TEST_F(CPUSetUpTest, ABikeTypeOutsideTheListIsReportedAndGivesNothing)
{
    const auto setUp = make(0);
    const std::string rule(51, '!');
    for (int bike : {5, -1}) {
        testing::internal::CaptureStdout();
        // A bad bike type gives null, unlike missing scripts, which give a record of zeros. Types
        // 0 to 4 are in the list, so 5 and -1 are the nearest ones outside it.
        EXPECT_EQ(setUp->getEnemyBikeData(bike, false), nullptr) << bike;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  rule + "\n!!!! ERROR : bikeID error@getEnemyBikeData\n!!!! VALUE : " + std::to_string(bike) + "\n" +
                      rule + "\n");
    }
}

TEST_F(CPUSetUpTest, ResettingTheGuestTakesOneDrawAndClearsTheWorkSpaceGuest)
{
    for (bool reset : {false, true}) {
        nsRand::Init(5489);
        // The first two draws after this seed are noted and the seed is set again. The draw that
        // follows make then tells how many the constructor used: the first value means none, the
        // second means exactly one.
        const uint32_t first = nsRand::Generate(0, 1u << 31);
        const uint32_t second = nsRand::Generate(0, 1u << 31);
        nsRand::Init(5489);
        m_ws.setGuestIncursion(true);
        m_ws.setGuestType(3);
        const auto setUp = make(0, clCPUSetUp::MODE_NORMAL, reset);
        EXPECT_EQ(nsRand::Generate(0, 1u << 31), reset ? second : first) << reset;
        EXPECT_EQ(m_ws.getGuestIncursion(), !reset);
        EXPECT_EQ(m_ws.getGuestType().getIndex(), reset ? 0 : 3);
        EXPECT_FALSE(setUp->isGuest());
        EXPECT_EQ(setUp->getGuestBikeType(), 0);
    }
}

TEST_F(CPUSetUpTest, CourseTablesAndTheMovableRivals)
{
    const int boss[] = {0, 4, 2, 1, 3};
    const float heading[] = {-100.0f, 120.0f, -89.0f, 90.0f, 180.0f};
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const auto setUp = make(course);
        EXPECT_EQ(clCPUSetUp::getRivalType(course), boss[course]) << course;
        EXPECT_EQ(setUp->getBikeType(), boss[course]) << course;
        EXPECT_EQ(setUp->getDefaultDir(), heading[course]) << course;
    }
    EXPECT_EQ(clCPUSetUp::getRivalType(5), 0);
    EXPECT_EQ(clCPUSetUp::getRivalType(-1), 0);
    // A course number outside the table makes a set-up for course 0.
    const auto setUp = make(9);
    EXPECT_EQ(setUp->getCourse(), 0);
    EXPECT_FALSE(setUp->checkEnemyMovable(0));
    // With no rival chosen the stored value is -1, so -1 matches and rival 0 does not. After 4 is
    // set, 4 matches and 5 does not.
    EXPECT_TRUE(setUp->checkEnemyMovable(-1));
    setUp->setEnemyMovable(4);
    EXPECT_TRUE(setUp->checkEnemyMovable(4));
    EXPECT_FALSE(setUp->checkEnemyMovable(5));
}

TEST_F(CPUSetUpTest, ItIsTheRegisteredSetUpWhileItLives)
{
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
    {
        const auto setUp = make(0);
        EXPECT_EQ(clCPUSetUp::getInstance(), setUp.get());
    }
    EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
}

TEST(CPUSetUpWithoutWorkSpaceTest, ReadsAsANewWorkSpaceWouldHoldThePlay)
{
    TempWorkDir dir;
    WriteSetUpScripts(dir.path());
    testing::internal::CaptureStdout();
    // No work space exists in this test, which is why it does not use the fixture. The results are
    // those of course 2, which the set-up was made for, with rival speed index 1 and a game mode
    // that reads characters. Bike record 10 is 2 * 5 + slot 0.
    clCPUSetUp setUp(2, clCPUSetUp::MODE_NORMAL, true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(setUp.getCharaNum(), 7);
    EXPECT_FLOAT_EQ(setUp.getSpdRevise(), static_cast<float>(FixtureSpdRevise(1)));
    EXPECT_FLOAT_EQ(setUp.getCrashRevise(false), static_cast<float>(FixtureOtherCarCrashRevise(2)));
    EXPECT_FLOAT_EQ(setUp.getEnemyBikeData(0, false)->accel, static_cast<float>(FixtureBikeValue(10, 2)));
}

namespace {

// A square run counter-clockwise, then the last point given.
tLineFileLine SquareThen(stLineFilePoint last)
{
    return {{0, 0, 100}, {200, 0, 110}, {400, 0, 120}, {400, 400, 130}, {0, 400, 140}, last};
}

// Lines told apart by their speed (rival kinds) or their first x (the rest).
std::vector<tLineFileLine> NumberedLines(int count, float first)
{
    std::vector<tLineFileLine> lines;
    for (int i = 0; i < count; ++i) {
        // Line i begins at x = first + i and carries the same number as its speed, so either value
        // tells which file and which line it came from.
        lines.push_back(StraightLine(first + static_cast<float>(i), 0.0f, 300.0f, 300.0f, 3, first + i));
    }
    return lines;
}

// Which numbered line each line of a set is: the speed of its first point for rival
// lines, the x of its first point otherwise.
std::vector<float> Labels(const std::vector<stCPULine>& set, bool bySpeed)
{
    std::vector<float> labels;
    for (const stCPULine& line : set) {
        labels.push_back(bySpeed ? line.point[0].speed : line.point[0].pos.x);
    }
    return labels;
}

}  // namespace

TEST_F(CPUSetUpTest, ALineRunsOnAfterTheSegmentItsLastPointLiesBeside)
{
    struct stCase {
        const char* name;
        stLineFilePoint last;
        int loop;
    };
    // The loop point is the second point after the start of the segment found: beside the segment
    // from point 0 to 1 gives 2, beside the one from 1 to 2 gives 3. A last point that lies before
    // the start of the line or far from it finds no segment and loops to 0.
    const stCase cases[] = {
        {"on the first segment", {100, 0, 0}, 2},
        {"on the second segment", {300, 0, 0}, 3},
        {"beside the first segment", {100, 50, 0}, 2},
        {"before the first point", {-100, 0, 0}, 0},
        {"far away", {1000, 1000, 0}, 0},
    };
    struct stKind {
        clCPUSetUp::enCPULine kind;
        bool searches;
    };
    // A boss demo line is not searched and loops to 0 even where the other kinds find a segment.
    const stKind kinds[] = {{clCPUSetUp::CPU_LINE_ENEMY, true},
                            {clCPUSetUp::CPU_LINE_OTHER, true},
                            {clCPUSetUp::CPU_LINE_GOAL_DEMO, true},
                            {clCPUSetUp::CPU_LINE_BOSS_DEMO, false}};
    const auto setUp = make(0);
    for (const stKind& k : kinds) {
        for (const stCase& c : cases) {
            // Speeds are written for the rival kind and left out for the others, because the
            // loader expects them by kind and the file does not tell.
            WriteBytes(m_dir.path() / "line.bin",
                       BuildLineFile({SquareThen(c.last)}, k.kind == clCPUSetUp::CPU_LINE_ENEMY));
            setUp->makeCPULine("line.bin", k.kind);
            // The kind decides which set receives the line, and boss demo lines go in with the
            // rivals. Looking at the last element finds the new line even if others stand before
            // it.
            const std::vector<stCPULine>& set = k.kind == clCPUSetUp::CPU_LINE_OTHER ? setUp->getCPULineData(false)
                                                : k.kind == clCPUSetUp::CPU_LINE_GOAL_DEMO
                                                    ? setUp->getGoalDemoLine()
                                                    : setUp->getCPULineData(true);
            ASSERT_FALSE(set.empty()) << c.name;
            EXPECT_EQ(set.back().num, 6) << c.name;
            EXPECT_EQ(set.back().loop, k.searches ? c.loop : 0) << c.name << " kind " << k.kind;
        }
    }
}

TEST_F(CPUSetUpTest, EachPointHeadsForTheNextAndTheLastForTheLoopPoint)
{
    const auto setUp = make(0);
    WriteBytes(m_dir.path() / "line.bin",
               BuildLineFile({{{0, 0, 0}, {30, 40, 0}, {30, 40, 0}, {30, 140, 0}, {10, 40, 0}}}, false));
    setUp->makeCPULine("line.bin", clCPUSetUp::CPU_LINE_OTHER);
    const stCPULine& line = setUp->getCPULineData(false).at(0);
    ASSERT_EQ(line.loop, 2);
    // From (0, 0) to (30, 40) is 50 long, giving (0.6, 0.8). Points 1 and 2 coincide, so point 1
    // gets a zero direction and there is no division by a zero length. The last point, (10, 40),
    // heads for loop point 2 at (30, 40), which is straight along x.
    const stVector3 expected[] = {{0.6f, 0, 0.8f}, {0, 0, 0}, {0, 0, 1}, {-0.196116f, 0, -0.980581f}, {1, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(line.point[i].dir.x, expected[i].x, 1e-5f) << i;
        EXPECT_EQ(line.point[i].dir.y, 0.0f) << i;
        EXPECT_NEAR(line.point[i].dir.z, expected[i].z, 1e-5f) << i;
    }
}

TEST_F(CPUSetUpTest, RivalLinesRepeatingTheirFirstPointCountOneLess)
{
    struct stCase {
        int course;
        clCPUSetUp::enModeID mode;
        std::vector<int> counts;
    };
    const stCase cases[] = {
        {1, clCPUSetUp::MODE_NORMAL, {4, 5, 4, 5}}, {1, clCPUSetUp::MODE_BONUS, {4, 5, 4, 5}},
        {2, clCPUSetUp::MODE_NORMAL, {4, 5, 5, 5}}, {2, clCPUSetUp::MODE_BONUS, {4, 5, 4, 5}},
        {0, clCPUSetUp::MODE_NORMAL, {5, 5, 5, 5}}, {3, clCPUSetUp::MODE_BATTLE, {5, 5, 5, 5}},
    };
    for (const stCase& c : cases) {
        const int slot = c.mode == clCPUSetUp::MODE_BONUS ? nsSetUp::LINE_FILE_BONUS_ENEMY : nsSetUp::LINE_FILE_ENEMY;
        writeLine(c.course, slot,
                  std::vector<tLineFileLine>(4, {{0, 0, 1}, {200, 0, 2}, {400, 0, 3}, {400, 400, 4}, {0, 0, 5}}));
        const auto setUp = make(c.course, c.mode);
        const std::vector<stCPULine>& set = setUp->getCPULineData(true);
        ASSERT_GE(set.size(), 4u) << c.course << ' ' << c.mode;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(set[i].num, c.counts[i]) << c.course << ' ' << c.mode << " line " << i;
            // The repeated point stays stored and only the count drops, so a walk along the line
            // has to go by num and not by the size of the vector.
            EXPECT_EQ(set[i].point.size(), 5u) << c.course << ' ' << c.mode << " line " << i;
        }
        // Line files of one case would otherwise still be there when the next set-up loads.
        std::filesystem::remove_all(m_dir.path() / "data/line");
    }
}

TEST_F(CPUSetUpTest, ARaceHasItsRivalEvasiveTrafficAndDemoLinesInTheirSets)
{
    for (int course : {0, 3}) {
        writeLine(course, nsSetUp::LINE_FILE_ENEMY, NumberedLines(3, 10));
        writeLine(course, nsSetUp::LINE_FILE_BONUS_ENEMY, NumberedLines(4, 20));
        writeLine(course, nsSetUp::LINE_FILE_EVASIVE, NumberedLines(2, 30));
        writeLine(course, nsSetUp::LINE_FILE_OTHER, NumberedLines(2, 40));
        writeLine(course, nsSetUp::LINE_FILE_DEMO_BOSS, NumberedLines(1, 50));
        writeLine(course, nsSetUp::LINE_FILE_GOAL_DEMO, NumberedLines(2, 60));
    }
    struct stCase {
        const char* name;
        int course;
        emGameModeID game;
        clCPUSetUp::enModeID mode;
        std::vector<float> rivals;  // speeds of rival lines, 260 for the boss demo line
        int evasive;
        std::vector<float> traffic;  // first x of each traffic line
    };
    // Outside the bonus mode the rival set is the enemy file followed by the first bonus line; in
    // the bonus mode it is the whole bonus file. Evasive lines come next and the boss demo line
    // last. Both ways four lines stand before the evasive ones, 3 + 1 or 4, so the index is 4.
    // Time attack keeps the goal demo lines and nothing else.
    const stCase cases[] = {
        {"single", 0, GAME_MODE_SINGLE, clCPUSetUp::MODE_NORMAL, {10, 11, 12, 20, 30, 31, 260}, 4, {40, 41}},
        {"bonus", 3, GAME_MODE_SINGLE, clCPUSetUp::MODE_BONUS, {20, 21, 22, 23, 30, 31, 260}, 4, {40, 41}},
        {"battle", 3, GAME_MODE_BATTLE, clCPUSetUp::MODE_BATTLE, {10, 11, 12, 20, 30, 31, 260}, 4, {40, 41}},
        {"time attack", 0, GAME_MODE_TIME_ATTACK, clCPUSetUp::MODE_NORMAL, {}, 0, {}},
    };
    for (const stCase& c : cases) {
        m_ws.setGameMode(c.game);
        const auto setUp = make(c.course, c.mode);
        EXPECT_EQ(Labels(setUp->getCPULineData(true), true), c.rivals) << c.name;
        EXPECT_EQ(setUp->getEvasiveIndex(), c.evasive) << c.name;
        EXPECT_EQ(Labels(setUp->getCPULineData(false), false), c.traffic) << c.name;
        // The lines were written with speeds 40 and 41, but traffic lines do not take a speed from
        // the file and run at 260, as do the goal demo lines below.
        EXPECT_EQ(Labels(setUp->getCPULineData(false), true), std::vector<float>(c.traffic.size(), 260.0f)) << c.name;
        EXPECT_EQ(Labels(setUp->getGoalDemoLine(), false), (std::vector<float>{60, 61})) << c.name;
        EXPECT_EQ(Labels(setUp->getGoalDemoLine(), true), (std::vector<float>{260, 260})) << c.name;
    }
}

TEST_F(CPUSetUpTest, ClearLineEmptiesTheRivalOrTrafficLines)
{
    writeLine(0, nsSetUp::LINE_FILE_ENEMY, NumberedLines(3, 10));
    writeLine(0, nsSetUp::LINE_FILE_OTHER, NumberedLines(2, 40));
    const auto setUp = make(0);
    // Kind 4 empties the traffic lines and leaves the rivals; kind 2 empties the rivals.
    setUp->clearLine(4, false);
    EXPECT_TRUE(setUp->getCPULineData(false).empty());
    EXPECT_EQ(setUp->getCPULineData(true).size(), 3u);
    setUp->clearLine(2, false);
    EXPECT_TRUE(setUp->getCPULineData(true).empty());
}

TEST_F(CPUSetUpTest, AddedLinesTakeOneLineOrAllAndTheirOwnSpeedAndLoop)
{
    const tLineFileLine longLine = StraightLine(0, 0, 2900, 0, 30, 150);
    const tLineFileLine shortLine = StraightLine(0, 0, 900, 0, 10, 150);
    WriteBytes(m_dir.path() / "plain.bin", BuildLineFile({longLine, shortLine, longLine}, false));
    WriteBytes(m_dir.path() / "speeds.bin", BuildLineFile({longLine, shortLine, longLine}, true));
    struct stCase {
        const char* name;
        int course;
        const char* file;
        clCPUSetUp::enCPULine kind;
        int keep;
        std::vector<int> counts;
        std::vector<int> loops;
        float speed;
    };
    const stCase cases[] = {
        {"all traffic on course 0", 0, "plain.bin", clCPUSetUp::CPU_LINE_OTHER, -1, {30, 10, 30}, {22, 0, 22}, 200},
        {"boss demo on course 2", 2, "plain.bin", clCPUSetUp::CPU_LINE_BOSS_DEMO, -1, {30, 10, 30}, {0, 0, 0}, 200},
        {"one rival line", 0, "speeds.bin", clCPUSetUp::CPU_LINE_ENEMY, 1, {10}, {0}, 150},
        {"line 0 on course 1", 1, "speeds.bin", clCPUSetUp::CPU_LINE_ENEMY, 0, {29}, {0}, 150},
        {"line 2 on course 1", 1, "speeds.bin", clCPUSetUp::CPU_LINE_ENEMY, 2, {30}, {0}, 150},
        {"no such line", 0, "speeds.bin", clCPUSetUp::CPU_LINE_ENEMY, 3, {}, {}, 0},
    };
    for (const stCase& c : cases) {
        const auto setUp = make(c.course);
        // The set starts with one line already in it, so the results are read from index 1 on: new
        // lines go to the end and existing ones remain.
        std::vector<stCPULine> set(1);
        setUp->addCPULine(c.file, c.kind, set, c.keep);
        ASSERT_EQ(set.size(), c.counts.size() + 1) << c.name;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(set[i + 1].num, c.counts[i]) << c.name << ' ' << i;
            EXPECT_EQ(set[i + 1].loop, c.loops[i]) << c.name << ' ' << i;
            EXPECT_EQ(set[i + 1].point[0].speed, c.speed) << c.name << ' ' << i;
        }
    }
}

TEST_F(CPUSetUpTest, LinesOfFewerThanTwoPointsAreLeftOut)
{
    writeLine(0, nsSetUp::LINE_FILE_ENEMY, {{{1, 1, 10}}, {}, {{0, 0, 11}, {100, 0, 11}}});
    writeLine(0, nsSetUp::LINE_FILE_EVASIVE, {{{1, 1, 30}}, {{0, 0, 31}, {100, 0, 31}}});
    const auto setUp = make(0);
    EXPECT_EQ(Labels(setUp->getCPULineData(true), true), (std::vector<float>{11, 31}));
    // The index counts the lines kept and not those in the file. One of the three rival lines has
    // enough points, so the evasive lines start at 1.
    EXPECT_EQ(setUp->getEvasiveIndex(), 1);
}

TEST_F(CPUSetUpTest, PointsStandOnTheHighestGroundBelowOneHundredOrHaveNone)
{
    struct stCase {
        const char* name;
        stGridFixture grid;
        float inside;
    };
    // The search takes the highest ground that is not above 100. A deck at 150 is therefore passed
    // over for the road at 0, while a deck at 80 is taken. The third point, at x = 2000, lies off
    // the grid and gets -100000 as the mark for no ground.
    const stCase cases[] = {
        {"flat", FlatGrid(-500, -500, 500, 500, 20), 20},
        {"bridge above the search", TwoDeckGrid(-500, -500, 500, 500, 0, 150), 0},
        {"bridge within the search", TwoDeckGrid(-500, -500, 500, 500, 0, 80), 80},
    };
    const tLineFileLine line = {{0, 0, 100}, {100, 0, 100}, {2000, 0, 100}};
    WriteBytes(m_dir.path() / "plain.bin", BuildLineFile({line}, false));
    for (const stCase& c : cases) {
        const ScopedGround ground(c.grid);
        const auto setUp = make(0);
        setUp->makeCPULine("plain.bin", clCPUSetUp::CPU_LINE_OTHER);
        const stCPULine& read = setUp->getCPULineData(false).at(0);
        EXPECT_FLOAT_EQ(read.point[0].pos.y, c.inside) << c.name;
        EXPECT_FLOAT_EQ(read.point[1].pos.y, c.inside) << c.name;
        EXPECT_EQ(read.point[2].pos.y, -100000.0f) << c.name;
    }
    // The grids of the cases above went away with their scope, so this set-up finds no ground at
    // all and marks even the first point.
    const auto setUp = make(0);
    setUp->makeCPULine("plain.bin", clCPUSetUp::CPU_LINE_OTHER);
    EXPECT_EQ(setUp->getCPULineData(false).at(0).point[0].pos.y, -100000.0f) << "no grid";
}

TEST_F(CPUSetUpTest, AddedPointsStandOnTheLowestGroundOrAtZero)
{
    struct stCase {
        const char* name;
        stGridFixture grid;
        float inside;
    };
    // addCPULine searches the other way round from makeCPULine: under the bridge it takes the deck
    // at 30 and not the one at 80, and a point off the grid gets 0 instead of -100000.
    const stCase cases[] = {
        {"flat", FlatGrid(-500, -500, 500, 500, 20), 20},
        {"bridge", TwoDeckGrid(-500, -500, 500, 500, 30, 80), 30},
    };
    WriteBytes(m_dir.path() / "plain.bin", BuildLineFile({{{0, 0, 0}, {100, 0, 0}, {2000, 0, 0}}}, false));
    for (const stCase& c : cases) {
        const ScopedGround ground(c.grid);
        const auto setUp = make(2);
        std::vector<stCPULine> set;
        setUp->addCPULine("plain.bin", clCPUSetUp::CPU_LINE_OTHER, set, -1);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_FLOAT_EQ(set[0].point[0].pos.y, c.inside) << c.name;
        EXPECT_EQ(set[0].point[2].pos.y, 0.0f) << c.name;
    }
}

TEST_F(CPUSetUpTest, LineFilesCutShortChangeNothing)
{
    const std::vector<uint8_t> whole = BuildLineFile(NumberedLines(3, 10), true);
    writeLine(0, nsSetUp::LINE_FILE_ENEMY, NumberedLines(2, 70));
    const auto setUp = make(0);
    const std::vector<float> before = Labels(setUp->getCPULineData(true), true);
    // The whole file is 4 + 3 * 4 + 9 * 12 = 124 bytes. Steps of 3 put the cuts inside the 4-byte
    // values as well as between them, and the largest size, 123, is still one byte short. The
    // rival lines from the first load have to survive each attempt.
    for (size_t size = 0; size < whole.size(); size += 3) {
        WriteBytes(m_dir.path() / "cut.bin", std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        setUp->makeCPULine("cut.bin", clCPUSetUp::CPU_LINE_ENEMY);
        setUp->makeCenterLine("cut.bin", false);
        setUp->makeReviseLine("cut.bin");
        EXPECT_EQ(Labels(setUp->getCPULineData(true), true), before) << size;
    }
}

TEST(CPUSetUpDataTreeTest, EveryCourseOfTheSyntheticTreeHasItsLinesOnTheGround)
{
    const TempWorkDir work;
    WriteRaceDataTree(work.path());
    clWorkSpace ws;
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(nsCourseGrid::GROUND_FILE[course], bytes));
        const auto grid =
            nsCourseGrid::decodeGround(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_NE(grid, nullptr);
        // The ground has to be in place before the set-up is made, because point heights are
        // looked up while the lines load.
        clGroundColl::setGround(grid->getHeader(), nullptr);
        ws.setCourse(course);
        testing::internal::CaptureStdout();
        const clCPUSetUp setUp(course, clCPUSetUp::MODE_NORMAL, false);
        // Missing scripts are reported on the output, so an empty one shows that the tree supplied
        // what the set-up asked for.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << course;
        const stCenterLine& centre = setUp.getLineData(false);
        // The centre line gains a point where it crosses the goal line, which becomes point 0 near
        // the goal's middle. The demo line below is not cut and keeps the plain number.
        ASSERT_EQ(centre.getNum(), TREE_CENTER_POINTS + 1) << course;
        const float* goal = nsSetUp::goal_line_list[course];
        EXPECT_NEAR(centre.point[0].x, (goal[0] + goal[2]) / 2.0f, 0.5f) << course;
        EXPECT_NEAR(centre.point[0].z, (goal[1] + goal[3]) / 2.0f, 0.5f) << course;
        EXPECT_EQ(setUp.getLineData(true).getNum(), TREE_CENTER_POINTS) << course;
        EXPECT_EQ(setUp.getReviseLineNum(), 1) << course;
        EXPECT_EQ(setUp.getCPULineData(true).size(), 12u) << course;
        EXPECT_EQ(setUp.getEvasiveIndex(), 6) << course;
        EXPECT_EQ(setUp.getCPULineData(false).size(), 2u) << course;
        EXPECT_EQ(setUp.getGoalDemoLine().size(), 3u) << course;
        EXPECT_EQ(setUp.getCharaNum(), 7) << course;
        for (const std::vector<stCPULine>* set :
             {&setUp.getCPULineData(true), &setUp.getCPULineData(false), &setUp.getGoalDemoLine()}) {
            for (const stCPULine& line : *set) {
                for (const stCPULinePoint& point : line.point) {
                    // A height of 0 proves that ground was found, since a point without any would
                    // stand at -100000.
                    ASSERT_EQ(point.pos.y, 0.0f) << course << " at " << point.pos.x << ", " << point.pos.z;
                }
            }
        }
        EXPECT_EQ(setUp.getCPULineData(true)[0].loop, 2) << course;
    }
    // The ground is shared by the whole program, so it is taken away again before other tests run
    // and before anything could use a grid that ended with the loop.
    clGroundColl::setGround(nullptr, nullptr);
}
