#include "race/setup/clCPUSetUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

using nsSetUp::LINE_FILE_CENTER;
using nsSetUp::LINE_FILE_DEMO_PLAYER;
using nsSetUp::LINE_FILE_REVISE;

constexpr double DEGREE = 0.017453292519943295;

// Places relative to a course's goal line: `along` it from its middle, `across` it
// (positive to the left of its direction).
class clGoalFrame {
public:
    explicit clGoalFrame(int course)
    {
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
    return {frame.at(0, -50), frame.at(0, 50), frame.at(500, 50), frame.at(500, -50)};
}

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
        m_output = testing::internal::GetCapturedStdout();
        return setUp;
    }

    void writeLine(int course, int slot, const std::vector<tLineFileLine>& lines)
    {
        WriteLineFile(m_dir.path(), course, slot, lines);
    }

    TempWorkDir m_dir;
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
    const stCpuConfigFixture config;
    EXPECT_EQ(setUp->getEnemyMax(), config.enemyMax);
    EXPECT_EQ(setUp->getOtherCarMax(), config.otherCarMax);
    EXPECT_EQ(setUp->getOtherCarRunArea(), config.otherCarRunArea);
    EXPECT_FLOAT_EQ(setUp->getOtherCarExtraForceLimit(), config.extraForceLimit);
    EXPECT_FLOAT_EQ(setUp->getOtherCarExtraForceResist(), config.extraForceResist);
    EXPECT_FLOAT_EQ(setUp->getRubberDistance(0), config.rubberDistance1);
    EXPECT_FLOAT_EQ(setUp->getRubberDistance(1), -config.rubberDistance2);
    EXPECT_EQ(setUp->getRubberDistance(2), 0.0f);
    EXPECT_EQ(setUp->getRubberDistance(-1), 0.0f);
    EXPECT_FLOAT_EQ(setUp->getBumpedRevise(), config.bumpedRevise);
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
    m_ws.setCourse(1);
    EXPECT_FLOAT_EQ(setUp->getCrashRevise(false), 0.005f);
}

TEST_F(CPUSetUpTest, MissingScriptsLeaveTheValuesZeroAndTheRevisesAtTheirDefaults)
{
    std::filesystem::remove_all(m_dir.path() / "data/lua");
    const auto setUp = make(0);
    EXPECT_NE(m_output.find("clLuaObject::load is failed - data/lua/cpu/cpu_config.lua"), std::string::npos);
    EXPECT_EQ(setUp->getEnemyMax(), 0);
    EXPECT_EQ(setUp->getSpdRevise(), 0.0f);
    EXPECT_EQ(setUp->getCharaNum(), 0);
    std::string path = "unchanged";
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
    const int record = 28;
    const stEnemyBikeData& data = *setUp->getEnemyBikeData(1, true);
    const auto value = [](int field) { return FixtureBikeValue(record, field); };
    EXPECT_FLOAT_EQ(data.turn, static_cast<float>(value(1) * DEGREE));
    EXPECT_FLOAT_EQ(data.accel, value(2));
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
    const auto setUp = make(9);
    EXPECT_EQ(setUp->getCourse(), 0);
    EXPECT_FALSE(setUp->checkEnemyMovable(0));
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
    clCPUSetUp setUp(2, clCPUSetUp::MODE_NORMAL, true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(setUp.getCharaNum(), 7);
    EXPECT_FLOAT_EQ(setUp.getSpdRevise(), static_cast<float>(FixtureSpdRevise(1)));
    EXPECT_FLOAT_EQ(setUp.getCrashRevise(false), static_cast<float>(FixtureOtherCarCrashRevise(2)));
    EXPECT_FLOAT_EQ(setUp.getEnemyBikeData(0, false)->accel, static_cast<float>(FixtureBikeValue(10, 2)));
}
