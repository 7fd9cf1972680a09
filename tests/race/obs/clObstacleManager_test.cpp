/*
 * Checks how obstacle maps become obstacles: a clObstacleManager picks a file by the course in the
 * shared clWorkSpace and by its attract flag, reads the entries on construction, and newObstacle
 * builds an obstacle from one entry. The files are found relative to the temporary working
 * directory, so each test writes its map and scripts before it creates a manager. Bad input is
 * expected to end in an empty manager, a default type or a null obstacle. The static type tables
 * are checked on their own, without files.
 */
#include "race/obs/clObstacleManager.h"

#include <gtest/gtest.h>

#include <string>

#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

// The work space's course and the course in writeMap are both 0; a test that changes one must
// write the map for the other, or the manager looks for a different file.
class ObstacleManagerTest : public testing::Test {
protected:
    ObstacleManagerTest() { m_work.setCourse(clEffCourseType(0)); }

    void writeMap(const std::vector<stObstacleMapFixtureEntry>& entries)
    {
        WriteObstacleMap(m_root.path(), 0, false, entries);
    }

    // Declared first and so destroyed last, which keeps the temporary directory in place while the
    // other members go.
    TempWorkDir m_root;
    clWorkSpace m_work;
    // Ground at height 0 under every entry used here, so an obstacle's y is exactly its stack
    // height.
    ScopedGround m_ground{FlatGrid(-500.0f, -500.0f, 500.0f, 500.0f, 0.0f)};
};

// Rebuilds the whole printed block, because the caller compares the output exactly, down to the
// 51-character rules and the final line break.
std::string RangeError(const std::string& message, const std::string& function, int value)
{
    const std::string rule(51, '!');
    return rule + "\n!!!! ERROR : " + message + "@" + function + "\n!!!! VALUE : " + std::to_string(value) + "\n" +
           rule + "\n";
}

}  // namespace

TEST(ObstacleTables, TypesMapOntoTheirRecordsAndModels)
{
    // Several types share one record, and GetData returns the same pointer for them: 6 with 10,
    // and 11 with 17, while 10 and 11 are apart.
    EXPECT_EQ(nsObs::GetData(6), nsObs::GetData(10));
    EXPECT_EQ(nsObs::GetData(11), nsObs::GetData(17));
    EXPECT_NE(nsObs::GetData(10), nsObs::GetData(11));
    EXPECT_EQ(nsObs::GetData(26)->inertia, 500.0f);
    // 26 is the last type with a record of its own; 27 falls back to type 0. A map entry with such
    // a type is treated differently: the manager turns it into type 1.
    EXPECT_EQ(nsObs::GetData(27), nsObs::GetData(0));
    EXPECT_STREQ(clObstacleManager::getModelPath(17), "kanban_2_7.bin");
    EXPECT_STREQ(nsObs::dataList[25].light, "cone_glow.bin");
    EXPECT_EQ(nsObs::HitSound[24], 31);
}

TEST_F(ObstacleManagerTest, TheMapOfEachCourseAndTheAttractMapAreRead)
{
    struct Case {
        int course;
        bool attract;
        const char* path;
    };
    // Courses 0 and 7 share one file. The attract flag overrides the course, so course 2 gets the
    // attract map.
    for (const Case& c :
         {Case{0, false, "data/obs_map/sy_obs_data.bin"}, Case{4, false, "data/obs_map/fc_obs_data.bin"},
          Case{7, false, "data/obs_map/sy_obs_data.bin"}, Case{2, true, "data/obs_map/attract_obs_map.bin"}}) {
        EXPECT_STREQ(clObstacleManager::getMapPath(c.course, c.attract), c.path) << c.course;
    }
    m_work.setCourse(clEffCourseType(3));
    WriteObstacleMap(m_root.path(), 3, false, {{1.0f, 2.0f, 3.0f, 4}, {5.0f, 6.0f, 7.0f, 8}});
    const clObstacleManager manager(false);
    ASSERT_EQ(manager.getCount(), 2);
    EXPECT_EQ(manager.getEntries()[1].x, 5.0f);
    // An entry holds x, z, heading and type in that order. It has no height; the ground and the
    // stacking supply it.
    EXPECT_EQ(manager.getEntries()[1].z, 6.0f);
    EXPECT_EQ(manager.getEntries()[1].heading, 7.0f);
    EXPECT_EQ(manager.getEntries()[1].type, 8);
    EXPECT_EQ(clObstacleManager::getInstance(), &manager);
}

TEST_F(ObstacleManagerTest, EmptyMissingAndDamagedMapsGiveNoObstacles)
{
    const std::vector<stObstacleMapFixtureEntry> two = {{1.0f, 2.0f, 3.0f, 4}, {5.0f, 6.0f, 7.0f, 8}};
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    // An empty map less its last byte leaves even the count incomplete.
    std::vector<uint8_t> shortCount = BuildObstacleMap({});
    shortCount.pop_back();
    // Only the last entry is damaged here, yet the whole map is dropped: the expected count is 0,
    // not 1.
    std::vector<uint8_t> truncated = BuildObstacleMap(two);
    truncated.pop_back();
    for (const Case& c : {Case{BuildObstacleMap({}), "count 0"}, Case{BuildObstacleMap(two, -1), "negative count"},
                          Case{BuildObstacleMap(two, 3), "count past the file"}, Case{truncated, "truncated"},
                          Case{shortCount, "no count"}}) {
        WriteObstacleMapBytes(m_root.path(), 0, false, c.bytes);
        testing::internal::CaptureStdout();
        const clObstacleManager manager(false);
        // A damaged map is no reported error; the manager just stays empty and hands out null for
        // index 0.
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("ERROR"), std::string::npos) << c.what;
        EXPECT_EQ(manager.getCount(), 0) << c.what;
        EXPECT_EQ(manager.newObstacle(0), nullptr) << c.what;
    }
    std::filesystem::remove_all(m_root.path() / "data/obs_map");
    // With the folder gone there is no file to open, which must end like a count of 0.
    EXPECT_EQ(clObstacleManager(false).getCount(), 0);
}

TEST_F(ObstacleManagerTest, TypesOutsideTheTableBecomePoles)
{
    writeMap({{0.0f, 0.0f, 0.0f, 27}, {0.0f, 0.0f, 0.0f, -1}, {0.0f, 0.0f, 0.0f, 26}});
    const clObstacleManager manager(false);
    // Types below 0 or above 26 are replaced by 1 on loading, so code that reads the entries sees
    // only types in the table.
    EXPECT_EQ(manager.getEntries()[0].type, 1);
    EXPECT_EQ(manager.getEntries()[1].type, 1);
    EXPECT_EQ(manager.getEntries()[2].type, 26);
}

TEST_F(ObstacleManagerTest, StackBasesUnderALaterEntryAddTheirHeights)
{
    // Three entries of type 20 share one spot, so each stands on those before it: 0, then 9.04,
    // then 2 x 9.04 = 18.08. The third one's heading of 30 makes no difference. The two of type 0
    // share a spot as well but don't stack.
    writeMap({{10.0f, 10.0f, 0.0f, 20},
              {10.0f, 10.0f, 0.0f, 20},
              {10.0f, 10.0f, 30.0f, 20},
              {100.0f, 100.0f, 0.0f, 0},
              {100.0f, 100.0f, 0.0f, 0}});
    const clObstacleManager manager(false);
    const float heights[] = {0.0f, 9.04f, 18.08f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(manager.newObstacle(i)->getPosition().y, heights[i]) << i;
    }
}

TEST_F(ObstacleManagerTest, TheScatterIndexIsTheEntryIndexModulo30)
{
    std::vector<stObstacleMapFixtureEntry> entries;
    for (int i = 0; i < 32; ++i) {
        // Entries 20 apart run from -300 to 320, which keeps them on the ground and off one
        // another's spot.
        entries.push_back({static_cast<float>(i) * 20.0f - 300.0f, 0.0f, 0.0f, 1});
    }
    writeMap(entries);
    const clObstacleManager manager(false);
    EXPECT_EQ(manager.newObstacle(29)->getScatter(), 29);
    // 30 % 30 = 0, so the scatter values start over at the 31st entry.
    EXPECT_EQ(manager.newObstacle(30)->getScatter(), 0);
    EXPECT_EQ(manager.newObstacle(31)->getScatter(), 1);
    // With 32 entries the valid indices are 0 to 31; one past either end gives null.
    EXPECT_EQ(manager.newObstacle(32), nullptr);
    EXPECT_EQ(manager.newObstacle(-1), nullptr);
}

TEST_F(ObstacleManagerTest, AModelPathOutsideTheModelsIsReportedAndGivesThePoles)
{
    testing::internal::CaptureStdout();
    // The model table ends at 25, one short of the records, so type 26 has data but no model path.
    EXPECT_STREQ(clObstacleManager::getModelPath(26), "Paul_org.bin");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), RangeError("designated id is invalid", "getModelPath", 26));
    EXPECT_STREQ(clObstacleManager::getModelPath(0), "Cone_org.bin");
    EXPECT_STREQ(clObstacleManager::getModelPath(25), "cone.bin");
}

TEST_F(ObstacleManagerTest, ThePassBySettingsComeFromTheAmbienceScript)
{
    WriteEnvSoundScript(m_root.path(), {60.0f, 25.0f, 15.0f});
    const clObstacleManager manager(false);
    EXPECT_EQ(manager.getEffectSpeed(), 60.0f);
    EXPECT_EQ(manager.getEffectRange(), 25.0f);
    // The first manager has already read its values; only one constructed after the removal
    // notices the missing script and falls back to zeros.
    std::filesystem::remove(m_root.path() / "data/lua/env_sound.lua");
    testing::internal::CaptureStdout();
    const clObstacleManager without(true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("clLuaObject::load is failed - data/lua/env_sound.lua"),
              std::string::npos);
    EXPECT_EQ(without.getEffectSpeed(), 0.0f);
    EXPECT_EQ(without.getEffectRange(), 0.0f);
}
