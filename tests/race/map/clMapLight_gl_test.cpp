#include "race/map/clMapLight.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/race/map/MapTestScene.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/MapScriptWriter.h"

namespace {

constexpr int COURSE = 2;

clMapLight::stLight Light(float x, float y, float z, float rate = 1.0f)
{
    return {{x, y, z}, {x / 100.0f, 0.5f, 0.25f}, rate};
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class MapLightTest : public MapTestScene {
protected:
    clMapLight read(const stMapLightFixture& set, int course = COURSE, bool attract = false)
    {
        WriteMapLightCommon(root());
        WriteMapLightSet(root(), attract ? MAP_LIGHT_ATTRACT : course, set);
        return clMapLight(course, attract);
    }
    const clLight& slot(int i) const { return m_lights.m_light[LIGHT_GROUP_2][i]; }
    bool on(int i) const { return m_lights.m_light_switch[LIGHT_GROUP_2][i]; }

    static void expectColour(const float (&actual)[4], std::array<float, 4> expected, const char* what)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(actual[i], expected[static_cast<std::size_t>(i)]) << what << " " << i;
        }
    }
};

TEST_F(MapLightTest, TheScriptsGiveTheAmbientAndTheListInOrder)
{
    stMapLightFixture set{{0.5f, 0.25f, 0.125f, 2.0f}, {Light(1, 2, 3, 0.5f), Light(-4, 5, -6)}};
    const clMapLight light = read(set);
    EXPECT_EQ(light.m_course, COURSE);
    EXPECT_EQ(std::vector<float>(light.m_ambient, light.m_ambient + 4),
              std::vector<float>({0.5f, 0.25f, 0.125f, 2.0f}));
    ASSERT_EQ(light.m_list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_FLOAT_EQ(light.m_list[i].pos[j], set.lights[i].pos[j]) << i << " " << j;
            EXPECT_FLOAT_EQ(light.m_list[i].col[j], set.lights[i].col[j]) << i << " " << j;
        }
        EXPECT_FLOAT_EQ(light.m_list[i].rate, set.lights[i].rate) << i;
    }
}

TEST_F(MapLightTest, TheAttractSetIsReadFromItsOwnFileButKeepsTheCourse)
{
    WriteMapLightSet(root(), COURSE, {{}, {Light(1, 1, 1)}});
    const clMapLight light = read({{}, {Light(1, 1, 1), Light(2, 2, 2)}}, COURSE, true);
    EXPECT_EQ(light.m_course, COURSE);
    EXPECT_EQ(light.m_list.size(), 2u);
}

TEST_F(MapLightTest, AListSizeOfZeroOrBelowGivesNoLightsAndAHugeOneIsCut)
{
    WriteMapLightCommon(root());
    struct Case {
        const char* size;
        std::size_t lights;
    };
    for (const Case& c : {Case{"0", 0}, Case{"-3", 0}, Case{"2.9", 2}, Case{"1e12", clMapLight::LIST_MAX}}) {
        WriteDataFile(root().string(), "data/lua/race/map_light_city.lua",
                      std::string("function GetListSize() return ") + c.size + " end\n");
        EXPECT_EQ(clMapLight(COURSE, false).m_list.size(), c.lights) << c.size;
    }
}

// Either script missing, the set is not read at all, even when the other loads: the
// list is empty and the ambient full white.
TEST_F(MapLightTest, WithoutEitherScriptTheListIsEmptyAndTheAmbientFullWhite)
{
    const struct {
        bool common;
        bool course;
        const char* said;
    } cases[] = {
        {true, false, "clLuaObject::addOpen is failed - data/lua/race/map_light_city.lua\n"},
        {false, true, "clLuaObject::load is failed - data/lua/race/map_light_common.lua\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(root() / "data/lua/race/map_light_common.lua");
        std::filesystem::remove(MapLightPath(root(), COURSE));
        if (c.common) {
            WriteMapLightCommon(root());
        }
        if (c.course) {
            WriteMapLightSet(root(), COURSE, {{0.5f, 0.5f, 0.5f, 1.0f}, {Light(1, 1, 1)}});
        }
        testing::internal::CaptureStdout();
        const clMapLight light(COURSE, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
        EXPECT_TRUE(light.m_list.empty()) << c.said;
        EXPECT_EQ(std::vector<float>(light.m_ambient, light.m_ambient + 4),
                  std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}))
            << c.said;
    }
}

TEST_F(MapLightTest, AnEmptyListLeavesSlotZeroWithTheScaledAmbientAndSlotsOneToThreeOff)
{
    clMapLight light = read({{0.5f, 0.25f, 0.2f, 2.0f}, {}});
    for (int i = 0; i < LIGHT_MAX; ++i) {
        m_lights.m_light_switch[LIGHT_GROUP_2][i] = true;
    }
    placeEye(0, 0, 0);
    light.setup();
    EXPECT_EQ(m_lights.m_group, LIGHT_GROUP_2);
    EXPECT_TRUE(m_lights.m_group_switch[LIGHT_GROUP_2]);
    EXPECT_TRUE(on(0));
    expectColour(slot(0).ambient, {1.0f, 0.5f, 0.4f, 1.0f}, "ambient");
    expectColour(slot(0).diffuse, {0, 0, 0, 1}, "diffuse");
    expectColour(slot(0).specular, {0, 0, 0, 1}, "specular");
    expectColour(slot(0).position, {0, 0, 1, 0}, "position");
    EXPECT_EQ(slot(0).constantAttenuation, 1.0f);
    EXPECT_EQ(slot(0).linearAttenuation, 0.0f);
    EXPECT_EQ(slot(0).quadraticAttenuation, 0.0f);
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(on(i)) << i;
    }
    for (int i = 4; i < LIGHT_MAX; ++i) {
        EXPECT_TRUE(on(i)) << "slot " << i << " is not the map's";
    }
}

TEST_F(MapLightTest, OfSixLightsTheFourNearestInPlanViewFillTheSlotsTheNearestWithTheAmbient)
{
    // Distances from the eye at (100, 50, 100): 40, 10, 30, 60, 20, 50; heights ignored.
    clMapLight light = read({{0.5f, 0.5f, 0.5f, 1.0f},
                             {Light(140, 0, 100), Light(100, 900, 90), Light(70, 0, 100), Light(100, 0, 160),
                              Light(100, -40, 120, 0.0f), Light(150, 0, 100)}});
    placeEye(100, 50, 100);
    light.setup();
    const int expected[4] = {1, 4, 2, 0};
    for (int k = 0; k < 4; ++k) {
        const clMapLight::stLight& source = light.m_list[static_cast<std::size_t>(expected[k])];
        ASSERT_TRUE(on(k)) << k;
        expectColour(slot(k).position, {source.pos[0], source.pos[1], source.pos[2], 1.0f}, "position");
        expectColour(slot(k).diffuse, {source.col[0], source.col[1], source.col[2], 1.0f}, "diffuse");
        expectColour(slot(k).specular, {0, 0, 0, 1}, "specular");
        expectColour(slot(k).ambient,
                     k == 0 ? std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f} : std::array<float, 4>{0, 0, 0, 1},
                     "ambient");
    }
}

TEST_F(MapLightTest, OfLightsAtTheSameDistanceOnlyTheFirstTakesASlot)
{
    clMapLight light = read({{}, {Light(10, 0, 0), Light(0, 0, 10), Light(0, 0, -20)}});
    placeEye(0, 0, 0);
    light.setup();
    EXPECT_FLOAT_EQ(slot(0).position[0], 10.0f);
    EXPECT_FLOAT_EQ(slot(1).position[2], -20.0f);
    EXPECT_TRUE(on(1));
    EXPECT_FALSE(on(2));
}

TEST_F(MapLightTest, TheRateSetsTheLinearAttenuation)
{
    struct Case {
        float rate;
        float linear;
    };
    for (const Case& c : {Case{1.0f, 0.0f}, Case{0.0f, 1.0f - 0.7f}, Case{0.5f, 1.0f - (0.15f + 0.7f)}}) {
        clMapLight light = read({{}, {Light(0, 100, 0, c.rate)}});
        placeEye(0, 0, 0);
        light.setup();
        EXPECT_EQ(slot(0).linearAttenuation, c.linear) << c.rate;
        EXPECT_EQ(slot(0).constantAttenuation, 1.0f);
        EXPECT_EQ(slot(0).quadraticAttenuation, 0.0f);
    }
}

// Written whole: the folder flushed after the rename, and what a save killed before its
// rename left cleared.
TEST_F(MapLightTest, OneLightSavesAsEightLinesInTheStreamsShortForm)
{
    clMapLight light = read({{0.1f, 0.2f, 0.3f, 1.0f}, {}});
    light.m_list.push_back({{2.5f, -10.0f, 1234567.0f}, {0.1f, 1.0f, 0.0f}, 0.1f});
    // Its writer's id is one no process can have (above the kernel's limit).
    const std::string killed = MapLightPath(root(), COURSE).string() + ".wholefile-2147483647-k1LL3d.tmp";
    WriteDataFile(root().string(), "data/lua/race/map_light_city.lua.wholefile-2147483647-k1LL3d.tmp",
                  "a killed save's");
    FakeShell shell;
    EXPECT_TRUE(light.save());
    EXPECT_EQ(ReadText(MapLightPath(root(), COURSE)),
              "ambient = { 0.1, 0.2, 0.3, 1 }\n"
              "list = {\n"
              "  {\n"
              "    pos = { 2.5, -10, 1.23457e+06 },\n"
              "    col = { 0.1, 1, 0 },\n"
              "    rate = 0.1\n"
              "  },\n"
              "}\n");
    EXPECT_FALSE(std::filesystem::exists(killed));
    const std::vector<std::string> flushed = shell.flushedPaths();
    ASSERT_FALSE(flushed.empty());
    EXPECT_EQ(flushed.back(), "data/lua/race/");
}

// A set that was not read whole is never written over the script it came from: the
// lights added to it would replace every light the script holds. A course without a
// script yet has nothing to lose.
TEST_F(MapLightTest, ASaveKeepsAScriptThatWasNotReadWholeAndWritesOneThatIsMissing)
{
    const std::string kept =
        "clMapLight::save - the light set was not read whole, so "
        "data/lua/race/map_light_city.lua is kept as it is\n";
    struct Case {
        const char* what;
        const char* script;  // the course's script, null for none
        bool common;
        bool written;
    };
    for (const Case& c : {
             Case{"a syntax error", "ambient = { 1, 1, 1, 1 }\nlist = {\n  { pos = { 1, 2, 3 },\n", true, false},
             Case{"a light without its fields",
                  "ambient = { 1, 1, 1, 1 }\nlist = { { pos = { 1, 2, 3 }, col = { 1, 1, 1 }, rate = 1 }, { } }\n",
                  true, false},
             Case{"no common script", "ambient = { 1, 1, 1, 1 }\nlist = { }\n", false, false},
             Case{"no course script", nullptr, true, true},
         }) {
        std::filesystem::remove(root() / "data/lua/race/map_light_common.lua");
        std::filesystem::remove(MapLightPath(root(), COURSE));
        if (c.common) {
            WriteMapLightCommon(root());
        }
        if (c.script != nullptr) {
            WriteDataFile(root().string(), "data/lua/race/map_light_city.lua", c.script);
        }
        testing::internal::CaptureStdout();
        clMapLight light(COURSE, false);
        light.m_list.push_back(Light(7, 8, 9));
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(light.save(), c.written) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.written ? "" : kept) << c.what;
        const std::string text = ReadText(MapLightPath(root(), COURSE));
        if (c.written) {
            EXPECT_NE(text.find("pos = { 7, 8, 9 }"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, c.script) << c.what;
        }
    }
}

TEST_F(MapLightTest, AnAttractSetSavesToTheCoursesFileAndReadsBackTheSame)
{
    clMapLight attract = read({{0.3f, 0.3f, 0.3f, 1.5f}, {Light(1, 2, 3, 0.25f), Light(4, 5, 6)}}, COURSE, true);
    const std::string attractText = ReadText(MapLightPath(root(), MAP_LIGHT_ATTRACT));
    attract.save();
    EXPECT_EQ(ReadText(MapLightPath(root(), MAP_LIGHT_ATTRACT)), attractText);
    const clMapLight again(COURSE, false);
    ASSERT_EQ(again.m_list.size(), 2u);
    EXPECT_FLOAT_EQ(again.m_list[0].rate, 0.25f);
    EXPECT_FLOAT_EQ(again.m_list[1].pos[2], 6.0f);
    EXPECT_FLOAT_EQ(again.m_ambient[3], 1.5f);
}

TEST_F(MapLightTest, ASaveThatCannotWriteLeavesNothingBehind)
{
    clMapLight light(COURSE, false);
    std::filesystem::remove_all(root() / "data");
    light.save();
    EXPECT_FALSE(std::filesystem::exists(root() / "data"));
}

}  // namespace
